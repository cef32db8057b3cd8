// The bytes the terminal console sends from one screen to the next, for the strings of an
// xterm (back colour erase, ech) and of tmux (neither): only changed cells, colours and
// attributes only where they change, erases only where they leave the colours wanted, the
// wrap at the right margin, the line-drawing set, and a screen nobody knows.

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "console/cell_difference.h"

namespace {

using console::TermCaps;
using console::TermCell;
using console::TermPen;
using console::TermScreen;

// Holds the strings the terminals here have in common and leaves sgr0, smacs, rmacs, ech and bce
// at their defaults. The builders below start from it and set their own, so a change here alters
// the expected bytes of nearly every case.
TermCaps ansi_caps() {
    TermCaps caps;
    // The %i makes the parameters count from 1, while the tests count rows and columns from 0: row
    // 1, column 3 goes out as "\x1b[2;4H".
    caps.cup = "\x1b[%i%p1%d;%p2%dH";
    caps.hpa = "\x1b[%i%p1%dG";
    caps.cuf = "\x1b[%p1%dC";
    caps.op = "\x1b[39;49m";
    // Three ranges of colour number: below 8 gives 30 + n, 8 to 15 gives 90 + (n - 8), and
    // anything higher the 256-colour form. Red, 1, becomes 31 and bright white, 15, becomes 97.
    // The next string does the same for backgrounds from 40 and 100.
    caps.setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
    caps.setab = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
    caps.bold = "\x1b[1m";
    caps.blink = "\x1b[5m";
    caps.rev = "\x1b[7m";
    caps.smul = "\x1b[4m";
    caps.el = "\x1b[K";
    caps.clear = "\x1b[H\x1b[J";
    caps.auto_margins = true;
    return caps;
}

TermCaps xterm_caps() {
    TermCaps caps = ansi_caps();
    caps.sgr0 = "\x1b(B\x1b[m";
    caps.smacs = "\x1b(0";
    caps.rmacs = "\x1b(B";
    caps.ech = "\x1b[%p1%dX";
    // With back colour erase, cleared cells take the pen's background, so blanks on blue may go
    // out as a bare "\x1b[K". Without it the same row costs eight spaces.
    caps.bce = true;
    return caps;
}

TermCaps tmux_caps() {
    TermCaps caps = ansi_caps();
    caps.sgr0 = "\x1b[m\x0f";
    caps.smacs = "\x0e";
    caps.rmacs = "\x0f";
    return caps;
}

// Differs from tmux_caps only in the margin flag, so the extra "\x1b[2;1H" between two full rows
// can come from nothing else.
TermCaps no_margins_caps() {
    TermCaps caps = tmux_caps();
    caps.auto_margins = false;
    return caps;
}

// A terminal of the old colour strings, which number the colours in the PC's order, and of
// automatic margins that scroll at once when the last cell is written.
TermCaps old_caps() {
    // setaf and setab have to be emptied, as setf and setb are what this terminal is to be driven
    // by. Style 'r' is colour 1, yet the bytes expected are "\x1b[34m", because red is 4 in the
    // PC's order.
    TermCaps caps = tmux_caps();
    caps.setaf.clear();
    caps.setab.clear();
    caps.setf = "\x1b[3%p1%dm";
    caps.setb = "\x1b[4%p1%dm";
    caps.last_cell_scrolls = true;
    return caps;
}

// Screens of 2 rows: the characters, and a letter a cell for its style.
struct Style {
    char letter;
    int fg, bg;
    uint8_t attrs;
    bool acs;
};
// Colours are numbered in the ANSI order, where 1 is red and 4 is blue, and -1 stands for the
// terminal's default. Keep 'w' first, since style_of falls back on the first entry.
constexpr Style STYLES[] = {
    {'w', 7, 4, 0, false},                      // grey on blue
    {'r', 1, 4, 0, false},                      // red on blue
    {'W', 15, 4, 0, false},                     // bright white on blue (16 colours)
    {'b', 7, 4, console::CELL_BOLD, false},     // bold grey on blue (8 colours)
    {'k', 7, 0, 0, false},                      // grey on black
    {'d', -1, -1, 0, false},                    // the terminal's own colours
    {'q', 7, 4, 0, true},                       // line drawing, grey on blue
};

// An unknown letter fails the test but does not stop it, so a valid style still has to be
// returned.
Style style_of(char letter) {
    for (const Style& s : STYLES)
        if (s.letter == letter) return s;
    ADD_FAILURE() << "no style " << letter;
    return STYLES[0];
}

constexpr int ROWS = 2;

// The first row alone gives the width. The other row and both style strings must be at least as
// long, because cells() indexes them all up to this column without a check.
int cols_of(const char* const text[ROWS]) {
    return static_cast<int>(std::strlen(text[0]));
}

// Lays the cells out row by row, the order a screen's cells are compared in: at 8 columns, row 1,
// column 3 is index 11.
std::vector<TermCell> cells(const char* const text[ROWS], const char* const styles[ROWS]) {
    std::vector<TermCell> out;
    for (int row = 0; row < ROWS; ++row)
        for (int col = 0; col < cols_of(text); ++col) {
            const Style s = style_of(styles[row][col]);
            out.push_back(console::term_cell(std::string(1, text[row][col]), s.fg, s.bg, s.attrs, s.acs));
        }
    return out;
}

// One screen change: what the terminal shows, its pen and cursor, then the screen and cursor
// wanted and the exact bytes in between. Rows and columns count from 0.
struct DiffCase {
    const char* name;
    TermCaps (*caps)();
    const char* shown[ROWS];
    const char* shown_styles[ROWS];
    char pen;  // the style the terminal's pen is in
    int cursor_row, cursor_col;
    const char* wanted[ROWS];
    const char* wanted_styles[ROWS];
    int want_cursor_row, want_cursor_col;  // -1: anywhere
    const char* bytes;
};

// Many of the expected bytes turn on which way is shorter. Twelve blanks go as "\x1b[12X" and
// "\x1b[13G", 10 bytes against 12 spaces; seven blanks would need 8 bytes that way, so spaces win.
// Likewise rewriting one unchanged B costs 1 byte where a jump costs 4.
const DiffCase DIFF_CASES[] = {
    {"unchanged screen sends nothing", xterm_caps,
     {"PISTON  ", "        "}, {"wwwwwwww", "wwwwwwww"}, 'w', 0, 0,
     {"PISTON  ", "        "}, {"wwwwwwww", "wwwwwwww"}, -1, -1, ""},
    {"one cell: cursor and character, no attributes", tmux_caps,
     {"PISTON  ", "        "}, {"wwwwwwww", "wwwwwwww"}, 'w', 0, 0,
     {"PISTON  ", "   A    "}, {"wwwwwwww", "wwwwwwww"}, -1, -1, "\x1b[2;4HA"},
    {"a typed character where the cursor is, the cursor moving on by itself", tmux_caps,
     {"AB      ", "        "}, {"wwwwwwww", "wwwwwwww"}, 'w', 0, 2,
     {"ABC     ", "        "}, {"wwwwwwww", "wwwwwwww"}, 0, 3, "C"},
    {"a colour set once for a run, and only the one that changes", tmux_caps,
     {"........", "        "}, {"wwwwwwww", "wwwwwwww"}, 'w', 0, 0,
     {"..RED...", "        "}, {"wwrrrwww", "wwwwwwww"}, -1, -1, "..\x1b[31mRED"},
    {"an attribute goes off only through sgr0, the colours set again", xterm_caps,
     {"AB      ", "        "}, {"bbwwwwww", "wwwwwwww"}, 'b', 0, 2,
     {"ABC     ", "        "}, {"bbwwwwww", "wwwwwwww"}, -1, -1, "\x1b(B\x1b[m\x1b[37m\x1b[44mC"},
    {"bright white as the bright colour number", tmux_caps,
     {"        ", "        "}, {"wwwwwwww", "wwwwwwww"}, 'w', 0, 0,
     {"X       ", "        "}, {"Wwwwwwww", "wwwwwwww"}, -1, -1, "\x1b[97mX"},
    {"a short gap of unchanged cells is written again rather than jumped", tmux_caps,
     {"ABCDEFGH", "        "}, {"wwwwwwww", "wwwwwwww"}, 'w', 0, 0,
     {"XBY     ", "        "}, {"wwwwwwww", "wwwwwwww"}, -1, -1, "XBY     "},
    {"blanks on blue: the erase of a terminal with bce", xterm_caps,
     {"ABCDEFGH", "        "}, {"wwwwwwww", "wwwwwwww"}, 'w', 0, 0,
     {"        ", "        "}, {"wwwwwwww", "wwwwwwww"}, -1, -1, "\x1b[K"},
    {"blanks on blue: spaces where an erase would not be blue", tmux_caps,
     {"ABCDEFGH", "        "}, {"wwwwwwww", "wwwwwwww"}, 'w', 0, 0,
     {"        ", "        "}, {"wwwwwwww", "wwwwwwww"}, 0, 0, "        \x1b[1;1H"},
    {"blanks of the terminal's own colours: erased everywhere", tmux_caps,
     {"ABCDEFGH", "        "}, {"wwwwwwww", "wwwwwwww"}, 'w', 0, 0,
     {"        ", "        "}, {"dddddddd", "wwwwwwww"}, -1, -1, "\x1b[39;49m\x1b[K"},
    {"a long run of blanks within a row: ech, then on past the erased cells", xterm_caps,
     {"ABCDEFGHIJKLMNOP", "                "}, {"kkkkkkkkkkkkkkkk", "wwwwwwwwwwwwwwww"}, 'k', 0, 0,
     {"            Z   ", "                "}, {"kkkkkkkkkkkkkkkk", "wwwwwwwwwwwwwwww"}, -1, -1,
     "\x1b[12X\x1b[13GZ   "},
    {"a short run of blanks: spaces, cheaper than ech and a move", xterm_caps,
     {"ABCDEFGH", "        "}, {"kkkkkkkk", "wwwwwwww"}, 'k', 0, 0,
     {"       Z", "        "}, {"kkkkkkkk", "wwwwwwww"}, -1, -1, "       Z"},
    {"a row written to its end goes on at the next row by itself", tmux_caps,
     {"........", "........"}, {"wwwwwwww", "wwwwwwww"}, 'w', 0, 0,
     {"ABCDEFGH", "IJKLMNOP"}, {"wwwwwwww", "wwwwwwww"}, -1, -1, "ABCDEFGHIJKLMNOP"},
    {"without automatic margins the next row is addressed", no_margins_caps,
     {"........", "........"}, {"wwwwwwww", "wwwwwwww"}, 'w', 0, 0,
     {"ABCDEFGH", "IJKLMNOP"}, {"wwwwwwww", "wwwwwwww"}, -1, -1, "ABCDEFGH\x1b[2;1HIJKLMNOP"},
    {"past the margin the cursor is addressed outright", tmux_caps,
     {"........", "        "}, {"wwwwwwww", "wwwwwwww"}, 'w', 0, 0,
     {".......X", "        "}, {"wwwwwwww", "wwwwwwww"}, 0, 6, "\x1b[8GX\x1b[1;7H"},
    {"line drawing in and out of the terminal's set", xterm_caps,
     {"        ", "        "}, {"wwwwwwww", "wwwwwwww"}, 'w', 0, 0,
     {"lqk A   ", "        "}, {"qqqwwwww", "wwwwwwww"}, -1, -1, "\x1b(0lqk\x1b[5G\x1b(BA"},
    {"the old colour strings in the PC's order", old_caps,
     {"        ", "        "}, {"wwwwwwww", "wwwwwwww"}, 'w', 0, 0,
     {"R       ", "        "}, {"rwwwwwww", "wwwwwwww"}, -1, -1, "\x1b[34mR"},
    {"the last cell is left alone where writing it would scroll", old_caps,
     {"        ", "        "}, {"wwwwwwww", "wwwwwwww"}, 'w', 0, 0,
     {"        ", "      XY"}, {"wwwwwwww", "wwwwwwww"}, -1, -1, "\x1b[2;7HX"},
};

// GoogleTest finds this by argument lookup and prints the case's name on a failure, rather than a
// dump of the struct's bytes.
void PrintTo(const DiffCase& c, std::ostream* os) {
    *os << c.name;
}

class CellDifference : public ::testing::TestWithParam<DiffCase> {};

TEST_P(CellDifference, SendsTheDifference) {
    const DiffCase& c = GetParam();
    TermScreen screen;
    // Must come before the cells, pen and cursor are filled in: a forgotten screen is addressed,
    // reset and written whole, which would swamp the small differences these cases look for.
    screen.forget(ROWS, cols_of(c.shown));
    screen.cells = cells(c.shown, c.shown_styles);
    const Style pen = style_of(c.pen);
    screen.pen = TermPen{true, static_cast<int8_t>(pen.fg), static_cast<int8_t>(pen.bg), pen.attrs, pen.acs};
    screen.cursor_row = c.cursor_row;
    screen.cursor_col = c.cursor_col;
    const std::vector<TermCell> wanted = cells(c.wanted, c.wanted_styles);
    const TermCaps caps = c.caps();

    // The call also brings the screen up to date, which the repeat below relies on. Where the last
    // cell is left alone, its Y never goes out, and the repeat must still stay silent rather than
    // try it again.
    EXPECT_EQ(console::cell_difference(screen, wanted, c.want_cursor_row, c.want_cursor_col, caps), c.bytes);
    // What the bytes leave is what was wanted, so the same screen once more costs nothing.
    EXPECT_EQ(console::cell_difference(screen, wanted, c.want_cursor_row, c.want_cursor_col, caps), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, CellDifference, ::testing::ValuesIn(DIFF_CASES),
                         [](const ::testing::TestParamInfo<DiffCase>& param) {
                             // Test names may hold only letters, digits and underscores, and must
                             // be unique. "one cell: cursor" becomes "one_cell__cursor", so two
                             // case names must differ in more than punctuation.
                             std::string name;
                             for (const char* p = param.param.name; *p != '\0'; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// Nothing is known of the screen, so the cursor is addressed and the pen reset first, and even
// blanks are sent. The twelve spaces are six ending row 0 and six starting row 1, joined by the
// automatic margin. From red to grey only the foreground is sent, as the blue stays.
TEST(CellDifferenceScreen, UnknownScreenIsWrittenWholeFromAClearPen) {
    const char* text[ROWS] = {"AB      ", "      CD"};
    const char* styles[ROWS] = {"rrwwwwww", "wwwwwwww"};
    TermScreen screen;
    screen.forget(ROWS, cols_of(text));
    const std::string bytes = console::cell_difference(screen, cells(text, styles), -1, -1, tmux_caps());
    EXPECT_EQ(bytes, "\x1b[1;1H\x1b[m\x0f\x1b[31m\x1b[44mAB\x1b[37m            CD");
}

TEST(CellDifferenceScreen, ClearLeavesTheTerminalsOwnBlanks) {
    const char* text[ROWS] = {"AB      ", "        "};
    const char* styles[ROWS] = {"wwwwwwww", "dddddddd"};
    TermScreen screen;
    screen.forget(ROWS, cols_of(text));
    // A pen with bold, colours and line drawing all on, so that the clear has something of each to
    // undo.
    screen.pen = TermPen{true, 1, 4, console::CELL_BOLD, true};
    // The reset and the default colours go before the erase, so that the blanks it leaves are in
    // the terminal's own colours. It also homes the cursor, which is why the difference that
    // follows starts with colours and no move.
    EXPECT_EQ(console::clear_screen(screen, tmux_caps()), "\x1b[m\x0f\x1b[39;49m\x1b[H\x1b[J");
    // The second row is the clear's already; the first is written on blue.
    EXPECT_EQ(console::cell_difference(screen, cells(text, styles), -1, -1, tmux_caps()),
              "\x1b[37m\x1b[44mAB      ");
}

}  // namespace
