// The machine configuration from the VARDEK_* environment variables (the console's own are
// read by the entry point). A variable that is unset or empty keeps the default; an invalid
// value is refused with a one-line reason naming the variable.
#include <cstdlib>
#include <limits>
#include <string>

#include "pc/machine.h"

namespace pc {
namespace {

constexpr long MAX_EMS_PAGES = 2048;
constexpr int FIRST_YEAR = 1980, LAST_YEAR = 2099;

struct AdapterName {
    const char* name;
    Adapter adapter;
};
constexpr AdapterName k_adapters[] = {
    {"ega", Adapter::ega}, {"cga", Adapter::cga}, {"mono", Adapter::mono},
    {"mono-ega", Adapter::mono_ega}, {"cga40", Adapter::cga40},
};

// Each parser takes a non-empty value; on an invalid one it returns false and says why.
using Parser = bool (*)(const std::string& value, MachineConfig& config, std::string& reason);

// A decimal number of digits only, saturating at `cap`; false when it is not one.
bool parse_count(const std::string& value, long cap, long& number) {
    if (value.find_first_not_of("0123456789") != std::string::npos) return false;
    number = 0;
    for (char ch : value) {
        const int digit = ch - '0';
        if (number > (cap - digit) / 10) {
            number = cap;
            break;
        }
        number = number * 10 + digit;
    }
    return true;
}

bool parse_adapter(const std::string& value, MachineConfig& config, std::string& reason) {
    for (const AdapterName& entry : k_adapters) {
        if (value == entry.name) {
            config.adapter = entry.adapter;
            return true;
        }
    }
    reason = "unknown adapter '" + value + "' (ega, cga, mono, mono-ega, cga40)";
    return false;
}

bool parse_ems(const std::string& value, MachineConfig& config, std::string& reason) {
    long pages = 0;
    if (!parse_count(value, MAX_EMS_PAGES, pages)) {
        reason = "not a number of pages '" + value + "'";
        return false;
    }
    config.ems_pages = int(pages);
    return true;
}

bool leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
    constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap_year(year) ? 29 : days[month - 1];
}

// "YYYY-MM-DD HH:MM:SS": where each field stands, its bounds, and where it goes.
struct ClockField {
    int start, digits, low, high;
    int FixedClock::*field;
};
constexpr ClockField k_clock_fields[] = {
    {0, 4, FIRST_YEAR, LAST_YEAR, &FixedClock::year}, {5, 2, 1, 12, &FixedClock::month},
    {8, 2, 1, 31, &FixedClock::day},                  {11, 2, 0, 23, &FixedClock::hour},
    {14, 2, 0, 59, &FixedClock::minute},              {17, 2, 0, 59, &FixedClock::second},
};
constexpr char k_clock_shape[] = "0000-00-00 00:00:00";  // 0 stands for a digit

bool parse_clock(const std::string& value, MachineConfig& config, std::string& reason) {
    reason = "'" + value + "' is not a date and time YYYY-MM-DD HH:MM:SS (years " +
             std::to_string(FIRST_YEAR) + "-" + std::to_string(LAST_YEAR) + ")";
    if (value.size() != sizeof k_clock_shape - 1) return false;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const bool digit = value[i] >= '0' && value[i] <= '9';
        if (k_clock_shape[i] == '0' ? !digit : value[i] != k_clock_shape[i]) return false;
    }
    FixedClock clock;
    for (const ClockField& f : k_clock_fields) {
        const int number = std::stoi(value.substr(std::size_t(f.start), std::size_t(f.digits)));
        if (number < f.low || number > f.high) return false;
        clock.*f.field = number;
    }
    if (clock.day > days_in_month(clock.year, clock.month)) return false;
    config.clock_fixed = true;
    config.clock = clock;
    return true;
}

bool parse_printer(const std::string& value, MachineConfig& config, std::string& reason) {
    if (value == "|") {
        reason = "no command after '|'";
        return false;
    }
    config.printer = value;
    return true;
}

// A failure hook's N: a positive number.
template <long MachineConfig::*field>
bool parse_failure_hook(const std::string& value, MachineConfig& config, std::string& reason) {
    long number = 0;
    constexpr long cap = std::numeric_limits<long>::max();  // reached only by a number too large
    if (!parse_count(value, cap, number) || number == 0 || number == cap) {
        reason = "not a positive number '" + value + "'";
        return false;
    }
    config.*field = number;
    return true;
}

struct Variable {
    const char* name;
    Parser parse;
};
constexpr Variable k_variables[] = {
    {"VARDEK_ADAPTER", parse_adapter},   {"VARDEK_EMS", parse_ems},
    {"VARDEK_CLOCK", parse_clock},       {"VARDEK_PRINTER", parse_printer},
    {"VARDEK_FAIL_ALLOC", parse_failure_hook<&MachineConfig::fail_alloc>},
    {"VARDEK_FAIL_WRITE", parse_failure_hook<&MachineConfig::fail_write>},
};

std::string environment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value ? value : "";
}

}  // namespace

bool config_from_environment(MachineConfig& config, std::string& error) {
    for (const Variable& variable : k_variables) {
        const std::string value = environment(variable.name);
        std::string reason;
        if (!value.empty() && !variable.parse(value, config, reason)) {
            error = std::string(variable.name) + ": " + reason;
            return false;
        }
    }
    // A drive's directory is not checked here: one that is missing when the program uses it
    // is a drive that is not ready, as a floppy drive without its disk.
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string value = environment(std::string("VARDEK_DRIVE_") + letter);
        if (!value.empty()) config.drives[letter] = value;
    }
    return true;
}

}  // namespace pc
