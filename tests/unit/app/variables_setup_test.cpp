// The variables set-up screens: what each screen shows and reverses, where every key moves the
// cursor, the function keys, the refusal of values a field cannot hold, the validation
// messages with the field each one sends the cursor to, and the two bound windows.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <string>

#include "values/job_codes.h"
#include "entry/setup_windows.h"
#include "entry/variables_setup.h"
#include "shell/settings.h"
#include "support/test_machine.h"
#include "ui/globals.h"
#include "ui/screen.h"

namespace {

constexpr unsigned char NORMAL = 0x1F;    // white on blue, the data entry colours
// Swapping 0x1F in full would give foreground 1 on background 15. The expected background is 7, so
// the intensity bit of the white does not carry over into the reversed cell.
constexpr unsigned char REVERSED = 0x71;  // the same cells reversed

// Holds the variables that the set-up functions read and change: show and validate get their
// values, while edit passes pointers, so what a typed key stores can be checked in these members
// afterwards.
class VariablesSetup : public ::testing::Test {
protected:
    VariablesHeader header{};
    // Groups and chart types count from 1. chart_type serves two jobs: the chart on the chart
    // screen and the sigma source on the process study screen.
    int chart_type = 1, start_group = 1, end_group = 10, cells = 20;
    int grid = 0, calc_means = 1;

    // Table tests also call this directly before each case, so it must assign each member again;
    // the member initialisers run only once per test.
    void SetUp() override {
        test::fresh_machine();
        set_video_mode(3);
        g_settings = default_settings();
        chart_type = 1, start_group = 1, end_group = 10, cells = 20, grid = 0, calc_means = 1;
        // The text colours are set before the screen is cleared so that the blank cells around a
        // field carry NORMAL, which expect_reversed reads on both sides of the field.
        g_text_fg = 15;
        g_text_bg = 1;
        clear_screen();
        header = new_variables_header();
        header.nominal = 10.0;
        header.lower_spec = 9.0;
        header.upper_spec = 11.0;
        // With a sample size of 5 the last group is 50 / 5 = 10, the default end_group, so an end
        // group of 11 already lies beyond the data.
        header.reading_count = 50;  // ten groups of five
    }

    // Draws from the current values, so a test that wants a value on the screen must set it before
    // this call. Later changes reach the screen only through edit.
    void show(int job, int file_is_new = 1) {
        show_variables_setup(job, chart_type, file_is_new, start_group, end_group, cells, header);
    }
    // Edits `field` of the job's screen with `keys` queued: where the cursor goes next.
    int edit(int job, int field, const std::string& keys, int file_is_new = 1,
             int output = DEST_SCREEN) {
        // The keys are queued before the call because the editor reads them while it runs. They
        // must end by leaving the field: with a moving key, a function key, or as many characters
        // as the field takes.
        test::type(keys);
        // The result is either the number of the next field or one of the CODE_ values when the
        // key leaves the screen. Edited values come back through the pointers.
        return edit_variables_setup(field, job, output, &chart_type, file_is_new, &start_group,
                                    &end_group, &cells, &grid, &header, &calc_means);
    }
    // field is an output only: it receives the field to correct when a rule fails and stays as it
    // was when the values are valid.
    int validate(int job, int* field) {
        return validate_variables_setup(field, job, start_group, end_group, cells, header);
    }
};

// Rows and columns count from 1 as on the screen, while the string of a row is indexed from 0,
// hence col - 1.
std::string text_at(int row, int col, int length) {
    return test::screen_row(row).substr(col - 1, length);
}

// Whether exactly `count` cells from (row, col) are reversed: the cell after them is not.
void expect_reversed(int row, int col, int count, const char* what) {
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(test::cell_attr(row, col + i), REVERSED) << what << " cell " << i;
    // A field that ends in column 80 has no cell after it to compare. For example column 68 with
    // 11 cells ends at 78, so cell 79 is still checked.
    if (col + count <= 80) {
        EXPECT_EQ(test::cell_attr(row, col + count), NORMAL) << what << " ends after " << count;
    }
    // Reads the cell to the left, so col must be at least 2.
    EXPECT_EQ(test::cell_attr(row, col - 1), NORMAL) << what << " starts at " << col;
}

// Unlike expect_reversed this leaves the neighbouring cells unchecked, so it can be used beside a
// field that is reversed.
void expect_plain(int row, int col, int count, const char* what) {
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(test::cell_attr(row, col + i), NORMAL) << what << " cell " << i;
}

// Text expected at a position counted from 1. Trailing spaces in it count too: they prove that the
// rest of the field is blank.
struct Text {
    int row, col;
    const char* text;
};

// Compares only as many cells as the expected text has, so whatever stands further right on the
// row does not matter.
void expect_texts(const Text* texts, int count) {
    for (int i = 0; i < count; ++i) {
        const Text& t = texts[i];
        EXPECT_EQ(text_at(t.row, t.col, static_cast<int>(std::strlen(t.text))), t.text)
            << "row " << t.row << " column " << t.col;
    }
}

// --- the screens ------------------------------------------------------------------------------

TEST_F(VariablesSetup, SpecificationScreenOfANewFile) {
    std::strcpy(header.units, "mm");
    header.base = -1234;
    header.decimals = 3;
    header.sample_size = 5;
    header.interval = 15;
    header.moving_size = 4;
    // Five decimals, to show the rounding: 9.12346 appears as 9.1235, while the whole number 10.0
    // keeps two decimals as 10.00.
    header.lower_spec = 9.12346;
    show(JOB_ENTER_DATA);
    const Text texts[] = {
        {9, 27, "SPECIFICATION INFORMATION"}, {13, 30, "DATA INFORMATION"},
        {17, 30, "SAMPLE INFORMATION"},
        {11, 3, "Nominal     -->10.00    "}, {11, 28, "Lower Spec. -->9.1235   "},
        {11, 53, "Upper Spec. -->11.00    "},
        {15, 3, "Units       -->mm        "}, {15, 28, "Base        -->-1234"},
        {15, 53, "Decimals    -->3 "},
        {19, 3, "Sample Size -->5  "}, {19, 28, "Interval    -->15  "},
        {19, 53, "Moving Size -->4  "},
    };
    expect_texts(texts, std::size(texts));
    // A value starts 15 columns after its label, 12 for the name and 3 for the arrow: labels at 3,
    // 28 and 53 put the reversed fields at 18, 43 and 68.
    expect_reversed(11, 18, 9, "nominal");
    expect_reversed(11, 43, 9, "lower spec");
    expect_reversed(11, 68, 9, "upper spec");
    expect_reversed(15, 18, 10, "units");
    expect_reversed(15, 43, 5, "base");
    expect_reversed(15, 68, 1, "decimals");
    expect_reversed(19, 18, 2, "sample size");
    expect_reversed(19, 43, 4, "interval");
    expect_reversed(19, 68, 2, "moving size");
}

TEST_F(VariablesSetup, AnExistingFileShowsItsCodingWithoutOfferingIt) {
    // Base, decimals, sample size, interval and moving size stay readable but plain, since for an
    // existing file the cursor stops only at the three specifications and the units.
    header.base = 100;
    show(JOB_ENTER_DATA, 0);
    expect_reversed(15, 18, 10, "units");
    EXPECT_EQ(text_at(15, 43, 5), "100  ");
    expect_plain(15, 43, 5, "base");
    expect_plain(15, 68, 1, "decimals");
    expect_plain(19, 18, 2, "sample size");
    expect_plain(19, 43, 4, "interval");
    expect_plain(19, 68, 2, "moving size");
}

TEST_F(VariablesSetup, ChartScreen) {
    // The choices start on row 18, so type 2 must reverse row 18 + 2 - 1 = 19 and leave rows 18
    // and 20 plain.
    chart_type = 2;
    start_group = 3;
    end_group = 10;
    // Six decimals, to show that the means are rounded like the specifications, here to 10.1235.
    // The means are reversed on this screen and the specifications are not, the opposite of the
    // process study.
    header.mean_xbar = 10.123456;
    header.mean_range = 0.5;
    show(JOB_CHART_DATA);
    const Text texts[] = {
        {9, 27, "SPECIFICATION INFORMATION"},
        {11, 3, "Nominal     -->10.00"}, {11, 28, "Lower Spec. -->9.00"},
        {11, 53, "Upper Spec. -->11.00"},
        {13, 27, "  CONTROL CHART MEANS  "},
        {15, 3, "Mean  Xbar  -->10.1235"}, {15, 53, "Mean Range  -->0.50"},
        {17, 55, "GROUPS INCLUDED"},
        {19, 50, "Starting Group =  3   "}, {20, 50, "Ending Group   =  10  "},
        {17, 20, "CHART TYPE"}, {18, 15, "Chart for Individuals"},
        {19, 15, "Xbar and Range Charts"}, {20, 15, "Tests for Control"},
    };
    expect_texts(texts, std::size(texts));
    expect_plain(11, 18, 9, "nominal");
    expect_reversed(15, 18, 11, "mean xbar");
    expect_reversed(15, 68, 11, "mean range");
    expect_plain(18, 15, 21, "individuals");
    expect_reversed(19, 15, 21, "xbar and range");
    expect_plain(20, 15, 21, "tests");
    expect_reversed(19, 68, 5, "start group");
    expect_reversed(20, 68, 5, "end group");
}

TEST_F(VariablesSetup, ProcessStudyAndPrintScreens) {
    chart_type = 1;
    // A one-digit count in a two-cell field: the 7 stands in column 24 and the field still
    // reverses from column 23.
    cells = 7;
    show(JOB_PROCESS_STUDY);
    const Text texts[] = {
        {17, 20, "SIGMA SOURCE"}, {18, 15, "From Individuals"}, {19, 15, "From Control Chart"},
        {21, 15, "CELLS =  7"}, {17, 55, "GROUPS INCLUDED"}, {15, 3, "Mean  Xbar  -->0.00"},
    };
    expect_texts(texts, std::size(texts));
    expect_reversed(11, 18, 9, "nominal");
    expect_reversed(11, 43, 9, "lower spec");
    expect_reversed(11, 68, 9, "upper spec");
    expect_plain(15, 18, 11, "mean xbar");
    expect_reversed(18, 15, 21, "from individuals");
    expect_plain(19, 15, 21, "from control chart");
    expect_reversed(21, 23, 2, "cells");
    expect_reversed(19, 68, 5, "start group");

    // The print screen draws nothing where the sigma source stood, so without this clear the old
    // text would remain and the check for blanks on row 18 would fail.
    clear_screen();
    show(JOB_PRINT_DATA);
    EXPECT_EQ(text_at(18, 15, 21), std::string(21, ' ')) << "no chart type on the print screen";
    EXPECT_EQ(text_at(19, 50, 20), "Starting Group =  1 ");
    expect_plain(11, 18, 9, "nominal");
    expect_plain(15, 18, 11, "mean xbar");
    expect_reversed(19, 68, 5, "start group");
    expect_reversed(20, 68, 5, "end group");
}

// --- moving between fields --------------------------------------------------------------------

struct Move {
    // field is where the cursor starts and next what the editor returns. A next outside the fields
    // listed for the job, such as 6 or 1, means that the cursor leaves this group of fields.
    int job, file_is_new, field;
    const char* keys;
    int next;
};

// Each row presses one key in one field. The same key can lead elsewhere on another screen: DOWN
// from field 8 gives 12 on the chart screen, 10 in the process study and 7 for an existing file.
TEST_F(VariablesSetup, NavigationTables) {
    const Move moves[] = {
        // specification screen of a new file (fields 7-15)
        {JOB_ENTER_DATA, 1, 7, "{ENTER}", 8},
        {JOB_ENTER_DATA, 1, 7, "{LEFT}", 6},
        {JOB_ENTER_DATA, 1, 7, "{UP}", 6},
        {JOB_ENTER_DATA, 1, 7, "{DOWN}", 10},
        {JOB_ENTER_DATA, 1, 8, "{LEFT}", 7},
        {JOB_ENTER_DATA, 1, 9, "{UP}", 6},
        {JOB_ENTER_DATA, 1, 10, "{UP}", 7},
        {JOB_ENTER_DATA, 1, 12, "{DOWN}", 15},
        {JOB_ENTER_DATA, 1, 13, "{DOWN}", CODE_PGDN},
        {JOB_ENTER_DATA, 1, 14, "{RIGHT}", 15},
        {JOB_ENTER_DATA, 1, 7, "{ESC}", CODE_ESC},
        {JOB_ENTER_DATA, 1, 11, "{PGUP}", CODE_ESC},
        {JOB_ENTER_DATA, 1, 14, "{F10}", CODE_F10},
        {JOB_ENTER_DATA, 1, 10, "{PGDN}", CODE_PGDN},
        {JOB_IMPORT_ASCII, 1, 9, "{RIGHT}", 10},
        // an existing file has four fields; moves past the units wrap to the nominal
        {JOB_ENTER_DATA, 0, 10, "{ENTER}", 7},
        {JOB_ENTER_DATA, 0, 8, "{DOWN}", 7},
        {JOB_ENTER_DATA, 0, 10, "{UP}", 7},
        // chart screen (fields 7-13)
        {JOB_CHART_DATA, 1, 7, "{DOWN}", 9},
        {JOB_CHART_DATA, 1, 7, "{LEFT}", 6},
        {JOB_CHART_DATA, 1, 8, "{DOWN}", 12},
        {JOB_CHART_DATA, 1, 8, "{UP}", 6},
        {JOB_CHART_DATA, 1, 9, "{RIGHT}", 12},
        {JOB_CHART_DATA, 1, 9, "{UP}", 7},
        {JOB_CHART_DATA, 1, 10, "{LEFT}", 8},
        {JOB_CHART_DATA, 1, 11, "{DOWN}", CODE_PGDN},
        {JOB_CHART_DATA, 1, 11, "{LEFT}", 8},
        {JOB_CHART_DATA, 1, 12, "{UP}", 8},
        {JOB_CHART_DATA, 1, 12, "{LEFT}", 9},
        {JOB_CHART_DATA, 1, 13, "{ENTER}", CODE_PGDN},
        {JOB_CHART_DATA, 1, 13, "{LEFT}", 9},
        // process study (fields 7-14)
        {JOB_PROCESS_STUDY, 1, 8, "{DOWN}", 10},
        {JOB_PROCESS_STUDY, 1, 9, "{DOWN}", 13},
        {JOB_PROCESS_STUDY, 1, 10, "{UP}", 7},
        {JOB_PROCESS_STUDY, 1, 11, "{RIGHT}", 13},
        {JOB_PROCESS_STUDY, 1, 12, "{DOWN}", CODE_PGDN},
        {JOB_PROCESS_STUDY, 1, 13, "{RIGHT}", 1},
        {JOB_PROCESS_STUDY, 1, 13, "{UP}", 9},
        {JOB_PROCESS_STUDY, 1, 14, "{UP}", 13},
        // print (fields 13 and 14)
        {JOB_PRINT_DATA, 1, 13, "{LEFT}", 14},
        {JOB_PRINT_DATA, 1, 13, "{UP}", 14},
        {JOB_PRINT_DATA, 1, 14, "{UP}", 13},
        {JOB_PRINT_DATA, 1, 14, "{ENTER}", CODE_PGDN},
        {JOB_PRINT_DATA, 1, 14, "{F10}", CODE_F10},
    };
    for (const Move& m : moves) {
        // Starts each row from the same values and a blank screen, so that neither a drawn screen
        // nor a changed value can influence the next row.
        SetUp();
        show(m.job, m.file_is_new);
        EXPECT_EQ(edit(m.job, m.field, m.keys, m.file_is_new), m.next)
            << "job " << m.job << " field " << m.field << " " << m.keys;
        // An empty queue shows that the single key was enough to settle the move. A key left over
        // would also be read by the next case.
        EXPECT_TRUE(test::console().keys.empty());
    }
}

TEST_F(VariablesSetup, AFullFieldMovesOnAsEnter) {
    show(JOB_ENTER_DATA);
    // Nine digits fill the nine-cell nominal field, so the editor goes on to field 8 although no
    // ENTER is queued. In the same way a single digit completes the decimals.
    EXPECT_EQ(edit(JOB_ENTER_DATA, 7, "123456789"), 8);
    EXPECT_DOUBLE_EQ(header.nominal, 123456789.0);
    EXPECT_EQ(edit(JOB_ENTER_DATA, 12, "4"), 13) << "the one-digit decimals field";
    EXPECT_EQ(header.decimals, 4);
}

TEST_F(VariablesSetup, MovingSizeIsAskedOnlyForSingleReadings) {
    show(JOB_ENTER_DATA);
    // Set after the screen was drawn on purpose: whether field 15 is asked depends on the header
    // passed to edit and not on what the screen shows.
    header.sample_size = 5;
    EXPECT_EQ(edit(JOB_ENTER_DATA, 15, ""), CODE_PGDN) << "passed over without a key";
    header.sample_size = 1;
    // With one reading per sample the field takes input: 7 is stored in moving_size and LEFT goes
    // back to the interval, field 14.
    EXPECT_EQ(edit(JOB_ENTER_DATA, 15, "7{LEFT}"), 14);
    EXPECT_EQ(header.moving_size, 7);
    EXPECT_EQ(text_at(19, 68, 2), "7 ");
}

TEST_F(VariablesSetup, AnExistingFileKeepsItsCoding) {
    header.base = 100;
    header.sample_size = 5;
    show(JOB_ENTER_DATA, 0);
    // The validator can name the base of an existing file; the cursor goes to the nominal.
    EXPECT_EQ(edit(JOB_ENTER_DATA, 11, "3{ENTER}", 0), 8);
    // The typed 3 went to the nominal, field 7, which is why the next field is 8. Had field 11
    // been edited, the base would now be 3 and the next field 12.
    EXPECT_EQ(header.base, 100);
    EXPECT_DOUBLE_EQ(header.nominal, 3.0);
    EXPECT_EQ(edit(JOB_ENTER_DATA, 13, "{ENTER}", 0), 8);
    EXPECT_EQ(header.sample_size, 5);
}

TEST_F(VariablesSetup, EditedValuesAreShownInTheirFormat) {
    show(JOB_ENTER_DATA);
    // The field accepts an expression and stores its result: 2*4 gives 8, which is then redrawn as
    // 8.00 with the rest of the old text blanked.
    EXPECT_EQ(edit(JOB_ENTER_DATA, 8, "2*4{ENTER}"), 9) << "the calculator";
    EXPECT_DOUBLE_EQ(header.lower_spec, 8.0);
    EXPECT_EQ(text_at(11, 43, 10), "8.00      ");
    EXPECT_EQ(edit(JOB_ENTER_DATA, 10, "kg{ENTER}"), 11);
    EXPECT_STREQ(header.units, "kg");
    EXPECT_EQ(text_at(15, 18, 10), "kg        ");
    expect_reversed(15, 18, 10, "units");
    // ENTER without any typed character must not be read as zero, so the nominal stays 10.0 and
    // only the cursor moves on.
    EXPECT_EQ(edit(JOB_ENTER_DATA, 7, "{ENTER}"), 8) << "an empty entry keeps the value";
    EXPECT_DOUBLE_EQ(header.nominal, 10.0);
}

// --- the choice fields ------------------------------------------------------------------------

TEST_F(VariablesSetup, EnterOnAChoiceSelectsIt) {
    chart_type = 2;
    show(JOB_CHART_DATA);
    // The character rings the bell and leaves the cursor in place; ENTER then selects. Both keys
    // are handled in one call, which returns the same field, so a selection does not move the
    // cursor.
    EXPECT_EQ(edit(JOB_CHART_DATA, 11, "x{ENTER}"), 11);
    EXPECT_EQ(test::console().bells, 1) << "a character key on a choice";
    EXPECT_EQ(chart_type, 3);
    expect_plain(19, 15, 21, "the old choice gets its colours back");
    expect_reversed(20, 15, 21, "the new choice");
    EXPECT_EQ(test::screen_row(24).substr(0, 77),
              "Use arrows to locate cursor. ENTER to change, ESC-quit, F10-save, PgDn-chart.");

    // Field 12 takes a typed value instead of a choice, so the hint on row 24 changes with the
    // kind of field being edited.
    EXPECT_EQ(edit(JOB_CHART_DATA, 12, "{ENTER}"), 13);
    EXPECT_EQ(test::screen_row(24).substr(0, 77),
              "    Use the arrow keys to locate cursor. ESC-quit, F10-save, PgDn to chart.  ");

    clear_screen();
    // chart_type is 3 from the chart screen above, and the process study offers only two sources,
    // so it goes back to 1 first.
    chart_type = 1;
    show(JOB_PROCESS_STUDY);
    // Field 11 is the second of the two sigma choices, so ENTER stores 2 in chart_type. On the
    // chart screen the same field number is the third choice and stores 3.
    EXPECT_EQ(edit(JOB_PROCESS_STUDY, 11, "{ENTER}"), 11);
    EXPECT_EQ(chart_type, 2) << "sigma from the control chart";
    expect_plain(18, 15, 21, "from individuals");
    expect_reversed(19, 15, 21, "from control chart");
}

// --- function keys ----------------------------------------------------------------------------

TEST_F(VariablesSetup, ToggleKeys) {
    show(JOB_CHART_DATA);
    // The test draws this part of the key bar itself. The label starts in column 9 and its word in
    // 9 + 3 = 12, where the four reversed cells must agree with calc_means being 1.
    cursor_ctl(25, 9, CUR_SET);
    put_string("F2 CALC");
    cursor_ctl(25, 12, CUR_SET);
    mark_cells(4, MARK_REVERSE);  // the bar shows CALC on
    // A function key returns the field it was pressed in, so the cursor stays where it was while
    // the setting changes.
    EXPECT_EQ(edit(JOB_CHART_DATA, 7, "{F2}"), 7);
    EXPECT_EQ(calc_means, 0);
    expect_plain(25, 12, 4, "CALC off");
    EXPECT_EQ(edit(JOB_CHART_DATA, 12, "{F6}"), 12);
    EXPECT_EQ(grid, 1);
    expect_reversed(25, 44, 4, "GRID on");
    EXPECT_EQ(edit(JOB_CHART_DATA, 9, "{F6}"), 9) << "a choice field takes function keys";
    EXPECT_EQ(grid, 0);
    expect_plain(25, 44, 4, "GRID off");

    // The process study has neither of these two switches: each key rings the bell and changes
    // nothing. The bell count adds up over the calls, hence 1, 2 and then 3 for data entry.
    EXPECT_EQ(edit(JOB_PROCESS_STUDY, 7, "{F2}"), 7);
    EXPECT_EQ(test::console().bells, 1);
    EXPECT_EQ(edit(JOB_PROCESS_STUDY, 7, "{F6}"), 7);
    EXPECT_EQ(test::console().bells, 2);
    EXPECT_EQ(calc_means, 0);
    EXPECT_EQ(grid, 0);
    EXPECT_EQ(edit(JOB_ENTER_DATA, 9, "{F2}"), 9);
    EXPECT_EQ(test::console().bells, 3);
    // The print screen does accept F2, and since calc_means was left at 0 above, this press turns
    // it on again.
    EXPECT_EQ(edit(JOB_PRINT_DATA, 13, "{F2}"), 13);
    EXPECT_EQ(calc_means, 1);
    expect_reversed(25, 12, 4, "CALC on");

    // PRINT DATA does not draw the word: CALC starts on over plain cells.
    show(JOB_PRINT_DATA);
    EXPECT_EQ(calc_means, 1);
    EXPECT_EQ(edit(JOB_PRINT_DATA, 13, "{F2}"), 13);
    EXPECT_EQ(calc_means, 0);
    expect_plain(25, 12, 4, "CALC off on PRINT DATA");
    EXPECT_EQ(edit(JOB_PRINT_DATA, 13, "{F2}"), 13);
    expect_reversed(25, 12, 4, "CALC on on PRINT DATA");
}

TEST_F(VariablesSetup, F3LabelsPrintedChartsOrPicksTheScreen) {
    show(JOB_CHART_DATA);
    // For the printer F3 switches the labels between sample number and time without opening a
    // window; for the screen, further down, it opens the window of screen types.
    EXPECT_EQ(edit(JOB_CHART_DATA, 7, "{F3}", 1, DEST_PRINTER), 7);
    EXPECT_EQ(g_label_by_number, 1);
    // The trailing space matters: it overwrites the last letter of the longer word TIME when the
    // two labels alternate.
    EXPECT_EQ(text_at(25, 17, 7), "F3 NUM ");
    EXPECT_EQ(edit(JOB_CHART_DATA, 7, "{F3}", 1, DEST_PRINTER), 7);
    EXPECT_EQ(g_label_by_number, 0);
    EXPECT_EQ(text_at(25, 17, 7), "F3 TIME");

    std::string title;
    // The window is gone by the time edit returns, so its title must be read during a wait for a
    // key. Column 27 is the first letter, 21 plus six leading spaces, and that cell is blank
    // without the window.
    test::console().on_wait = [&] {
        if (title.empty() && test::cell_char(14, 27) != ' ') title = text_at(14, 21, 39);
    };
    show(JOB_PROCESS_STUDY);
    // ESC is taken by the window and not by the field beneath it, so the result is field 8 and not
    // CODE_ESC.
    EXPECT_EQ(edit(JOB_PROCESS_STUDY, 8, "{F3}{ESC}"), 8);
    EXPECT_EQ(title, "      S E T  S C R E E N  T Y P E      ");
    EXPECT_EQ(text_at(17, 20, 12), "SIGMA SOURCE") << "the screen comes back";

    // The print screen offers neither meaning of F3: the bell rings, the cursor stays and the
    // label setting remains 0.
    EXPECT_EQ(edit(JOB_PRINT_DATA, 14, "{F3}"), 14);
    EXPECT_EQ(test::console().bells, 1);
    EXPECT_EQ(g_label_by_number, 0);
}

TEST_F(VariablesSetup, F4OnTheOtherScreensGoesToTheFirstField) {
    show(JOB_ENTER_DATA);
    EXPECT_EQ(edit(JOB_ENTER_DATA, 14, "{F4}"), 7);
    show(JOB_PRINT_DATA);
    EXPECT_EQ(edit(JOB_PRINT_DATA, 14, "{F4}"), 7);
    // Field 7 stands for the starting group here: 12 goes into start_group and ENTER leads to 14,
    // the ending group.
    EXPECT_EQ(edit(JOB_PRINT_DATA, 7, "12{ENTER}"), 14) << "the print screen edits its field 7";
    EXPECT_EQ(start_group, 12);
}

// --- values the fields cannot hold ------------------------------------------------------------

struct Typed {
    // One value typed into one field. stored is what must be found in the variable afterwards, and
    // next is where the cursor goes.
    int job, field;
    const char* keys;
    bool refused;  // message 1 and the field again (the keys then type 7 and ENTER)
    long stored;
    int next;
};

// The values have no ENTER because each one fills its field. 32767 is the largest value accepted
// and 32768 the first refused, for the group numbers as well, although their variables are plain
// ints.
TEST_F(VariablesSetup, ValuesBeyondTheFieldsTypeAreRefused) {
    const Typed cases[] = {
        {JOB_ENTER_DATA, 11, "40000", true, 7, 12},
        {JOB_ENTER_DATA, 11, "99999", true, 7, 12},
        {JOB_ENTER_DATA, 11, "32767", false, 32767, 12},
        {JOB_ENTER_DATA, 11, "-9999", false, -9999, 12},
        {JOB_ENTER_DATA, 12, "9", false, 9, 13},
        {JOB_ENTER_DATA, 13, "999", false, 999, 14},
        {JOB_ENTER_DATA, 14, "9999", false, 9999, 15},
        {JOB_ENTER_DATA, 14, "-999", false, -999, 15},
        {JOB_ENTER_DATA, 15, "99", false, 99, CODE_PGDN},
        // A five-character field cannot hold a value below -9999: the lowest that can be typed.
        {JOB_CHART_DATA, 12, "-9999", false, -9999, 13},
        {JOB_CHART_DATA, 12, "40000", true, 7, 13},
        {JOB_CHART_DATA, 13, "99999", true, 7, CODE_PGDN},
        {JOB_PROCESS_STUDY, 13, "32768", true, 7, 14},
        {JOB_PROCESS_STUDY, 14, "-9999", false, -9999, CODE_PGDN},
        {JOB_PROCESS_STUDY, 12, "99", false, 99, 13},
        {JOB_PRINT_DATA, 14, "32767", false, 32767, CODE_PGDN},
    };
    for (const Typed& c : cases) {
        SetUp();
        // Field 15 is passed over unless samples hold a single reading, so the moving size row
        // would otherwise never read its keys.
        header.sample_size = 1;
        show(c.job);
        std::string message;
        test::console().on_wait = [&] {
            // The message is cleared again before edit returns, so the first text that appears on
            // row 23 is kept during a wait. The 26 cells from column 6 hold exactly the message.
            if (message.empty() && test::screen_row(23) != std::string(80, ' '))
                message = text_at(23, 6, 26);
        };
        std::string keys = c.keys;
        // SPACE answers the message, after which the field is offered again and takes the 7. This
        // proves that the refused number did not stay in the variable.
        if (c.refused) keys += "{SPACE}7{ENTER}";
        int next = edit(c.job, c.field, keys);
        std::string what = std::string("job ") + std::to_string(c.job) + " field " +
                           std::to_string(c.field) + " " + c.keys;
        EXPECT_EQ(next, c.next) << what;
        EXPECT_EQ(message, c.refused ? "Invalid entry.  Try again." : "") << what;
        long stored = 0;
        // Job and field form one number, so 212 is field 12 of job 2. The labels rely on the job
        // codes being 1 to 4; another code or an unlisted field falls to the failure in default.
        switch (c.job * 100 + c.field) {
            case 111: stored = header.base; break;
            case 112: stored = header.decimals; break;
            case 113: stored = header.sample_size; break;
            case 114: stored = header.interval; break;
            case 115: stored = header.moving_size; break;
            case 212: stored = start_group; break;
            case 213: stored = end_group; break;
            case 313: stored = start_group; break;
            case 314: stored = end_group; break;
            case 312: stored = cells; break;
            case 414: stored = end_group; break;
            default: ADD_FAILURE() << what;
        }
        EXPECT_EQ(stored, c.stored) << what;
        EXPECT_TRUE(test::console().keys.empty()) << what;
    }
}

// A file that counts more groups than the field holds (64768 single readings) leaves with ESC,
// which keeps nothing; ENTER still refuses the count.
TEST_F(VariablesSetup, EscapeLeavesAFieldHoldingWhatItCannot) {
    struct Case {
        const char* keys;
        const char* message;
    };
    // In the second case ENTER is refused, SPACE answers the message and 7 is typed, but ESC still
    // leaves with CODE_ESC. The first case shows that leaving at once raises no message.
    const Case cases[] = {{"{ESC}", ""}, {"{ENTER}{SPACE}7{ESC}", "Invalid entry.  Try again."}};
    for (const Case& c : cases) {
        SetUp();
        header.sample_size = 1;
        header.moving_size = 2;
        // Fits the unsigned 16-bit count, whose limit is 65535, but is above the 32767 that the
        // group field accepts.
        header.reading_count = 64768;
        end_group = 64768;
        show(JOB_CHART_DATA);
        std::string message;
        test::console().on_wait = [&] {
            if (message.empty() && test::screen_row(23) != std::string(80, ' '))
                message = text_at(23, 6, 26);
        };
        EXPECT_EQ(edit(JOB_CHART_DATA, 13, c.keys), CODE_ESC) << c.keys;
        EXPECT_EQ(message, c.message) << c.keys;
        EXPECT_TRUE(test::console().keys.empty()) << c.keys;
    }
}

// --- validation -------------------------------------------------------------------------------

struct Check {
    const char* what;
    int job;
    // A plain function pointer, so the lambdas of the table can have no captures; they reach the
    // values to spoil through the references.
    void (*change)(VariablesHeader&, int& start, int& end, int& cells);
    const char* message;  // nullptr: valid
    // The field that the message sends the cursor to. It is 0 in the rows that are valid, where it
    // is not compared.
    int field;
};

TEST_F(VariablesSetup, ValidationTable) {
    using H = VariablesHeader;
    // Each row breaks a valid set of values. Equal limits are refused, and that row moves the
    // nominal to 5.0 too, since a nominal on a limit is accepted and cannot fail first. A start of
    // -1 is below the end group, so the order rule passes, but read as unsigned it lies far beyond
    // the 10 groups.
    const Check checks[] = {
        {"negative decimals", JOB_ENTER_DATA, [](H& h, int&, int&, int&) { h.decimals = -1; },
         "Negative number of deciamals.", 12},
        {"ten decimals", JOB_ENTER_DATA, [](H& h, int&, int&, int&) { h.decimals = 10; },
         "Decimal places > 9", 12},
        {"nominal below", JOB_ENTER_DATA, [](H& h, int&, int&, int&) { h.nominal = 8.9; },
         "Nominal < Lower Spec.", 7},
        {"nominal above", JOB_IMPORT_ASCII, [](H& h, int&, int&, int&) { h.nominal = 11.5; },
         "Nominal > Upper Spec.", 7},
        {"equal limits", JOB_ENTER_DATA,
         [](H& h, int&, int&, int&) { h.lower_spec = h.upper_spec = h.nominal = 5.0; },
         "Lower Spec > Upper Spec", 8},
        {"sample size 0", JOB_ENTER_DATA, [](H& h, int&, int&, int&) { h.sample_size = 0; },
         "Minimum sample size = 1", 13},
        {"sample size 11", JOB_ENTER_DATA, [](H& h, int&, int&, int&) { h.sample_size = 11; },
         "Maximum sample size = 10", 13},
        {"negative interval", JOB_ENTER_DATA, [](H& h, int&, int&, int&) { h.interval = -1; },
         "Minimum interval = 0", 14},
        {"moving size 1", JOB_ENTER_DATA,
         [](H& h, int&, int&, int&) { h.sample_size = 1, h.moving_size = 1; },
         "Moving Average size < 2", 15},
        {"moving size 11", JOB_ENTER_DATA,
         [](H& h, int&, int&, int&) { h.sample_size = 1, h.moving_size = 11; },
         "Moving Average size > 10", 15},
        {"equal groups", JOB_CHART_DATA, [](H&, int& s, int& e, int&) { s = e = 5; },
         "Starting group > Ending group", 13},
        {"end beyond the data", JOB_CHART_DATA, [](H&, int&, int& e, int&) { e = 11; },
         "Groups outside range of data", 13},
        {"negative start, compared unsigned", JOB_PRINT_DATA,
         [](H&, int& s, int&, int&) { s = -1; }, "Groups outside range of data", 13},
        {"three cells", JOB_PROCESS_STUDY, [](H&, int&, int&, int& c) { c = 3; },
         "Invalid number of cells (<4 or >20)", 12},
        {"21 cells", JOB_PROCESS_STUDY, [](H&, int&, int&, int& c) { c = 21; },
         "Invalid number of cells (<4 or >20)", 12},
        {"first failing rule wins", JOB_CHART_DATA,
         [](H& h, int& s, int& e, int&) { h.nominal = 0.0, h.interval = -5, s = e = 2; },
         "Nominal < Lower Spec.", 7},
        // accepted
        {"nominal on a limit", JOB_ENTER_DATA, [](H& h, int&, int&, int&) { h.nominal = 9.0; },
         nullptr, 0},
        {"moving size unused", JOB_ENTER_DATA,
         [](H& h, int&, int&, int&) { h.sample_size = 2, h.moving_size = 0; }, nullptr, 0},
        {"five-digit negative base", JOB_ENTER_DATA,
         [](H& h, int&, int&, int&) { h.base = -32768; }, nullptr, 0},
        {"largest base", JOB_ENTER_DATA, [](H& h, int&, int&, int&) { h.base = 32767; }, nullptr,
         0},
        {"entry ignores the groups", JOB_ENTER_DATA, [](H&, int& s, int& e, int&) { s = e = 99; },
         nullptr, 0},
        {"chart ignores the cells", JOB_CHART_DATA, [](H&, int&, int&, int& c) { c = 0; },
         nullptr, 0},
        {"all groups", JOB_PROCESS_STUDY, [](H&, int& s, int& e, int& c) { s = 1, e = 10, c = 4; },
         nullptr, 0},
    };
    for (const Check& c : checks) {
        SetUp();
        // Five readings per sample make the 50 readings ten groups, and a moving size of 0 is then
        // ignored. The moving size rows set the sample size to 1 themselves, because the rule
        // applies only there.
        header.sample_size = 5;
        header.moving_size = 0;
        c.change(header, start_group, end_group, cells);
        // No field has the number 99, so finding it unchanged after a valid check proves that the
        // validator did not write to it.
        int field = 99;
        int valid = validate(c.job, &field);
        if (!c.message) {
            EXPECT_EQ(valid, 1) << c.what;
            EXPECT_EQ(field, 99) << c.what;
            EXPECT_EQ(test::screen_row(23), std::string(80, ' ')) << c.what;
            EXPECT_EQ(test::console().bells, 0) << c.what;
            continue;
        }
        EXPECT_EQ(valid, 0) << c.what;
        EXPECT_EQ(field, c.field) << c.what;
        std::string row = test::screen_row(23);
        std::size_t length = std::strlen(c.message);
        // The message starts in column 30, index 29 of the row, and the 29 cells before it must be
        // blank.
        EXPECT_EQ(row.substr(29, length), c.message) << c.what;
        EXPECT_EQ(row.substr(0, 29), std::string(29, ' ')) << c.what;
        // 0x1C is background 1 with foreground 12. The last character is checked as well, so the
        // colour must cover the message to its end.
        EXPECT_EQ(test::cell_attr(23, 30), 0x1C) << c.what << ": light red on blue";
        EXPECT_EQ(test::cell_attr(23, 30 + static_cast<int>(length) - 1), 0x1C) << c.what;
        EXPECT_EQ(test::console().bells, 1) << c.what;
    }
}

TEST_F(VariablesSetup, ValidationMessageColours) {
    struct Case {
        int bg, screen_type;
        unsigned char attr;
    };
    // The foreground is the low digit of attr: light red, 12, on the blue and black colour
    // screens, but white, 15, on a red background, where red would not stand out, and on the two
    // types that are not given colour.
    const Case cases[] = {
        {1, SCREEN_EGA, 0x1C}, {4, SCREEN_EGA, 0x4F}, {1, SCREEN_NONE, 0x1F},
        {0, SCREEN_BW_COMPOSITE, 0x0F}, {0, SCREEN_CGA_MEDIUM, 0x0C},
    };
    for (const Case& c : cases) {
        SetUp();
        g_text_bg = c.bg;
        g_settings.screen_type = static_cast<int16_t>(c.screen_type);
        cursor_ctl(23, 1, CUR_SET);
        // This text fills columns 1 to 24, left of where the message starts, so it would remain
        // visible if only the message's own cells were written.
        put_string("an old message on row 23");
        // Makes both limits 9.0 with the nominal at 10.0, which is certain to be refused. Which
        // rule reports it does not matter here, only the colours and the cleared row.
        header.upper_spec = header.lower_spec;
        int field = 0;
        EXPECT_EQ(validate(JOB_ENTER_DATA, &field), 0);
        EXPECT_EQ(test::screen_row(23).substr(0, 29), std::string(29, ' ')) << "row 23 cleared";
        EXPECT_EQ(test::cell_attr(23, 30), c.attr) << c.bg << " " << c.screen_type;
    }
}

TEST_F(VariablesSetup, RowTwentyThreeIsClearedBeforeTheMessage) {
    int field = 0;
    header.decimals = -3;
    EXPECT_EQ(validate(JOB_ENTER_DATA, &field), 0);
    // The decimals must be valid again so that the nominal is the value reported the second time.
    header.decimals = 2;
    header.nominal = 0.0;
    EXPECT_EQ(validate(JOB_ENTER_DATA, &field), 0);
    // The first message has 29 characters and this one 21, so without the clearing the last 8
    // characters of the first would still stand behind it.
    EXPECT_EQ(test::screen_row(23).substr(29, 30), "Nominal < Lower Spec.         ");
}

// --- the manual scale and histogram limits windows --------------------------------------------

class BoundWindows : public VariablesSetup {
protected:
    void SetUp() override {
        // The base set-up comes first because it clears the screen and would wipe the label drawn
        // below it, whose word starts in column 25 + 3 = 28.
        VariablesSetup::SetUp();
        cursor_ctl(25, 25, CUR_SET);
        put_string("F4 SCAL");
    }
};

TEST_F(BoundWindows, ManualScaleKeptInSinglePrecision) {
    show(JOB_CHART_DATA);
    std::string title, labels[3], values;
    test::console().on_wait = [&] {
        // Cell (7, 22) holds the first letter of the first label and is blank on the screen
        // beneath, so it tells whether the window is open. Once the title is kept, later waits
        // return at once.
        if (!title.empty() || test::cell_char(7, 22) == ' ') return;  // no window yet
        title = text_at(5, 25, 29);
        for (int i = 0; i < 3; ++i) labels[i] = text_at(7 + i, 22, 20);
        values = text_at(7, 47, 9);
        // The note colours are 0x5B, foreground 11 on background 5. Reversed they are foreground 5
        // on background 3, which is 11 without its intensity bit.
        EXPECT_EQ(test::cell_attr(5, 25), 0x35) << "reversed title in the note colours";
        EXPECT_EQ(test::cell_attr(7, 47), 0x35);
        EXPECT_EQ(test::cell_attr(7, 56), 0x5B) << "nine reversed cells";
        EXPECT_EQ(test::screen_row(24).substr(0, 20), "        Use arrow ke");
        // The switch is shown on while the window is still open, before F10 has confirmed the
        // bounds.
        expect_reversed(25, 28, 4, "SCAL on");
    };
    // Set after the screen was drawn: the window takes its starting values from the header when it
    // opens and shows this one as 2.50.
    header.x_upper_bound = 2.5;
    // The keys fill the three bounds in turn, then go up twice and down twice. Passing over a
    // bound without typing must keep it, so 1.1 and -3.3 survive until 0.7 is typed and F10
    // accepts.
    EXPECT_EQ(edit(JOB_CHART_DATA, 7, "{F4}1.1{DOWN}-3.3{ENTER}{UP}{UP}{DOWN}{DOWN}0.7{F10}"), 7);
    EXPECT_EQ(title, "Manually setting chart scale.");
    EXPECT_EQ(labels[0], "X chart upper bound:");
    EXPECT_EQ(labels[1], "X chart lower bound:");
    EXPECT_EQ(labels[2], "R chart upper bound:");
    EXPECT_EQ(values, "2.50     ");
    EXPECT_EQ(header.manual_scale, 1);
    EXPECT_EQ(header.x_upper_bound, static_cast<double>(1.1f));
    // Proves that the value went through a float: 1.1 has no exact binary form, so its float and
    // double values differ.
    EXPECT_NE(header.x_upper_bound, 1.1);
    EXPECT_EQ(header.x_lower_bound, static_cast<double>(-3.3f));
    EXPECT_EQ(header.r_upper_bound, static_cast<double>(0.7f));
    EXPECT_EQ(text_at(7, 22, 20), std::string(20, ' ')) << "the screen under the window is back";
    expect_reversed(25, 28, 4, "SCAL on");

    test::console().on_wait = nullptr;
    EXPECT_EQ(edit(JOB_CHART_DATA, 8, "{F4}"), 8) << "F4 again turns it off, no window";
    EXPECT_EQ(header.manual_scale, 0);
    expect_plain(25, 28, 4, "SCAL off");
    // Turning the manual scale off clears only the switch; the bounds entered before are kept.
    EXPECT_EQ(header.x_upper_bound, static_cast<double>(1.1f));
}

TEST_F(BoundWindows, EscapeTurnsTheManualScaleOff) {
    show(JOB_CHART_DATA);
    header.x_upper_bound = 4.0;
    // ESC belongs to the window, so the field is returned and not CODE_ESC. The 9 typed is
    // dropped, the bound stays 4.0 and the switch that F4 had set goes back to 0.
    EXPECT_EQ(edit(JOB_CHART_DATA, 9, "{F4}9{ESC}"), 9);
    EXPECT_EQ(header.manual_scale, 0);
    EXPECT_EQ(header.x_upper_bound, 4.0);
    expect_plain(25, 28, 4, "SCAL off");
}

TEST_F(BoundWindows, HistogramLimits) {
    show(JOB_PROCESS_STUDY);
    // The limits are a global and not part of the header, so the test gives them a known state.
    // The first member is the switch and must be 0 for F4 to open the window.
    g_histogram_limits = HistogramLimits{0, 1.0, 2.0};
    std::string title, lower, upper;
    test::console().on_wait = [&] {
        if (!title.empty() || test::cell_char(7, 22) == ' ') return;  // no window yet
        title = text_at(5, 25, 29);
        // 34 cells take in a whole line of the window: 25 from the label at column 22 up to the
        // value at 47, and the 9 cells of the value.
        lower = text_at(7, 22, 34);
        upper = text_at(8, 22, 34);
    };
    EXPECT_EQ(edit(JOB_PROCESS_STUDY, 7, "{F4}0.1{ENTER}5.3{F10}"), 7);
    EXPECT_EQ(title, "   Set  Histogram  Limits.   ");
    EXPECT_EQ(lower, "Lower boundary:          1.00     ");
    EXPECT_EQ(upper, "Upper boundary:          2.00     ");
    EXPECT_EQ(g_histogram_limits.hist_manual, 1);
    EXPECT_EQ(g_histogram_limits.hist_lower, static_cast<double>(0.1f));
    EXPECT_EQ(g_histogram_limits.hist_upper, static_cast<double>(5.3f));
    expect_reversed(25, 28, 4, "SCAL on");

    test::console().on_wait = nullptr;
    EXPECT_EQ(edit(JOB_PROCESS_STUDY, 11, "{F4}"), 11);
    EXPECT_EQ(g_histogram_limits.hist_manual, 0);
    expect_plain(25, 28, 4, "SCAL off");

    // After an ESC the limits are those of the last accepted entry: the lower one stays 0.1 in
    // single precision and does not become 3.
    EXPECT_EQ(edit(JOB_PROCESS_STUDY, 7, "{F4}3{ESC}"), 7);
    EXPECT_EQ(g_histogram_limits.hist_manual, 0);
    EXPECT_EQ(g_histogram_limits.hist_lower, static_cast<double>(0.1f));
    expect_plain(25, 28, 4, "SCAL off");
}

// Values within the float range are rounded to the nearest float; a double beyond it, such as
// 1e300, is held at the largest float with its sign kept.
TEST(SinglePrecision, RoundsAndHoldsTheRange) {
    EXPECT_EQ(single_precision(0.1), static_cast<double>(0.1f));
    EXPECT_EQ(single_precision(1e300), static_cast<double>(FLT_MAX));
    EXPECT_EQ(single_precision(-1e300), -static_cast<double>(FLT_MAX));
}

}  // namespace
