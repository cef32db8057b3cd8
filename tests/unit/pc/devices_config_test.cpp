// The machine configuration read from the VARDEK_* environment variables: valid values, the
// defaults of unset or empty ones, and the one-line reasons for invalid ones.
#include <cstdlib>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "pc/machine.h"

namespace pctest {
namespace {

// Every variable the tests set must be listed here, or its value would stay set for the cases
// after it.
const char* const k_variables[] = {"VARDEK_ADAPTER", "VARDEK_EMS", "VARDEK_CLOCK", "VARDEK_PRINTER",
                                   "VARDEK_FAIL_ALLOC", "VARDEK_FAIL_WRITE", "VARDEK_DRIVE_A", "VARDEK_DRIVE_C",
                                   "VARDEK_DRIVE_Z"};

// Clears the variables before and after each test, so that neither the caller's environment nor an
// earlier test decides a result.
class Config : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear() {
        for (const char* name : k_variables) unsetenv(name);
    }
};

// One variable is set but empty and the others are unset, so both ways of giving no value are
// covered in one call.
TEST_F(Config, UnsetOrEmptyKeepsTheDefaults) {
    setenv("VARDEK_EMS", "", 1);
    pc::MachineConfig config;
    std::string error;
    ASSERT_TRUE(pc::config_from_environment(config, error)) << error;
    EXPECT_EQ(config.adapter, pc::Adapter::ega);
    EXPECT_EQ(config.ems_pages, 64);
    EXPECT_FALSE(config.clock_fixed);
    EXPECT_EQ(config.printer, "VARDEK.PRN");
    EXPECT_TRUE(config.drives.empty());
    EXPECT_EQ(config.fail_alloc, 0);
    EXPECT_EQ(config.fail_write, 0);
}

TEST_F(Config, ValidValues) {
    struct Case {
        const char* name;
        const char* value;
        // A predicate rather than an expected value, since the fields differ in type and some
        // cases check several at once.
        std::function<bool(const pc::MachineConfig&)> holds;
    };
    // A page count too large for any integer type is cut to 2048, not refused. 29 February 2000 is
    // valid because a century year divisible by 400 is a leap year. The printer value keeps its
    // leading bar, which marks a command.
    const Case cases[] = {
        {"VARDEK_ADAPTER", "cga", [](const auto& c) { return c.adapter == pc::Adapter::cga; }},
        {"VARDEK_ADAPTER", "mono", [](const auto& c) { return c.adapter == pc::Adapter::mono; }},
        {"VARDEK_ADAPTER", "mono-ega", [](const auto& c) { return c.adapter == pc::Adapter::mono_ega; }},
        {"VARDEK_ADAPTER", "cga40", [](const auto& c) { return c.adapter == pc::Adapter::cga40; }},
        {"VARDEK_ADAPTER", "ega", [](const auto& c) { return c.adapter == pc::Adapter::ega; }},
        {"VARDEK_EMS", "0", [](const auto& c) { return c.ems_pages == 0; }},
        {"VARDEK_EMS", "8", [](const auto& c) { return c.ems_pages == 8; }},
        {"VARDEK_EMS", "2048", [](const auto& c) { return c.ems_pages == 2048; }},
        {"VARDEK_EMS", "99999999999999999999999", [](const auto& c) { return c.ems_pages == 2048; }},
        {"VARDEK_CLOCK", "1991-03-04 05:06:07",
         [](const auto& c) {
             return c.clock_fixed && c.clock.year == 1991 && c.clock.month == 3 && c.clock.day == 4 &&
                    c.clock.hour == 5 && c.clock.minute == 6 && c.clock.second == 7;
         }},
        {"VARDEK_CLOCK", "2000-02-29 23:59:59", [](const auto& c) { return c.clock.day == 29; }},
        {"VARDEK_CLOCK", "1980-01-01 00:00:00", [](const auto& c) { return c.clock.year == 1980; }},
        {"VARDEK_PRINTER", "/tmp/out.prn", [](const auto& c) { return c.printer == "/tmp/out.prn"; }},
        {"VARDEK_PRINTER", "|lpr -P x", [](const auto& c) { return c.printer == "|lpr -P x"; }},
        {"VARDEK_DRIVE_C", "/srv/disk c", [](const auto& c) { return c.drives.at('C') == "/srv/disk c"; }},
        {"VARDEK_DRIVE_Z", "z", [](const auto& c) { return c.drives.size() == 1 && c.drives.at('Z') == "z"; }},
        {"VARDEK_FAIL_ALLOC", "3", [](const auto& c) { return c.fail_alloc == 3; }},
        {"VARDEK_FAIL_WRITE", "12", [](const auto& c) { return c.fail_write == 12 && c.fail_alloc == 0; }},
    };
    for (const Case& c : cases) {
        // Without this the variables of earlier cases would add up: the drive Z case expects
        // exactly one drive and would also find drive C.
        clear();
        setenv(c.name, c.value, 1);
        // A new configuration for each case, so that no field keeps a value read for the one
        // before.
        pc::MachineConfig config;
        std::string error;
        EXPECT_TRUE(pc::config_from_environment(config, error)) << c.name << "=" << c.value << ": " << error;
        EXPECT_TRUE(c.holds(config)) << c.name << "=" << c.value;
    }
}

TEST_F(Config, InvalidValuesNameTheVariable) {
    struct Case {
        const char* name;
        const char* value;
        // Null where the wording is left open; the variable's name in front and the single line
        // are still checked.
        const char* error;
    };
    // Adapter names are matched by case, so 'EGA' is refused. Clock years run from 1980 to 2099,
    // and the form is strict: a month of one digit, a T between date and time, or a space at the
    // end is an error. Unlike the page count, a failure count that is too large is refused, not
    // cut.
    const Case cases[] = {
        {"VARDEK_ADAPTER", "vga", "VARDEK_ADAPTER: unknown adapter 'vga' (ega, cga, mono, mono-ega, cga40)"},
        {"VARDEK_ADAPTER", "EGA", "VARDEK_ADAPTER: unknown adapter 'EGA' (ega, cga, mono, mono-ega, cga40)"},
        {"VARDEK_EMS", "-1", "VARDEK_EMS: not a number of pages '-1'"},
        {"VARDEK_EMS", "12k", "VARDEK_EMS: not a number of pages '12k'"},
        {"VARDEK_CLOCK", "1991-02-29 10:00:00", nullptr},  // not a leap year
        {"VARDEK_CLOCK", "1979-12-31 23:59:59", nullptr},
        {"VARDEK_CLOCK", "2100-01-01 00:00:00", nullptr},
        {"VARDEK_CLOCK", "1991-13-01 10:00:00", nullptr},
        {"VARDEK_CLOCK", "1991-04-31 10:00:00", nullptr},
        {"VARDEK_CLOCK", "1991-01-01 24:00:00", nullptr},
        {"VARDEK_CLOCK", "1991-01-01 10:60:00", nullptr},
        {"VARDEK_CLOCK", "1991-01-01 10:00:60", nullptr},
        {"VARDEK_CLOCK", "1991-1-01 10:00:00", nullptr},
        {"VARDEK_CLOCK", "1991-01-01T10:00:00", nullptr},
        {"VARDEK_CLOCK", "1991-01-01 10:00:00 ", nullptr},
        {"VARDEK_CLOCK", "1991-01-01", nullptr},
        {"VARDEK_PRINTER", "|", "VARDEK_PRINTER: no command after '|'"},
        {"VARDEK_FAIL_ALLOC", "0", "VARDEK_FAIL_ALLOC: not a positive number '0'"},
        {"VARDEK_FAIL_ALLOC", "-2", "VARDEK_FAIL_ALLOC: not a positive number '-2'"},
        {"VARDEK_FAIL_ALLOC", "99999999999999999999999", nullptr},
        {"VARDEK_FAIL_WRITE", "0", "VARDEK_FAIL_WRITE: not a positive number '0'"},
        {"VARDEK_FAIL_WRITE", "x1", "VARDEK_FAIL_WRITE: not a positive number 'x1'"},
    };
    for (const Case& c : cases) {
        clear();
        setenv(c.name, c.value, 1);
        pc::MachineConfig config;
        std::string error;
        EXPECT_FALSE(pc::config_from_environment(config, error)) << c.name << "=" << c.value;
        // The message must begin with the variable's name and a colon, so that the user can tell
        // which setting to correct.
        const std::string prefix = std::string(c.name) + ": ";
        EXPECT_EQ(error.substr(0, prefix.size()), prefix) << error;
        // The reason has to fit on one line, without even a line break at its end.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        if (c.error) {
            EXPECT_EQ(error, c.error);
        }
    }
}

}  // namespace
}  // namespace pctest
