// The printed report heading and page rule shared by the data listings, the process study's
// statistics page and the Pareto table. Text goes out through the printer character service,
// which sends each line end as CR LF.
#include "reports/report_heading.h"

#include <cassert>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "shell/settings.h"
#include "ui/screen.h"

namespace {

constexpr const char* WEEKDAYS[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* MONTHS[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr int FORM_FEED = 12;
constexpr int FILE_NAME_CHARS = 8;
constexpr int LABEL_CHARS = 10;

// A fixed-size text field of a record, up to its NUL or its end.
template <std::size_t N>
std::string field_text(const char (&field)[N], std::size_t most = N) {
    return std::string(field, strnlen(field, most < N ? most : N));
}

std::string file_name() { return field_text(g_settings.file_name, FILE_NAME_CHARS); }

void print_formatted(const char* format, const std::string& text, int number) {
    char line[160];
    std::snprintf(line, sizeof line, format, text.c_str(), number);
    printer_put_string(line);
}

}  // namespace

std::string report_date_time(const pc::DosDate& date, const pc::DosTime& time) {
    using namespace std::chrono;
    const year_month_day ymd{year{date.year}, month{static_cast<unsigned>(date.month)},
                             day{static_cast<unsigned>(date.day)}};
    // A date the clock cannot hold has no weekday; the fields keep their widths all the same.
    const char* weekday = "???";
    if (ymd.ok()) weekday = WEEKDAYS[std::chrono::weekday{sys_days{ymd}}.c_encoding()];
    const char* month_name = date.month >= 1 && date.month <= 12 ? MONTHS[date.month - 1] : "???";
    char text[64];
    std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %d\n", weekday, month_name,
                  date.day, time.hour, time.minute, time.second, date.year);
    return text;
}

void print_report_preamble() {
    printer_put_string("\n\n\n\n\n");
    for (const auto& line : g_settings.company) {
        char text[100];
        std::snprintf(text, sizeof text, "\t\t\t%-30s\n", field_text(line).c_str());
        printer_put_string(text);
    }
    const std::string now = report_date_time(pc::dos_get_date(), pc::dos_get_time());
    printer_put_string(("\t\t\t" + now + "\n").c_str());
}

void print_report_heading(int page, const SpcFileHeader& header) {
    print_report_preamble();
    print_formatted("     %-60s Pg.  %-5d\n\n", file_name(), page);
    for (int i = 0; i < HEADER_FIELDS; ++i) {
        const std::string label = field_text(g_settings.header_labels[i], LABEL_CHARS);
        const std::string value = field_text(header.header_values[i]);
        char text[128];
        std::snprintf(text, sizeof text, "    %-10s  %-20s", label.c_str(), value.c_str());
        printer_put_string(text);
        if (i % 2 == 1) printer_put_char('\n');
    }
    printer_put_char('\n');
}

void end_report_block(ReportPage& report, int lines, int needed, bool more_follow) {
    assert(lines >= 0 && needed >= 0);
    report.lines_used += lines;
    if (REPORT_PAGE_LINES - report.lines_used >= needed || !more_follow) return;
    ++report.page;
    printer_put_char(FORM_FEED);
    printer_put_string("\n\n\n\n\n");
    print_formatted("     %-60sPg.  %-5d\n\n", file_name(), report.page);
    report.lines_used = REPORT_NEXT_PAGE_LINES;
}

int end_report() { return printer_put_char(FORM_FEED); }
