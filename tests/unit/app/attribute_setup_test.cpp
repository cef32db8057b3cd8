// The attribute set-up form: what it paints for each job, where each key takes the cursor,
// what typing stores in the header and the form state, the chart toggles, the manual scale
// window and the order, messages and fields of its checks.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "attributes/attribute_setup.h"
#include "values/job_codes.h"
#include "shell/settings.h"
#include "support/test_machine.h"
#include "ui/globals.h"
#include "ui/messages.h"
#include "ui/screen.h"

namespace {

// Text-mode attribute bytes with the foreground in the low nibble and the background in the next
// three bits: 0x70 is 0x07 with the two swapped. They fit only the default text colours, so tests
// that set other colours compare raw attribute values instead.
constexpr uint8_t PLAIN = 0x07, REVERSED = 0x70;

// Rows and columns count from 1 as on the screen, hence the col - 1 for substr. A length that runs
// past the end of the row is cut short, not an error.
std::string text_at(int row, int col, std::size_t length) {
    return test::screen_row(row).substr(static_cast<std::size_t>(col - 1), length);
}

// Compares the whole attribute byte of each cell. A false result means only that at least one cell
// differs, so to show that a bar is gone the tests ask plain() instead of negating this.
bool reversed(int row, int col, int cells) {
    for (int c = col; c < col + cells; ++c)
        if (test::cell_attr(row, c) != REVERSED) return false;
    return true;
}

// Not the opposite of reversed(): a stretch with mixed cells, or one in other colours, fails both.
bool plain(int row, int col, int cells) {
    for (int c = col; c < col + cells; ++c)
        if (test::cell_attr(row, c) != PLAIN) return false;
    return true;
}

// A header with three named defects, 12 groups and a value in every average.
AttributesHeader sample_header() {
    // Value-initialised, so whatever is not set below starts at zero, among it manual_scale and
    // the averages of slots 4 and up.
    AttributesHeader h{};
    h.default_size = 1;
    h.interval = 30;
    h.group_count = 12;
    h.defect_count = 3;
    h.p_bar = 0.045f;
    h.np_bar = 4.0f;
    // Slot 0 holds the combined figures and the defects proper start at slot 1. The initialisers
    // stop after BURR, which leaves the remaining pointers null; the loop turns those into a
    // single space, the name an unused slot carries.
    const char* names[MAX_DEFECTS + 1] = {"Combined", "SCRATCH", "DENT", "BURR"};
    for (int k = 0; k <= MAX_DEFECTS; ++k)
        std::strcpy(h.defects[k].name, names[k] ? names[k] : " ");
    h.defects[0].c_bar = 2.5f;
    h.defects[0].u_bar = 0.125f;
    // Defects 1 to 3 get c averages 1.25, 2.5, 3.75 and u averages 0.0625, 0.125, 0.1875. These
    // are exact in binary, so the painted text can be compared without rounding doubts.
    for (int k = 1; k <= 3; ++k) {
        h.defects[k].c_bar = 1.25f * static_cast<float>(k);
        h.defects[k].u_bar = 0.0625f * static_cast<float>(k);
    }
    return h;
}

// GoogleTest builds a new fixture for each TEST_F, so header and setup start afresh per test but
// not per table row. Loops whose cases store values therefore reassign header, and where needed
// first and last, before they draw.
class AttributeForm : public ::testing::Test {
protected:
    AttributesHeader header = sample_header();
    AttributeSetup setup{JOB_CHART_DATA, DEST_SCREEN, CHART_P, 1, 12, 0};

    // The machine reset comes first because the video mode, the screen type and the cleared screen
    // are set on top of it.
    void SetUp() override {
        test::fresh_machine();
        set_video_mode(3);
        g_settings.screen_type = SCREEN_EGA;
        clear_screen();
    }

    // The form as the data file screen shows it, with the toggle labels of the key bar
    // (all toggles off but CALC, which starts on).
    void draw(int job, int chart_type) {
        // The form state is kept in step with what is painted, because edit() hands setup, not
        // these arguments, to the editor.
        setup.activity = job;
        setup.chart_type = chart_type;
        clear_screen();
        // The form code does not paint the key bar, so it is laid down here for the toggles to
        // mark. Starting at column 9, the words fall at columns 12 (CALC), 20 (SCRN), 28 (SCAL),
        // 36 (AVGn) and 44 (GRID), the columns the tests below look at.
        cursor_ctl(25, 9, CUR_SET);
        put_string("F2 CALC F3 SCRN F4 SCAL F5 AVGn F6 GRID");
        cursor_ctl(25, 12, CUR_SET);
        mark_cells(4, MARK_REVERSE);
        draw_attribute_setup(job, chart_type, setup.first, setup.last, header);
    }

    // Queues all the keys first, then runs the editor once. A positive result is the field the
    // cursor goes to next, a negative one means the form was left: -27 after ESC or PGUP, -68
    // after F10, -81 after PGDN or when the form is done. Unread keys fail the test and are
    // dropped, so they can't leak into the next call.
    int edit(int field, const std::string& keys) {
        test::type(keys);
        int next = edit_attribute_setup(field, setup, header);
        EXPECT_TRUE(test::console().keys.empty()) << "keys left over after " << keys;
        test::console().keys.clear();
        return next;
    }
};

// --- painting -----------------------------------------------------------------------------------

TEST_F(AttributeForm, ChartFormShowsEveryPosition) {
    draw(JOB_CHART_DATA, CHART_C);
    EXPECT_EQ(text_at(9, 10, 10), "CHART TYPE");
    EXPECT_EQ(text_at(9, 40, 12), " DEFECT NAME");
    EXPECT_EQ(text_at(9, 60, 10), "Avg c or u");
    const char* charts[4] = {" p Chart", "np Chart", " c Chart", " u Chart"};
    // The chart types occupy rows 11 to 14 in the order p, np, c, u, so the row of the c chart is
    // 13.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(text_at(11 + i, 10, 8), charts[i]);
    EXPECT_TRUE(reversed(13, 10, 10)) << "the c chart's row";
    EXPECT_TRUE(plain(11, 10, 10) && plain(12, 10, 10) && plain(14, 10, 10));
    EXPECT_EQ(text_at(11, 40, 12), " 1:  SCRATCH");
    // Defect k sits on row 10 + k, which puts the tenth on row 20; its unused slot shows the
    // number and no name.
    EXPECT_EQ(text_at(20, 40, 5), "10:  ");
    EXPECT_TRUE(plain(11, 45, 10)) << "names are not input bars on a chart";
    // Per-defect c averages, 4 decimals trimmed, on 8 reversed cells for the named defects.
    EXPECT_EQ(text_at(11, 60, 8), "1.25    ");
    EXPECT_EQ(text_at(13, 60, 8), "3.75    ");
    EXPECT_TRUE(reversed(13, 60, 8));
    EXPECT_TRUE(plain(14, 60, 8)) << "defect 4 is not in use";
    EXPECT_EQ(text_at(16, 10, 9), "   GROUPS");
    EXPECT_EQ(text_at(17, 10, 10), "FIRST 1   ");
    EXPECT_EQ(text_at(18, 10, 10), "LAST  12  ");
    EXPECT_TRUE(reversed(17, 16, 4) && reversed(18, 16, 4));
    // The FIRST bar covers columns 16 to 19, so column 20 must already be plain.
    EXPECT_TRUE(plain(17, 20, 1));
    // The value 2.5 is painted as 2.50: trimming zeros stops at two decimals. The blanks after it
    // belong to the bar of eight cells.
    EXPECT_EQ(text_at(20, 10, 18), "Average c 2.50    ");
    EXPECT_TRUE(reversed(20, 20, 8) && plain(20, 28, 1));
}

TEST_F(AttributeForm, AverageLineByChartType) {
    // Values with more digits than the form shows, so each chart type's precision is visible: p
    // rounds to six decimals (0.012346), np to a whole number (3.6 becomes 4), c and u to three
    // (2.718 and 0.333).
    header.p_bar = 0.0123456f;
    header.np_bar = 3.6f;
    header.defects[0].c_bar = 2.71828f;
    header.defects[0].u_bar = 0.333333f;
    const struct {
        int chart_type;
        const char* line;    // row 20 from column 10
        const char* defect;  // defect 1's average at column 60
    } cases[] = {
        {CHART_P, "Average p 0.012346", " "},
        {CHART_NP, "Average np4       ", " "},
        {CHART_C, "Average c 2.718   ", "1.25    "},
        {CHART_U, "Average u 0.333   ", "0.0625  "},
    };
    for (const auto& c : cases) {
        draw(JOB_CHART_DATA, c.chart_type);
        EXPECT_EQ(text_at(20, 10, 18), c.line);
        // The expected text sets how much is compared. For p and np that is the single cell at
        // column 60, which must be blank.
        EXPECT_EQ(text_at(11, 60, std::strlen(c.defect)), c.defect);
    }
}

TEST_F(AttributeForm, EntryAndListingFormsShowOnlyTheirParts) {
    draw(JOB_ENTER_DATA, CHART_NP);
    EXPECT_EQ(text_at(9, 10, 10), "CHART TYPE");
    EXPECT_TRUE(reversed(12, 10, 10));
    // While entering data all ten name slots are input bars, including the seven that are not in
    // use yet.
    for (int k = 1; k <= 10; ++k) EXPECT_TRUE(reversed(10 + k, 45, 10)) << k;
    EXPECT_EQ(text_at(12, 45, 10), "DENT      ");
    // INTERVAL takes the row that FIRST has on a chart, and its bar of four cells starts at column
    // 20 instead of 16.
    EXPECT_EQ(text_at(17, 10, 14), "INTERVAL  30  ");
    EXPECT_TRUE(reversed(17, 20, 4));
    EXPECT_EQ(text_at(16, 10, 9), "         ") << "no GROUPS";
    EXPECT_EQ(text_at(9, 60, 10), "          ") << "no averages";
    EXPECT_EQ(text_at(20, 10, 18), std::string(18, ' '));
    EXPECT_TRUE(plain(11, 60, 8));

    draw(JOB_PRINT_DATA, CHART_P);
    // Whole rows are compared, so the listing form may leave neither a chart type nor a defect
    // heading there. draw() clears the screen first, so nothing of the entry form can linger.
    for (int row = 9; row <= 14; ++row) EXPECT_EQ(text_at(row, 1, 80), std::string(80, ' ')) << row;
    EXPECT_EQ(text_at(16, 10, 9), "   GROUPS");
    EXPECT_EQ(text_at(17, 10, 10), "FIRST 1   ");
    EXPECT_EQ(text_at(18, 10, 10), "LAST  12  ");
    EXPECT_EQ(text_at(20, 10, 18), std::string(18, ' '));
}

// --- chart-type column --------------------------------------------------------------------------

TEST_F(AttributeForm, ChartTypeKeysMoveTheCursor) {
    // Field numbers used throughout: 7 to 10 are the chart types, 11 is FIRST or INTERVAL, 12 is
    // LAST, 13 is Average. Defect k has its name at 12 + 2k and its average at 13 + 2k, so defect
    // 3 is 18 and 19. One call handles one group of fields and returns once the cursor leaves it:
    // from 7, four DOWNs pass 8, 9 and 10 and return 11.
    const struct {
        int job, field;
        const char* keys;
        int next;
    } cases[] = {
        {JOB_CHART_DATA, 7, "{DOWN}{DOWN}{DOWN}{DOWN}", 11},  // down the column into FIRST
        {JOB_CHART_DATA, 8, "{UP}{LEFT}", 6},                 // above the column: the header
        {JOB_CHART_DATA, 9, "{RIGHT}", SETUP_FIELD_DEFECTS},
        {JOB_CHART_DATA, 7, "{PGUP}", -27},
        {JOB_CHART_DATA, 10, "{F10}", -68},
        {JOB_ENTER_DATA, 7, "{PGDN}", -81},
        {JOB_IMPORT_ASCII, 10, "{ESC}", -27},
    };
    for (const auto& c : cases) {
        draw(c.job, CHART_P);
        EXPECT_EQ(edit(c.field, c.keys), c.next) << c.keys;
        EXPECT_EQ(setup.chart_type, CHART_P) << "moving selects nothing";
        EXPECT_EQ(test::console().bells, 0);
    }
}

TEST_F(AttributeForm, EnterSelectsTheChartTypeAndRewritesTheAverages) {
    // One third fills the bar's eight cells with 0.333333, so any figure painted over it later is
    // shorter and must blank what is left.
    header.defects[0].u_bar = 1.0f / 3;
    draw(JOB_CHART_DATA, CHART_P);
    // Three DOWNs go from field 7 to 10, the u chart. ENTER selects and stays in the form, so ESC
    // is still needed to end the call.
    EXPECT_EQ(edit(7, "{DOWN}{DOWN}{DOWN}{ENTER}{ESC}"), -27);
    EXPECT_EQ(setup.chart_type, CHART_U);
    EXPECT_TRUE(reversed(14, 10, 10));
    EXPECT_TRUE(plain(11, 10, 10));
    EXPECT_EQ(text_at(20, 10, 18), "Average u 0.333333") << "six decimals once chosen";
    EXPECT_EQ(text_at(12, 60, 8), "0.125   ");
    EXPECT_EQ(text_at(13, 60, 8), "0.1875  ");

    // There is no draw() between these calls, so the checks see just what the editor itself
    // repaints. UP from 10 reaches 9, the c chart.
    EXPECT_EQ(edit(10, "{UP}{ENTER}{ESC}"), -27);
    EXPECT_EQ(setup.chart_type, CHART_C);
    EXPECT_EQ(text_at(20, 10, 18), "Average c 2.50    ");
    EXPECT_EQ(text_at(13, 60, 8), "3.75    ") << "the longer u figure is gone";
    EXPECT_TRUE(reversed(13, 60, 8));

    EXPECT_EQ(edit(9, "{UP}{ENTER}{ESC}"), -27);
    EXPECT_EQ(setup.chart_type, CHART_NP);
    EXPECT_EQ(text_at(20, 10, 18), "Average np4       ");
    EXPECT_EQ(text_at(11, 60, 8), "        ") << "np charts show no defect averages";
    // Switching to np wipes the figures but leaves the cells reversed, unlike the name column,
    // where the mark follows the choice.
    EXPECT_TRUE(reversed(11, 60, 8));
    EXPECT_TRUE(plain(13, 10, 10) && reversed(12, 10, 10));
}

TEST_F(AttributeForm, EnteringDataChoosesTheTypeWithoutAveragesOrToggles) {
    draw(JOB_ENTER_DATA, CHART_P);
    // The four function keys each beep and change nothing; the two DOWNs then still count from
    // field 7 and land on 9, the c chart.
    EXPECT_EQ(edit(7, "{F2}{F4}{F5}{F6}{DOWN}{DOWN}{ENTER}{ESC}"), -27);
    EXPECT_EQ(setup.chart_type, CHART_C);
    EXPECT_TRUE(reversed(13, 10, 10) && plain(11, 10, 10));
    EXPECT_EQ(test::console().bells, 4);
    // CALC starts on, so 1 here means that F2 was ignored; the other toggles start at 0.
    EXPECT_EQ(g_calc_means, 1);
    EXPECT_EQ(g_avg_n, 0);
    EXPECT_EQ(g_grid, 0);
    EXPECT_EQ(header.manual_scale, 0);
    // On a chart ENTER rewrites the average line; here that line is not part of the form and must
    // stay empty.
    EXPECT_EQ(text_at(20, 10, 18), std::string(18, ' '));
}

// --- toggles ------------------------------------------------------------------------------------

TEST_F(AttributeForm, FunctionKeysToggleAndMarkTheKeyBar) {
    // The column is where each word starts on the key bar. F3 and F4 are left out because they
    // open a form or a window and have tests of their own.
    const struct {
        const char* key;
        int* toggle;
        int col;
    } cases[] = {{"{F2}", &g_calc_means, 12}, {"{F5}", &g_avg_n, 36}, {"{F6}", &g_grid, 44}};
    for (int field : {7, 12, 15}) {  // one field of each group (c chart: 15 is an average)
        for (const auto& c : cases) {
            // draw() marks CALC without looking at g_calc_means. That holds up because each case
            // presses its key twice and so leaves the toggle as it found it.
            draw(JOB_CHART_DATA, CHART_C);
            // CALC begins at 1 and the others at 0, so the first press unmarks CALC but marks AVGn
            // or GRID, and the second press does the reverse.
            int before = *c.toggle;
            EXPECT_EQ(edit(field, std::string(c.key) + "{ESC}"), -27);
            EXPECT_EQ(*c.toggle, !before) << c.key << " on field " << field;
            EXPECT_EQ(reversed(25, c.col, 4), !before) << c.key;
            EXPECT_EQ(edit(field, std::string(c.key) + "{ESC}"), -27);
            EXPECT_EQ(*c.toggle, before);
            EXPECT_EQ(reversed(25, c.col, 4), before != 0);
            EXPECT_TRUE(plain(25, c.col - 3, 3)) << "only the word is marked";
        }
    }
    EXPECT_EQ(test::console().bells, 0);
}

TEST_F(AttributeForm, BrightTextGetsItsIntensityBackWhenAMarkGoes) {
    // Bright white on blue is 0x1F. Reversing gives 0x71, because the background has room for
    // three colour bits and 15 shrinks to 7. Swapping that back alone would give 0x17, so the
    // intensity bit has to be put back when a mark goes.
    g_text_fg = 15;
    g_text_bg = 1;
    draw(JOB_CHART_DATA, CHART_P);
    for (int c = 12; c < 16; ++c) EXPECT_EQ(test::cell_attr(25, c), 0x71);  // CALC marked
    // Takes away two marks in one call: F2 clears CALC on the key bar, and choosing np on field 8
    // clears the p row.
    EXPECT_EQ(edit(7, "{F2}{DOWN}{ENTER}{ESC}"), -27);
    for (int c = 12; c < 16; ++c) EXPECT_EQ(test::cell_attr(25, c), 0x1F) << c;
    EXPECT_EQ(test::cell_attr(11, 10), 0x1F) << "the p row unmarked";
    EXPECT_EQ(edit(8, "{F2}{ESC}"), -27);
    EXPECT_EQ(test::cell_attr(25, 12) & 0x70, 0x70) << "marked again";
}

TEST_F(AttributeForm, F3ChoosesPrintedLabelsOnPrinterOutput) {
    // Set before the form runs because F3 depends on the output; draw() leaves this member alone.
    setup.output = DEST_PRINTER;
    draw(JOB_CHART_DATA, CHART_P);
    // Overwrites F3 SCRN, which draw() put at column 17, with the label the key bar has for
    // printer output.
    cursor_ctl(25, 17, CUR_SET);
    put_string("F3 TIME");
    EXPECT_EQ(edit(11, "{F3}{ESC}"), -27);
    EXPECT_EQ(g_label_by_number, 1);
    // NUM is one letter shorter than TIME, so the trailing space proves that the old E is gone.
    EXPECT_EQ(text_at(25, 17, 7), "F3 NUM ");
    EXPECT_EQ(edit(8, "{F3}{ESC}"), -27);
    EXPECT_EQ(g_label_by_number, 0);
    EXPECT_EQ(text_at(25, 17, 7), "F3 TIME");
}

TEST_F(AttributeForm, F3OnTheScreenRunsTheScreenTypeForm) {
    draw(JOB_CHART_DATA, CHART_P);
    // All the keys are queued up front, so by the time edit() returns the inner form has gone; the
    // hook is the one chance to see it. It keeps the first match only. The shared pointer is
    // captured by value, so the string stays valid for as long as the hook is held.
    auto title = std::make_shared<std::string>();
    test::console().on_wait = [title] {
        // The title starts at column 21 with six blanks, which puts its S at column 27.
        if (title->empty() && test::cell_char(14, 27) == 'S') *title = text_at(14, 21, 39);
    };
    // ENHANCED COLOR DISPLAY is current; UP picks BLACK & WHITE COMPOSITE.
    EXPECT_EQ(edit(7, "{F3}{UP}{ENTER}{ESC}"), -27);
    EXPECT_EQ(*title, "      S E T  S C R E E N  T Y P E      ");
    EXPECT_EQ(g_settings.screen_type, SCREEN_BW_COMPOSITE);
    EXPECT_EQ(text_at(17, 10, 10), "FIRST 1   ") << "the form is back";
    // With output to the screen F3 must not touch the label choice that it toggles for the
    // printer.
    EXPECT_EQ(g_label_by_number, 0);
}

// --- INTERVAL, FIRST, LAST, Average -------------------------------------------------------------

TEST_F(AttributeForm, GroupFieldsByActivity) {
    // Typed values are stored as the cursor leaves the field. In the first charting case 3 goes to
    // FIRST and ENTER moves to LAST, 8 goes there and DOWN moves to Average, and the last ENTER
    // returns 14. A result of 1 means the cursor went back up to the header fields.
    const struct {
        int job, chart_type, field;
        const char* keys;
        int next, first, last, interval;
    } cases[] = {
        // Entering data: INTERVAL only, and on to the defect names.
        {JOB_ENTER_DATA, CHART_P, 11, "15{ENTER}", 14, 1, 12, 15},
        {JOB_ENTER_DATA, CHART_P, 11, "9999", 14, 1, 12, 9999},  // a full field is ENTER
        {JOB_ENTER_DATA, CHART_P, 11, "{DOWN}", 14, 1, 12, 30},
        {JOB_ENTER_DATA, CHART_P, 11, "-5{RIGHT}", 14, 1, 12, -5},
        {JOB_ENTER_DATA, CHART_P, 11, "{UP}", 10, 1, 12, 30},
        {JOB_ENTER_DATA, CHART_P, 11, "{LEFT}", 1, 1, 12, 30},
        {JOB_IMPORT_ASCII, CHART_P, 12, "{PGDN}", -81, 1, 12, 30},
        // Charting: FIRST, LAST, Average, then the defects.
        {JOB_CHART_DATA, CHART_P, 11, "3{ENTER}8{DOWN}{ENTER}", 14, 3, 8, 30},
        {JOB_CHART_DATA, CHART_P, 12, "{UP}{UP}", 10, 1, 12, 30},
        {JOB_CHART_DATA, CHART_P, 12, "{LEFT}", 1, 1, 12, 30},
        {JOB_CHART_DATA, CHART_P, 13, "{RIGHT}", 14, 1, 12, 30},
        {JOB_CHART_DATA, CHART_P, 11, "5{F10}", -68, 5, 12, 30},
        // The listing: FIRST and LAST; going on past LAST, and F10, run it.
        {JOB_PRINT_DATA, CHART_P, 11, "2{ENTER}6{ENTER}", -81, 2, 6, 30},
        {JOB_PRINT_DATA, CHART_P, 11, "{F10}", -81, 1, 12, 30},
        {JOB_PRINT_DATA, CHART_P, 12, "{RIGHT}", 1, 1, 12, 30},
        {JOB_PRINT_DATA, CHART_P, 12, "{UP}{LEFT}", 1, 1, 12, 30},
    };
    for (const auto& c : cases) {
        // Stored values outlast a case, so the header and both ends of the range are put back
        // before draw() paints them.
        header = sample_header();
        setup.first = 1;
        setup.last = 12;
        draw(c.job, c.chart_type);
        EXPECT_EQ(edit(c.field, c.keys), c.next) << c.job << " " << c.keys;
        EXPECT_EQ(setup.first, c.first) << c.keys;
        EXPECT_EQ(setup.last, c.last) << c.keys;
        EXPECT_EQ(header.interval, c.interval) << c.keys;
        EXPECT_EQ(test::console().bells, 0) << c.keys;
    }
}

TEST_F(AttributeForm, FunctionKeysAreRefusedWhereTheyAreNotOffered) {
    draw(JOB_ENTER_DATA, CHART_P);
    // The digits on either side of the refused keys join up to 45, which shows that the field kept
    // both its text and its cursor.
    EXPECT_EQ(edit(11, "4{F2}{F6}5{ENTER}"), 14);
    EXPECT_EQ(header.interval, 45) << "the keys beep without ending the field";
    EXPECT_EQ(test::console().bells, 2);
    draw(JOB_PRINT_DATA, CHART_P);
    EXPECT_EQ(edit(11, "{F4}{F5}{ESC}"), -27);
    // The bell count runs on from the first half: two from the entry form and two more for F4 and
    // F5.
    EXPECT_EQ(test::console().bells, 4);
    EXPECT_EQ(g_avg_n, 0);
    EXPECT_EQ(header.manual_scale, 0);
}

TEST_F(AttributeForm, AverageGoesToTheChartsOwnSlot) {
    // The combined average has a separate home per chart type: p_bar, np_bar, and c_bar or u_bar
    // of slot 0. Each row lists all four afterwards, so a value written to the wrong one shows up.
    const struct {
        int chart_type;
        const char* typed;
        float p, np, c, u;
    } cases[] = {
        {CHART_P, "0.25", 0.25f, 4.0f, 2.5f, 0.125f},
        {CHART_NP, "7", 0.045f, 7.0f, 2.5f, 0.125f},
        {CHART_C, "16", 0.045f, 4.0f, 16.0f, 0.125f},
        {CHART_U, "0.5", 0.045f, 4.0f, 2.5f, 0.5f},
        {CHART_U, "", 0.045f, 4.0f, 2.5f, 0.125f},  // nothing typed keeps it
    };
    for (const auto& c : cases) {
        header = sample_header();
        draw(JOB_CHART_DATA, c.chart_type);
        EXPECT_EQ(edit(13, std::string(c.typed) + "{ENTER}"), 14);
        EXPECT_FLOAT_EQ(header.p_bar, c.p) << c.typed;
        EXPECT_FLOAT_EQ(header.np_bar, c.np) << c.typed;
        EXPECT_FLOAT_EQ(header.defects[0].c_bar, c.c) << c.typed;
        EXPECT_FLOAT_EQ(header.defects[0].u_bar, c.u) << c.typed;
    }
}

TEST_F(AttributeForm, NpAverageIsRoundedHalvesAwayFromZero) {
    // Rounding to the nearest even number would turn 2.5 into 2 and 0.5 into 0, so these two cases
    // tell the rules apart; 3.5 gives 4 either way. The last case shows that a calculator result
    // is rounded as typed input is.
    const struct {
        const char* typed;
        float stored;
    } cases[] = {{"2.5", 3.0f}, {"2.4", 2.0f}, {"0.5", 1.0f}, {"3.5", 4.0f}, {"2.51", 3.0f},
                 {"-2.5", -3.0f}, {"6*.25", 2.0f}};  // 1.5 from the calculator is 2
    for (const auto& c : cases) {
        header = sample_header();
        draw(JOB_CHART_DATA, CHART_NP);
        EXPECT_EQ(edit(13, std::string(c.typed) + "{ENTER}"), 14);
        EXPECT_FLOAT_EQ(header.np_bar, c.stored) << c.typed;
    }
    // Passing over the field leaves a calculated average unrounded.
    header.np_bar = 2.37f;
    draw(JOB_CHART_DATA, CHART_NP);
    EXPECT_EQ(edit(13, "{DOWN}"), 14);
    EXPECT_FLOAT_EQ(header.np_bar, 2.37f);
}

// --- defects ------------------------------------------------------------------------------------

TEST_F(AttributeForm, EnteringDataNamesAreAddedAtTheEnd) {
    header = AttributesHeader{};
    // A zeroed header has empty names, but the form marks a free slot with a single space, so that
    // is written into each one.
    for (DefectSlot& slot : header.defects) std::strcpy(slot.name, " ");
    draw(JOB_ENTER_DATA, CHART_P);
    // ENTER and DOWN both store a name and move to the next one, so SCRATCH, DENT and BURR are
    // typed on fields 14, 16 and 18.
    EXPECT_EQ(edit(14, "SCRATCH{ENTER}DENT{DOWN}BURR{ESC}"), -27);
    EXPECT_EQ(header.defect_count, 2) << "a name left with ESC adds nothing";
    EXPECT_STREQ(header.defects[1].name, "SCRATCH");
    EXPECT_STREQ(header.defects[2].name, "DENT");
    EXPECT_EQ(text_at(12, 45, 10), "DENT      ");

    // A single space, or ENTER on the empty slot, adds nothing; then a name does.
    EXPECT_EQ(edit(18, " {ENTER}{UP}{ENTER}{ESC}"), -27);
    EXPECT_EQ(header.defect_count, 2);
    // Field 18 is defect 3, the slot right after the two in use; a name there is what raises the
    // count.
    EXPECT_EQ(edit(18, "PITTED{ENTER}{PGDN}"), -81);
    EXPECT_EQ(header.defect_count, 3);
    EXPECT_STREQ(header.defects[3].name, "PITTED");

    // Renaming a defect in use keeps the count; a name typed below a free slot is not counted.
    EXPECT_EQ(edit(16, "GOUGE{ENTER}{DOWN}{DOWN}CRACK{ENTER}{F10}"), -68);
    EXPECT_STREQ(header.defects[2].name, "GOUGE");
    EXPECT_EQ(header.defect_count, 3);
    EXPECT_STREQ(header.defects[5].name, "CRACK");

    // A full name of ten characters ends the field as ENTER does.
    EXPECT_EQ(edit(20, "ABCDEFGHIJ{ESC}"), -27);
    EXPECT_STREQ(header.defects[4].name, "ABCDEFGHIJ");
    EXPECT_EQ(header.defect_count, 4);
}

TEST_F(AttributeForm, EnteringDataNameMoves) {
    // Averages are not part of this form, so LEFT from 16 goes straight to 14 and a second LEFT
    // leaves the names. At field 32 there is nothing to the right: RIGHT beeps once, and F2 and F5
    // add two more.
    const struct {
        int field;
        const char* keys;
        int next, bells;
    } cases[] = {
        {14, "{UP}", 12, 0},                 // above the first name: the group fields
        {16, "{LEFT}{LEFT}", 12, 0},
        {30, "{DOWN}{ENTER}", -81, 0},       // past the last name: the form is done
        {32, "{RIGHT}{F2}{F5}{ESC}", -27, 3},
        {15, "{PGUP}", -27, 0},              // an average field while entering: its name
    };
    for (const auto& c : cases) {
        header = sample_header();
        draw(JOB_ENTER_DATA, CHART_P);
        EXPECT_EQ(edit(c.field, c.keys), c.next) << c.keys;
        EXPECT_EQ(test::console().bells, c.bells) << c.keys;
        EXPECT_EQ(header.defect_count, 3);
        // One case beeps on purpose, so the count must start at zero again for the next.
        test::console().bells = 0;
    }
    // The group field above the names is INTERVAL.
    draw(JOB_ENTER_DATA, CHART_P);
    EXPECT_EQ(edit(12, "45{ENTER}"), 14);
    EXPECT_EQ(header.interval, 45);
}

TEST_F(AttributeForm, PAndNpChartsSkipTheDefects) {
    for (int chart_type : {CHART_P, CHART_NP}) {
        draw(JOB_CHART_DATA, chart_type);
        // No keys are queued: on these charts the editor has to return the first chart-type field
        // without reading any, for a name field and an average field alike.
        EXPECT_EQ(edit(14, ""), 7);
        EXPECT_EQ(edit(21, ""), 7);
    }
}

TEST_F(AttributeForm, CAndUChartsPickTheDefectToChart) {
    draw(JOB_CHART_DATA, CHART_C);
    // On a chart ENTER on a name picks that defect and does not edit it. DOWN from 14 goes to the
    // name below, field 16, which is defect 2.
    EXPECT_EQ(edit(14, "{DOWN}{ENTER}{ESC}"), -27);
    EXPECT_EQ(setup.selected_defect, 2);
    EXPECT_TRUE(reversed(12, 45, 10));
    EXPECT_TRUE(plain(11, 45, 10));

    // Each defect now has two fields, so LEFT goes from 16 to the average at 15 and then to the
    // name at 14, defect 1.
    EXPECT_EQ(edit(16, "{LEFT}{LEFT}{ENTER}{ESC}"), -27);
    EXPECT_EQ(setup.selected_defect, 1);
    EXPECT_TRUE(reversed(11, 45, 10));
    EXPECT_TRUE(plain(12, 45, 10)) << "the mark moved";
    EXPECT_EQ(header.defect_count, 3) << "names cannot be changed here";
    EXPECT_STREQ(header.defects[1].name, "SCRATCH");
}

TEST_F(AttributeForm, CAndUDefectAveragesAndMoves) {
    // DOWN keeps to its column (15 to 17), while RIGHT goes from a name to its average (16 to 17).
    // Going up out of the names leads to LAST at 12, out of the averages to Average at 13. In the
    // case with 9, DOWN stores it in defect 2 and reaches 19, and RIGHT from there passes the last
    // named defect and ends the form.
    const struct {
        int chart_type, field;
        const char* keys;
        int next;
        float c2, u2;  // defect 2's averages afterwards
    } cases[] = {
        {CHART_C, 15, "{DOWN}7.5{ENTER}{ESC}", -27, 7.5f, 0.125f},
        {CHART_U, 16, "{RIGHT}0.3{LEFT}{ESC}", -27, 2.5f, 0.3f},
        {CHART_C, 14, "{LEFT}", 13, 2.5f, 0.125f},    // from the first name to Average
        {CHART_C, 15, "{UP}", 13, 2.5f, 0.125f},
        {CHART_U, 14, "{UP}", 12, 2.5f, 0.125f},
        {CHART_C, 18, "{DOWN}", -81, 2.5f, 0.125f},   // past the named defects
        {CHART_U, 19, "{ENTER}", -81, 2.5f, 0.125f},
        {CHART_C, 17, "9{DOWN}{RIGHT}", -81, 9.0f, 0.125f},
        {CHART_C, 20, "", -81, 2.5f, 0.125f},         // arriving on an unused defect
        {CHART_U, 15, "{PGDN}", -81, 2.5f, 0.125f},
    };
    for (const auto& c : cases) {
        header = sample_header();
        draw(JOB_CHART_DATA, c.chart_type);
        EXPECT_EQ(edit(c.field, c.keys), c.next) << c.keys;
        EXPECT_FLOAT_EQ(header.defects[2].c_bar, c.c2) << c.keys;
        EXPECT_FLOAT_EQ(header.defects[2].u_bar, c.u2) << c.keys;
        // Slot 0 is the combined average that field 13 edits, so this catches a defect's value
        // stored one level too high.
        EXPECT_FLOAT_EQ(header.defects[0].c_bar, 2.5f) << "slot 0 untouched";
        EXPECT_EQ(test::console().bells, 0) << c.keys;
    }
    header = sample_header();
    // The count alone decides which defects can be reached: slots 4 to 10 still carry the blank
    // name. With ten in use the last fields are 32 and 33, and both moves out of them end the
    // form.
    header.defect_count = 10;
    draw(JOB_CHART_DATA, CHART_C);
    EXPECT_EQ(edit(32, "{DOWN}"), -81);
    EXPECT_EQ(edit(33, "{RIGHT}"), -81);
}

// --- the manual scale window --------------------------------------------------------------------

TEST_F(AttributeForm, ManualScaleWindow) {
    g_settings.colours[COL_NOTES] = ColourTriple{14, 1, 11};
    header.scale_upper = 0.5f;
    header.scale_lower = 0.25f;
    draw(JOB_CHART_DATA, CHART_P);
    // Row 11 lies under the window's bottom edge and holds text of the form, so comparing it later
    // shows whether the screen was restored.
    std::string under = text_at(11, 1, 80);
    auto window = std::make_shared<std::vector<std::string>>();
    test::console().on_wait = [window] {
        // Copies the window's seven rows from column 20, so index 0 is row 5 and offset 27 is
        // column 47, where the values start.
        if (window->empty() && text_at(5, 25, 8) == "Mannualy")
            for (int row = 5; row <= 11; ++row) window->push_back(text_at(row, 20, 41));
    };
    // The window has two fields and the cursor wraps between them. 2 goes to the upper bound, UP
    // wraps to the lower for -1.5, and DOWN wraps back to the upper, where 3.25 replaces the 2.
    // F10 saves and closes the window; ESC then ends the form.
    EXPECT_EQ(edit(11, "{F4}2{UP}-1.5{DOWN}3.25{F10}{ESC}"), -27);  // both ways round
    // ASSERT, not EXPECT, because the lines below index into the copy.
    ASSERT_EQ(window->size(), 7u);
    EXPECT_EQ((*window)[0].substr(5, 29), "Mannualy setting chart scale.");
    EXPECT_EQ((*window)[2].substr(2, 18), "Chart upper bound:");
    // The hook copies the window at its first wait, before a key is taken, so the old bounds are
    // what it shows.
    EXPECT_EQ((*window)[2].substr(27, 6), "0.50  ");
    EXPECT_EQ((*window)[3].substr(2, 18), "Chart lower bound:");
    EXPECT_EQ((*window)[3].substr(27, 6), "0.25  ");
    EXPECT_EQ((*window)[6].substr(5, 27), "  F10 to save, Esc to quit.");
    EXPECT_EQ(header.manual_scale, 1);
    EXPECT_FLOAT_EQ(header.scale_upper, 3.25f);
    EXPECT_FLOAT_EQ(header.scale_lower, -1.5f);
    EXPECT_TRUE(reversed(25, 28, 4));
    EXPECT_EQ(text_at(11, 1, 80), under) << "the form is back under the window";

    // F4 while set turns it off at once; the bounds stay.
    EXPECT_EQ(edit(8, "{F4}{ESC}"), -27);
    EXPECT_EQ(header.manual_scale, 0);
    EXPECT_TRUE(plain(25, 28, 4));
    EXPECT_FLOAT_EQ(header.scale_upper, 3.25f);

    // ESC in the window leaves it off and the bounds as they were.
    EXPECT_EQ(edit(12, "{F4}9{ENTER}9{ESC}{ESC}"), -27);
    EXPECT_EQ(header.manual_scale, 0);
    EXPECT_TRUE(plain(25, 28, 4));
    EXPECT_FLOAT_EQ(header.scale_upper, 3.25f);
    EXPECT_FLOAT_EQ(header.scale_lower, -1.5f);
    EXPECT_EQ(test::console().bells, 0);
}

TEST_F(AttributeForm, ManualScaleWindowDrawsInTheNotesColours) {
    g_settings.colours[COL_NOTES] = ColourTriple{14, 1, 11};
    draw(JOB_CHART_DATA, CHART_P);
    auto attrs = std::make_shared<std::vector<int>>();
    auto help = std::make_shared<std::string>();
    auto frame = std::make_shared<std::string>();
    test::console().on_wait = [attrs, help, frame] {
        if (!attrs->empty() || text_at(5, 25, 8) != "Mannualy") return;
        // The order of these cells is the order of the checks below: inside, title bar, value bar,
        // top left corner of the frame.
        for (auto [row, col] : {std::pair{6, 30}, {5, 25}, {7, 47}, {5, 20}})
            attrs->push_back(test::cell_attr(row, col));
        *help = text_at(24, 1, 77);
        *frame = {static_cast<char>(test::cell_char(5, 20)),
                  static_cast<char>(test::cell_char(11, 53))};
    };
    // F10 without typing still goes through the window, which is enough for the hook to take its
    // samples.
    EXPECT_EQ(edit(7, "{F4}{F10}{ESC}"), -27);
    ASSERT_EQ(attrs->size(), 4u);
    // With the triple {14, 1, 11}, text is 14 on 1 and the frame 11 on 1, or 0x1E and 0x1B.
    // Reversing drops the intensity bit of the colour that becomes background: 0x1B turns into
    // 0x31 (11 to 3) and 0x1E into 0x61 (14 to 6).
    EXPECT_EQ((*attrs)[0], 0x1E) << "inside";
    EXPECT_EQ((*attrs)[1], 0x31) << "title bar reversed over the frame";
    EXPECT_EQ((*attrs)[2], 0x61) << "value bar reversed";
    EXPECT_EQ((*attrs)[3], 0x1B) << "frame";
    // Double horizontal, single vertical; the bottom bar's last cells keep the frame.
    EXPECT_EQ(*frame, "\xD5\xCD");
    EXPECT_EQ(*help, help_line_text(8));
}

// --- validation ---------------------------------------------------------------------------------

TEST(AttributeSetupCheck, RulesInOrderWithTheirMessagesAndFields) {
    // Each row starts from the valid sample header, and its change breaks it; result 1 means
    // accepted. Rows with two faults pin the order: a defect's average is reported before a bad
    // range, a LAST beyond the file before a bad p, and p, c and u before np. The field is where
    // the cursor should go, so defect 3 gives 13 + 2 * 3 = 19.
    const struct {
        const char* what;
        int job, first, last;
        void (*change)(AttributesHeader&);
        int result;
        const char* message;
        int field;
    } cases[] = {
        {"interval -1", JOB_ENTER_DATA, 1, 1, [](AttributesHeader& h) { h.interval = -1; }, 0,
         "Minimum interval = 0", 11},
        {"import too", JOB_IMPORT_ASCII, 1, 1, [](AttributesHeader& h) { h.interval = -1; }, 0,
         "Minimum interval = 0", 11},
        {"entering checks nothing else", JOB_ENTER_DATA, 0, 0,
         [](AttributesHeader& h) { h.p_bar = -1; h.defects[2].c_bar = -1; }, 1, "", 0},
        {"interval 0", JOB_ENTER_DATA, 1, 1, [](AttributesHeader& h) { h.interval = 0; }, 1, "", 0},
        {"chart ignores interval", JOB_CHART_DATA, 1, 12,
         [](AttributesHeader& h) { h.interval = -1; }, 1, "", 0},
        {"defect 1 c", JOB_CHART_DATA, 1, 12,
         [](AttributesHeader& h) { h.defects[1].c_bar = -0.001f; }, 0, "Avg c or u < 0", 15},
        {"defect 3 u before range", JOB_PRINT_DATA, 5, 5,
         [](AttributesHeader& h) { h.defects[3].u_bar = -0.5f; }, 0, "Avg c or u < 0", 19},
        {"unused defect", JOB_CHART_DATA, 1, 12,
         [](AttributesHeader& h) { h.defects[4].u_bar = -0.5f; }, 1, "", 0},
        {"first = last", JOB_CHART_DATA, 5, 5, [](AttributesHeader&) {}, 0,
         "Invalid range of groups", 11},
        {"last < first", JOB_PRINT_DATA, 6, 5, [](AttributesHeader&) {}, 0,
         "Invalid range of groups", 11},
        {"first 0", JOB_CHART_DATA, 0, 5, [](AttributesHeader&) {}, 0, "Invalid range of groups",
         11},
        {"1 to 2", JOB_CHART_DATA, 1, 2, [](AttributesHeader&) {}, 1, "", 0},
        {"last 13 of 12", JOB_CHART_DATA, 1, 13, [](AttributesHeader& h) { h.p_bar = -1; }, 0,
         "File contains only 12 groups", 12},
        {"p -0.001", JOB_CHART_DATA, 1, 12, [](AttributesHeader& h) { h.p_bar = -0.001f; }, 0,
         "Average p < 0", 13},
        {"p 0", JOB_CHART_DATA, 1, 12, [](AttributesHeader& h) { h.p_bar = 0; }, 1, "", 0},
        {"p 1", JOB_CHART_DATA, 1, 12, [](AttributesHeader& h) { h.p_bar = 1.0f; }, 1, "", 0},
        {"p 1.0001", JOB_PRINT_DATA, 1, 12,
         [](AttributesHeader& h) { h.p_bar = 1.0001f; h.np_bar = -1; }, 0, "Average p > 1", 13},
        {"c -0.001", JOB_CHART_DATA, 1, 12,
         [](AttributesHeader& h) { h.defects[0].c_bar = -0.001f; h.np_bar = -1; }, 0,
         "Average c < 0", 13},
        {"u -0.001", JOB_CHART_DATA, 1, 12,
         [](AttributesHeader& h) { h.defects[0].u_bar = -0.001f; h.np_bar = -1; }, 0,
         "Average u < 0", 13},
        {"np -0.001", JOB_PRINT_DATA, 1, 12, [](AttributesHeader& h) { h.np_bar = -0.001f; }, 0,
         "Average np < 0", 13},
        {"all zero", JOB_CHART_DATA, 1, 12,
         [](AttributesHeader& h) {
             // The limits are strict, so zero passes for every average; for p the value 1 passes
             // as well.
             h.p_bar = h.np_bar = h.defects[0].c_bar = h.defects[0].u_bar = 0;
             for (int k = 1; k <= 3; ++k) h.defects[k].c_bar = h.defects[k].u_bar = 0;
         },
         1, "", 0},
    };
    for (const auto& c : cases) {
        // These are plain TESTs without the fixture, so each case resets the machine itself, which
        // also starts its bell count at zero.
        test::fresh_machine();
        set_video_mode(3);
        g_settings.screen_type = SCREEN_EGA;
        clear_screen();
        // Text left on the message row tells the two outcomes apart: a passing check must not
        // touch it, a failing one must wipe it.
        cursor_ctl(23, 1, CUR_SET);
        put_string("OLD MESSAGE");
        AttributesHeader header = sample_header();
        c.change(header);
        // A value no rule reports, so a passing check that wrote to the field would be noticed.
        int field = 99;
        EXPECT_EQ(validate_attribute_setup(&field, c.job, c.first, c.last, header), c.result)
            << c.what;
        if (c.result) {
            EXPECT_EQ(field, 99) << c.what;
            EXPECT_EQ(test::console().bells, 0) << c.what;
            EXPECT_EQ(text_at(23, 1, 11), "OLD MESSAGE") << c.what;
            continue;
        }
        EXPECT_EQ(field, c.field) << c.what;
        EXPECT_EQ(test::console().bells, 1) << c.what;
        // The message begins at column 30. The 29 blanks before it prove that the old text is
        // gone, and the extra space compared below proves that nothing follows the message
        // directly.
        std::string expected = std::string(29, ' ') + c.message;
        EXPECT_EQ(test::screen_row(23).substr(0, expected.size() + 1), expected + " ") << c.what;
        EXPECT_EQ(test::cell_attr(23, 30), 0x0C) << c.what;
    }
}

TEST(AttributeSetupCheck, MessageColourFollowsScreenTypeAndBackground) {
    // The message is light red (12) on colour screens, but bright white (15) when the background
    // is red (4) or the screen type is none or black and white. The background goes into the high
    // nibble, so 15 on 4 is 0x4F.
    const struct {
        int screen_type, bg;
        uint8_t attr;
    } cases[] = {
        {SCREEN_EGA, 0, 0x0C},          {SCREEN_CGA_MEDIUM, 1, 0x1C}, {SCREEN_EGA, 4, 0x4F},
        {SCREEN_NONE, 1, 0x1F},         {SCREEN_BW_COMPOSITE, 0, 0x0F},
    };
    for (const auto& c : cases) {
        test::fresh_machine();
        set_video_mode(3);
        g_settings.screen_type = static_cast<int16_t>(c.screen_type);
        g_text_bg = c.bg;
        clear_screen();
        AttributesHeader header = sample_header();
        int field = 0;
        // FIRST equal to LAST is refused, the simplest way to bring up a message. Its 23
        // characters run from column 30 to 52, so the two checks below look at its first and last
        // cells.
        EXPECT_EQ(validate_attribute_setup(&field, JOB_CHART_DATA, 3, 3, header), 0);
        EXPECT_EQ(test::cell_attr(23, 30), c.attr) << c.screen_type << " on " << c.bg;
        EXPECT_EQ(test::cell_attr(23, 52), c.attr);
    }
}

}  // namespace
