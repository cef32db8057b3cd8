// The printed report heading every text report starts with (company lines, the date and time
// of printing, the file name with the page number, the header fields), the continuation
// heading of later pages, and the 66-line page rule. Charts go to the printer as bitmaps.
#pragma once

#include <string>

#include "datafile/spc_format.h"
#include "pc/dos.h"

constexpr int REPORT_PAGE_LINES = 66;
constexpr int REPORT_HEADING_LINES = 17;     // the lines of the first-page heading
constexpr int REPORT_FIRST_PAGE_LINES = 18;  // the counter after the first-page heading
constexpr int REPORT_NEXT_PAGE_LINES = 8;    // the counter after a continuation heading

// The date and time of printing: "Tue Mar 14 08:00:00 1989\n" (weekday and month in English,
// the day of the month in two columns, the four-digit year, ended by a line end).
std::string report_date_time(const pc::DosDate& date, const pc::DosTime& time);

// Five empty lines, the four company lines of the settings and the date-and-time line (with
// the empty line after it): the start of every printed text report.
void print_report_preamble();
// The first-page heading: the preamble, the settings' file name with the page number, the six
// header fields in three lines and an empty line (17 lines).
void print_report_heading(int page, const SpcFileHeader& header);

// Where a paged report stands: the lines used on the current page and its number.
struct ReportPage {
    int lines_used = REPORT_FIRST_PAGE_LINES;
    int page = 1;
};

// After a block of lines that took `lines` lines: when fewer than `needed` lines are left on
// the page and more blocks follow, a form feed and the continuation heading of the next page.
void end_report_block(ReportPage& report, int lines, int needed, bool more_follow);
// The form feed that ends every report: 0, or -1 when the printer failed.
int end_report();
