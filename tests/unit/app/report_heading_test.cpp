// The printed report heading: its bytes, the date-and-time text, and the page rule with the
// continuation heading and page numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "printer_fixture.h"
#include "reports/report_heading.h"
#include "shell/settings.h"

namespace {

using test::crlf;

class ReportHeading : public test::PrinterTest {
protected:
    void SetUp() override {
        PrinterTest::SetUp();
        std::strcpy(g_settings.file_name, "LATHE");
        std::strcpy(g_settings.company[0], "Acme Castings");
        std::strcpy(g_settings.company[1], "12 Mill Road");
        const char* labels[6] = {"Part", "Machine", "Operator", "Gauge", "Shift", "Lot"};
        for (int i = 0; i < 6; ++i) std::strcpy(g_settings.header_labels[i], labels[i]);
    }
};

const std::string TABS = "\t\t\t";
// A company line is three tabs and a field of 30 columns, so an empty one is 30 blanks; "Acme
// Castings", 13 characters, is followed by 17.
const std::string BLANK_COMPANY = TABS + std::string(30, ' ') + "\n";

TEST_F(ReportHeading, FirstPageHeadingIsSeventeenLines) {
    SpcFileHeader header = new_spc_file_header(KIND_VARIABLES);
    std::strcpy(header.header_values[0], "SHAFT 12");
    // 26 characters for a 20-column field: the value is expected whole, so the field pads short
    // values but does not cut long ones.
    std::strcpy(header.header_values[3], "a value longer than twenty");
    std::strcpy(header.header_values[5], "");
    print_report_heading(1, header);

    const std::string expected =
        "\n\n\n\n\n" + TABS + "Acme Castings                 \n" +
        TABS + "12 Mill Road                  \n" + BLANK_COMPANY + BLANK_COMPANY +
        TABS + "Tue Mar 14 08:00:00 1989\n\n" +
        "     LATHE" + std::string(55, ' ') + " Pg.  1    \n\n" +
        "    Part        SHAFT 12            " + "    Machine                         \n" +
        "    Operator                        " + "    Gauge       a value longer than twenty\n" +
        "    Shift                           " + "    Lot                             \n" + "\n";
    const std::string got = printed();
    EXPECT_EQ(got, crlf(expected));
    // "Pg." in column 67 of its line, 17 line ends in all.
    const std::string plain = expected;
    // rfind gives the line end before the mark, so the difference less 1 is an index from 0: 5
    // blanks, LATHE, 55 blanks and one more make 66.
    EXPECT_EQ(plain.find("Pg.") - plain.rfind('\n', plain.find("Pg.")) - 1, 66u);
    EXPECT_EQ(std::count(plain.begin(), plain.end(), '\n'), 17);
}

TEST(ReportDateTime, WeekdayMonthAndPaddedDay) {
    struct Case {
        pc::DosDate date;
        pc::DosTime time;
        const char* text;
    };
    const Case cases[] = {
        {{1989, 3, 14}, {8, 0, 0, 0}, "Tue Mar 14 08:00:00 1989\n"},
        {{1989, 3, 5}, {23, 59, 7, 0}, "Sun Mar  5 23:59:07 1989\n"},
        {{2000, 2, 29}, {0, 0, 0, 0}, "Tue Feb 29 00:00:00 2000\n"},
        {{2024, 12, 31}, {12, 30, 45, 0}, "Tue Dec 31 12:30:45 2024\n"},
    };
    for (const Case& c : cases) {
        const std::string text = report_date_time(c.date, c.time);
        EXPECT_EQ(text, c.text);
        // The day takes two columns even when it has one digit, so the text keeps its length: 24
        // characters and the line end.
        EXPECT_EQ(text.size(), 25u);
    }
}

// The page rule after a block: the counter, the page number, and whether a new page began.
TEST_F(ReportHeading, PageRuleBreaksOnlyWhenTheNextBlockCannotFitAndMoreFollow) {
    struct Case {
        int lines_used, lines, needed;
        bool more;
        int lines_after, page_after;
    };
    // The block is added to lines_used, and a page of 66 lines breaks when fewer than needed
    // remain. 39 + 14 = 53 leaves 13, one short of 14, so page 2 begins, with the counter at 8 and
    // not 0.
    const Case cases[] = {
        {18, 14, 14, true, 32, 1},   // 34 left
        {46, 14, 14, true, 8, 2},    // 6 left: a new page before the fourth block of 14
        {38, 14, 14, true, 52, 1},   // 14 left: the block still fits exactly
        {39, 14, 14, true, 8, 2},    // 13 left
        {52, 14, 14, false, 66, 1},  // the last block never begins a page
        {45, 21, 20, true, 8, 2},    // 66 - 66 = 0 < 20
        {25, 21, 20, true, 46, 1},   // exactly 20 left
    };
    for (const Case& c : cases) {
        ReportPage report{c.lines_used, 1};
        end_report_block(report, c.lines, c.needed, c.more);
        EXPECT_EQ(report.lines_used, c.lines_after) << c.lines_used << " + " << c.lines;
        EXPECT_EQ(report.page, c.page_after) << c.lines_used << " + " << c.lines;
    }
}

TEST_F(ReportHeading, ContinuationHeadingNumbersThePagesOn) {
    ReportPage report{60, 1};
    // 60 lines used leave 6, fewer than the 10 needed, so page 2 begins with the counter at 8. The
    // second call then reaches 8 + 55 = 63, leaves 3 and begins page 3.
    end_report_block(report, 0, 10, true);
    end_report_block(report, 55, 10, true);
    // Ends the output with a form feed but no heading, so the page number stays at 3.
    end_report();
    const std::string line = "     LATHE" + std::string(55, ' ');
    EXPECT_EQ(printed(), crlf("\f\n\n\n\n\n" + line + "Pg.  2    \n\n" + "\f\n\n\n\n\n" + line +
                              "Pg.  3    \n\n" + "\f"));
    EXPECT_EQ(report.page, 3);
    EXPECT_EQ(report.lines_used, REPORT_NEXT_PAGE_LINES);
}

}  // namespace
