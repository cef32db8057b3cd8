// The field editors and the form navigator: what typing stores, which key ends a field, when
// the bell rings, what the field shows, the real field's calculator and the note box editor.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "pc/keyboard.h"
#include "pc/video.h"
#include "shell/settings.h"
#include "support/test_machine.h"
#include "ui/globals.h"
#include "ui/keyboard_input.h"
#include "ui/screen.h"

namespace {

// Plays scripted keys into the field editors, the form navigator and the note box, then checks the
// stored value, the end key, the bells and the screen. The machine is set up first, the keys are
// queued next, and the editor called last reads them. Draining the queue afterwards shows whether
// an editor took too few keys. Where a screen has to be seen while the program waits for a key, a
// hook on that wait records it.
constexpr int END_KEYS[] = {KEY_ENTER, KEY_ESC, KEY_F10, 0};
constexpr int FIELD_ROW = 10, FIELD_COL = 20;

// A cleared screen with a reversed field of `width` cells showing `shown` at the field.
void start_field(int width, const std::string& shown = "") {
    test::fresh_machine();
    set_video_mode(3);
    g_text_fg = 7;
    g_text_bg = 0;
    clear_screen();
    cursor_ctl(FIELD_ROW, FIELD_COL, CUR_SET);
    // shown must not be longer than width: the subtraction is unsigned, so a negative count would
    // wrap to a huge one.
    put_string_colour((shown + std::string(width - shown.size(), ' ')).c_str(), 0, 7);
    // The editors are given no position and work from the cursor, so it has to be back on the
    // first cell.
    cursor_ctl(FIELD_ROW, FIELD_COL, CUR_SET);
}

std::string field_cells(int width) { return test::screen_row(FIELD_ROW).substr(FIELD_COL - 1, width); }

std::string rest_of_keys() {
    std::string rest;
    while (!test::console().keys.empty() || pc::kbd_ready()) rest += static_cast<char>(read_key());
    return rest;
}

TEST(InputLine, TypingReplacesTheFieldAndTheEndKey) {
    struct Case {
        const char* keys;
        const char* text;  // after the call; the field held "OLD"
        int end_key, bells;
        const char* shown;
    };
    // The first character typed clears the old text, but an end key alone keeps it. In the fourth
    // row the first and third backspaces find nothing to delete and ring; in the fifth, F2, TAB
    // and DOWN each ring because they are not end keys here.
    const Case cases[] = {
        {"ABCDEFGH", "ABCDEFGH", KEY_ENTER, 0, "ABCDEFGH"},  // the eighth character ends it
        {"{ESC}", "OLD", KEY_ESC, 0, "OLD     "},
        {"AB{ESC}", "AB", KEY_ESC, 0, "AB      "},
        {"{BKSP}A{BKSP}{BKSP}B c{ENTER}", "B c", KEY_ENTER, 2, "B c     "},
        {"A{F2}{TAB}{DOWN}B{F10}", "AB", KEY_F10, 3, "AB      "},
        {"{ENTER}", "OLD", KEY_ENTER, 0, "OLD     "},
    };
    for (const Case& c : cases) {
        start_field(8, "OLD");
        test::type(c.keys);
        char text[9] = "OLD";
        int end_key = 0;
        input_line(8, text, &end_key, END_KEYS);
        EXPECT_STREQ(text, c.text) << c.keys;
        EXPECT_EQ(end_key, c.end_key) << c.keys;
        EXPECT_EQ(test::console().bells, c.bells) << c.keys;
        EXPECT_EQ(field_cells(8), c.shown) << c.keys;
        EXPECT_EQ(test::cell_attr(FIELD_ROW, FIELD_COL + 7), 0x70) << "the field keeps its colours";
        EXPECT_EQ(rest_of_keys(), "") << c.keys;
    }
}

TEST(InputLine, NoFieldReadsNoKey) {
    start_field(8);
    char text[4] = "abc";
    // 99 is a marker: the call has to overwrite it with 0, which is not an end key.
    int end_key = 99;
    input_line(0, text, &end_key, END_KEYS);
    EXPECT_EQ(end_key, 0);
    EXPECT_STREQ(text, "abc");
}

TEST(InputLong, SignsDigitsAndLength) {
    struct Case {
        int maxlen;
        const char* keys;
        long value;  // the field held 5
        int end_key, bells;
        const char* left_over;
    };
    // The limit is nine digits, or ten characters when a sign comes first: 12345678901 stops after
    // 123456789 and leaves 01 unread. A minus after a digit rings and is dropped. A lone plus
    // counts as input and gives 0, while refused keys leave the 5.
    const Case cases[] = {
        {10, "12345678901", 123456789, KEY_ENTER, 0, "01"},  // unsigned: nine digits
        {10, "-1234567890", -123456789, KEY_ENTER, 0, "0"},  // signed: ten characters
        {20, "+1234567890", 123456789, KEY_ENTER, 0, "0"},   // capped at 10
        {6, "1-2{ENTER}", 12, KEY_ENTER, 1, ""},
        {6, "-7{ENTER}", -7, KEY_ENTER, 0, ""},
        {6, "+{ENTER}", 0, KEY_ENTER, 0, ""},
        {6, "{ESC}", 5, KEY_ESC, 0, ""},
        {6, "A.{BKSP}{F10}", 5, KEY_F10, 3, ""},
        {6, "42{ESC}", 42, KEY_ESC, 0, ""},
    };
    for (const Case& c : cases) {
        start_field(c.maxlen > 10 ? 10 : c.maxlen);
        test::type(c.keys);
        long value = 5;
        int end_key = 0;
        input_long(c.maxlen, &value, &end_key, END_KEYS);
        EXPECT_EQ(value, c.value) << c.keys;
        EXPECT_EQ(end_key, c.end_key) << c.keys;
        EXPECT_EQ(test::console().bells, c.bells) << c.keys;
        EXPECT_EQ(rest_of_keys(), c.left_over) << c.keys;
    }
}

TEST(InputReal, NumbersAndTheCalculator) {
    struct Case {
        const char* keys;
        double start, value;
        int end_key, bells;
        const char* shown;  // the 8 cells of the field afterwards; it showed "87654321"
    };
    // An operator ends one operand and starts the entry of the next. A leading plus adds to the
    // held value (10 and +5 give 15), but a leading minus is a sign: -2.5 over 7 gives -2.5, not
    // 4.5. A calculator result is redrawn right-aligned with at least two decimals, while a plain
    // number stays as typed. Division by zero keeps the left operand.
    const Case cases[] = {
        {"12*3{ENTER}", 0, 36, KEY_ENTER, 0, "   36.00"},
        {"12*{ENTER}", 0, 12, KEY_ENTER, 0, "   12.00"},  // an empty operand leaves the value
        {"+5{ENTER}", 10, 15, KEY_ENTER, 0, "   15.00"},  // on the field's own value
        {"/{ENTER}", 10, 10, KEY_ENTER, 0, "   10.00"},
        {"8/0{ENTER}", 10, 8, KEY_ENTER, 0, "    8.00"},
        {"9-2.5{ENTER}", 7, 6.5, KEY_ENTER, 0, "    6.50"},
        {"1/8{ENTER}", 7, 0.125, KEY_ENTER, 0, "   0.125"},
        {"3*-2{ESC}", 7, -6, KEY_ESC, 0, "   -6.00"},  // the second field's end key
        {"2*3*4{ENTER}", 7, 24, KEY_ENTER, 0, "   24.00"},
        {"-2.5{ENTER}", 7, -2.5, KEY_ENTER, 0, "-2.5    "},
        {"1.2.3{ENTER}", 7, 1.2, KEY_ENTER, 0, "1.2.3   "},
        {"12x{F10}", 7, 12, KEY_F10, 1, "12      "},
        {"{ESC}", 7, 7, KEY_ESC, 0, "87654321"},
    };
    for (const Case& c : cases) {
        // The old text is not the value, so the ESC row can tell an untouched field from one
        // redrawn with 7.
        start_field(8, "87654321");
        test::type(c.keys);
        double value = c.start;
        int end_key = 0;
        input_real(8, &value, &end_key, END_KEYS);
        EXPECT_DOUBLE_EQ(value, c.value) << c.keys;
        EXPECT_EQ(end_key, c.end_key) << c.keys;
        EXPECT_EQ(test::console().bells, c.bells) << c.keys;
        EXPECT_EQ(field_cells(8), c.shown) << c.keys;
        EXPECT_EQ(rest_of_keys(), "") << c.keys;
    }
}

TEST(InputReal, SignOrPointFirstTakesAPlaceOfTheSixteen) {
    struct Case {
        const char* keys;
        double value;
        const char* left_over;
    };
    // The call asks for 30 places but gets 16 at most. A leading sign leaves room for 14 digits,
    // so 567 stays unread. The 16-digit value is below 2 to the 53rd, so a double holds it
    // exactly.
    const Case cases[] = {
        {"-12345678901234567", -12345678901234.0, "567"},  // 15 characters
        {".12345678901234567", .12345678901234, "567"},
        {"12345678901234567", 1234567890123456.0, "7"},  // 16 digits
    };
    for (const Case& c : cases) {
        start_field(16);
        test::type(c.keys);
        double value = 0;
        int end_key = 0;
        input_real(30, &value, &end_key, END_KEYS);
        EXPECT_DOUBLE_EQ(value, c.value) << c.keys;
        EXPECT_EQ(end_key, KEY_ENTER);
        EXPECT_EQ(rest_of_keys(), c.left_over) << c.keys;
    }
}

TEST(ReadKey, AsciiOrMinusTheScanCode) {
    test::fresh_machine();
    test::type("a{F1}{ENTER}{DEL}{PGDN}\xE9");
    EXPECT_EQ(read_key(), 'a');
    EXPECT_EQ(read_key(), KEY_F1);
    EXPECT_EQ(read_key(), KEY_ENTER);
    EXPECT_EQ(read_key(), KEY_DEL);
    EXPECT_EQ(read_key(), KEY_PGDN);
    // A character above 127 has to come back as 233; sign-extended it would be -23 and look like a
    // scan code.
    EXPECT_EQ(read_key(), 0xE9);
}

constexpr int NAV_KEYS[] = {KEY_UP, KEY_DOWN, KEY_RIGHT, KEY_HOME, KEY_END, KEY_LEFT,
                            KEY_ENTER, KEY_F10, KEY_F1, KEY_F9, 0};
// Moves pair with NAV_KEYS by position, so both lists must change together. The two 0 entries
// belong to F1 and F9, which stay on the current field.
constexpr int NAV_MOVES[] = {-1, 1, 2, 9, -10, -9, -13, -68, 0, 0};

TEST(NavigateKey, MovesWrapAndCommands) {
    struct Case {
        int key, current;
        const char* typed;
        int result, bells;
    };
    // With five fields, 4 + 2 runs past the end and gives field 1; a move before the start gives
    // field 5, however far: 3 - 9 is -6 and still gives 5. A move above 5, or of -10 or below, is
    // returned unchanged. Key 0 makes the navigator read the keyboard, where unlisted keys ring.
    const Case cases[] = {
        {KEY_UP, 1, "", 5, 0},     {KEY_DOWN, 5, "", 1, 0},   {KEY_DOWN, 2, "", 3, 0},
        {KEY_UP, 3, "", 2, 0},     {KEY_RIGHT, 4, "", 1, 0},  {KEY_RIGHT, 3, "", 5, 0},
        {KEY_HOME, 3, "", 9, 0},   // a move above max is a command
        {KEY_END, 3, "", -10, 0},  {KEY_LEFT, 3, "", 5, 0},   // -9 is still a move
        {KEY_ENTER, 2, "", -13, 0}, {KEY_F10, 2, "", -68, 0},
        {'x', 2, "", 'x', 0},      // a key from the caller that is not listed comes back
        {0, 2, "x{PGUP}{DOWN}", 3, 2},
        {0, 4, "{ENTER}", -13, 0},
    };
    for (const Case& c : cases) {
        test::fresh_machine();
        test::type(c.typed);
        EXPECT_EQ(navigate_key(c.key, c.current, 5, 12, NAV_KEYS, NAV_MOVES), c.result)
            << c.key << " " << c.typed;
        EXPECT_EQ(test::console().bells, c.bells) << c.key << " " << c.typed;
        EXPECT_EQ(rest_of_keys(), "");
    }
}

// What a wait hook saw. The hook captures it by shared_ptr, so it lives as long as the hook stored
// in the console, even after the test body ends.
struct Seen {
    std::string row23;
    std::string screen;
};

TEST(NavigateKey, F1ShowsTheHelpTopicAndStaysOnTheField) {
    test::fresh_machine();
    set_video_mode(3);
    clear_screen();
    g_help_file = nullptr;  // the help viewer reports that it has no file, and waits for a key
    auto seen = std::make_shared<Seen>();
    test::console().on_wait = [seen] {
        if (seen->row23.empty()) seen->row23 = test::screen_row(23);
    };
    test::type("x");
    EXPECT_EQ(navigate_key(KEY_F1, 3, 5, 12, NAV_KEYS, NAV_MOVES), 3);
    EXPECT_NE(seen->row23.find("Can't find or open Help File."), std::string::npos) << seen->row23;
}

TEST(NavigateKey, F9ShowsTheDataFileListAndStaysOnTheField) {
    char dir[] = "/tmp/vdk_nav_XXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    test::fresh_machine();
    set_video_mode(3);
    clear_screen();
    g_settings.colours[COL_DIRECTORY] = ColourTriple{15, 1, 14};
    std::snprintf(g_settings.data_path, sizeof g_settings.data_path, "%s", dir);
    auto seen = std::make_shared<Seen>();
    // Two keys are queued, so the wait for F9 is skipped. Once only x is left, the list is on the
    // screen and its 25 rows are copied, once.
    test::console().on_wait = [seen] {
        if (!seen->screen.empty() || test::console().keys.size() > 1) return;
        for (int row = 1; row <= 25; ++row) seen->screen += test::screen_row(row);
    };
    cursor_ctl(5, 10, CUR_SET);
    test::type("{F9}x");
    EXPECT_EQ(navigate_key(0, 2, 5, 12, NAV_KEYS, NAV_MOVES), 2) << "F9 read here";
    EXPECT_NE(seen->screen.find("No SPC files"), std::string::npos) << seen->screen;
    EXPECT_EQ(cursor_ctl(0, 0, CUR_ROW), 5);
    EXPECT_EQ(cursor_ctl(0, 0, CUR_COL), 10);
    rmdir(dir);
}

// A note box: the inside of rows 5-8, columns 10-15 is 2 rows of 4 cells. ENTER is one of the
// editor's own keys there.
constexpr int BOX_END_KEYS[] = {KEY_ESC, KEY_F10, 0};

// Draws the starting text itself and last places the cursor on row 7, so the editor has to find
// the first cell, row 6 column 11, on its own. The text runs from row to row with no separator:
// buffer[4] is the first cell of row 7.
class TextBox : public ::testing::Test {
protected:
    Window win{};
    char buffer[9] = "abcdefgh";
    void SetUp() override {
        test::fresh_machine();
        set_video_mode(3);
        clear_screen();
        win.top = 5;
        win.left = 10;
        win.bottom = 8;
        win.right = 15;
        cursor_ctl(6, 11, CUR_SET);
        put_string("abcd");
        cursor_ctl(7, 11, CUR_SET);
        put_string("efgh");
    }
    std::string shown() { return test::screen_row(6).substr(10, 4) + test::screen_row(7).substr(10, 4); }
};

TEST_F(TextBox, KeysMoveWriteAndDelete) {
    struct Case {
        const char* keys;
        const char* text;
        int row, col, bells;
    };
    // Typing overwrites and runs on into the next row, so 12345 ends on the second cell of row 7.
    // DEL and BKSP close up one row only: abcd without b becomes acd and a blank, and efgh stays.
    // Moves off the top, the first cell or the last row ring.
    const Case cases[] = {
        {"{END}Z{ESC}", "abcdefgZ", 6, 11, 0},  // after the last cell, the first
        {"12345{ESC}", "12345fgh", 7, 12, 0},
        {"{UP}{LEFT}{DOWN}{DOWN}{ESC}", "abcdefgh", 7, 11, 3},
        {"{DOWN}{LEFT}{ESC}", "abcdefgh", 6, 14, 0},  // back to the end of the row above
        {"{END}{RIGHT}{ESC}", "abcdefgh", 6, 11, 0},
        {"{RIGHT}{RIGHT}{RIGHT}{RIGHT}{HOME}{ESC}", "abcdefgh", 6, 11, 0},
        {"{RIGHT}{DEL}{ESC}", "acd efgh", 6, 12, 0},
        {"{DOWN}{RIGHT}{RIGHT}{BKSP}{F10}", "abcdegh ", 7, 12, 0},
        {"{RIGHT}{ENTER}{ENTER}{ESC}", "abcdefgh", 7, 11, 1},
        {"{F2}\x01{ESC}", "abcdefgh", 6, 11, 2},
    };
    for (const Case& c : cases) {
        // gtest runs SetUp once per test, so the loop repeats it to redraw the box. It does not
        // touch buffer, which is restored separately.
        SetUp();
        std::memcpy(buffer, "abcdefgh", 9);
        test::type(c.keys);
        int end_key = 0;
        edit_text_box(win, buffer, &end_key, BOX_END_KEYS);
        EXPECT_EQ(std::string(buffer, 8), c.text) << c.keys;
        EXPECT_EQ(shown(), c.text) << c.keys;
        EXPECT_EQ(cursor_ctl(0, 0, CUR_ROW), c.row) << c.keys;
        EXPECT_EQ(cursor_ctl(0, 0, CUR_COL), c.col) << c.keys;
        EXPECT_EQ(test::console().bells, c.bells) << c.keys;
        EXPECT_EQ(test::cell_char(6, 10), ' ') << "nothing is written outside the box";
        EXPECT_EQ(test::cell_char(6, 15), ' ');
    }
}

// A box whose last cells are not kept: the editor never reaches them.
TEST_F(TextBox, ALimitedBoxStopsBeforeItsLastCells) {
    struct Case {
        const char* keys;
        const char* text;
        int row, col, bells;
    };
    // Six cells are kept, so the last is row 7, column 12. DOWN from column 14 stops there instead
    // of landing past it. DEL on e moves f left and blanks the sixth cell, while g and h stay.
    const Case cases[] = {
        {"{END}Z{ESC}", "abcdeZgh", 6, 11, 0},  // the last cell kept, then the first
        {"{RIGHT}{RIGHT}{RIGHT}{DOWN}{ESC}", "abcdefgh", 7, 12, 0},  // down to the last kept
        {"{DOWN}{DOWN}{ENTER}{ESC}", "abcdefgh", 7, 11, 2},
        {"{DOWN}{DEL}{ESC}", "abcdf gh", 7, 11, 0},  // the row closes up to the last kept cell
    };
    for (const Case& c : cases) {
        SetUp();
        std::memcpy(buffer, "abcdefgh", 9);
        test::type(c.keys);
        int end_key = 0;
        edit_text_box(win, buffer, &end_key, BOX_END_KEYS, 6);
        EXPECT_EQ(std::string(buffer, 8), c.text) << c.keys;
        EXPECT_EQ(shown(), c.text) << c.keys;
        EXPECT_EQ(cursor_ctl(0, 0, CUR_ROW), c.row) << c.keys;
        EXPECT_EQ(cursor_ctl(0, 0, CUR_COL), c.col) << c.keys;
        EXPECT_EQ(test::console().bells, c.bells) << c.keys;
    }
}

TEST(ShowTextBox, FillsEveryInsideCellInRowOrder) {
    test::fresh_machine();
    set_video_mode(3);
    clear_screen();
    // Edges at rows 3 and 6 and columns 5 and 10 leave room for eight of the thirteen characters.
    // The edge cells stay blank: no frame is drawn, although BOX_SINGLE is set.
    const Window win{3, 5, 6, 10, 7, 0, -1, 7, 0, BOX_SINGLE};
    show_text_box(win, "abcdEFGHijkl+");
    EXPECT_EQ(test::screen_row(4).substr(4, 6), " abcd ");
    EXPECT_EQ(test::screen_row(5).substr(4, 6), " EFGH ");
    EXPECT_EQ(test::screen_row(3).substr(4, 6), "      ");
    EXPECT_EQ(test::screen_row(6).substr(4, 6), "      ");
}

TEST_F(TextBox, DeleteRedrawsWithTheHalfCursor) {
    test::type("{DEL}{ESC}");
    int end_key = 0;
    edit_text_box(win, buffer, &end_key, BOX_END_KEYS);
    EXPECT_EQ(end_key, KEY_ESC);
    // The shape is read after the call, so it is the one the editor leaves behind.
    int start = 0, end = 0;
    pc::video_get_cursor_shape(start, end);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(end, 6);
}

}  // namespace
