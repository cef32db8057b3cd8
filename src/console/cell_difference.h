// The bytes that bring a terminal from the cells it shows to the cells wanted: only the cells
// that differ, attributes set only where they change, erases only where they keep the colours
// right. Pure: the terminal's strings come in as data, so that no terminal is needed to test it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace console {

enum : uint8_t { CELL_BOLD = 1, CELL_BLINK = 2, CELL_UNDERLINE = 4, CELL_REVERSE = 8 };
constexpr int8_t DEFAULT_COLOUR = -1;  // the terminal's own colour (as after sgr0 or an erase)

// One character cell as the terminal shows it. `length` 0: not known (never equal to a cell).
struct TermCell {
    std::array<char, 4> text{' ', 0, 0, 0};  // the character in the terminal's encoding
    uint8_t length = 1;
    bool acs = false;  // `text` is a character of the line-drawing set
    int8_t fg = DEFAULT_COLOUR, bg = DEFAULT_COLOUR;  // ANSI colour numbers
    uint8_t attrs = 0;  // CELL_* bits

    bool operator==(const TermCell&) const = default;
};

// A cell of `bytes` (at most 4; longer is shown as '?').
TermCell term_cell(std::string_view bytes, int fg, int bg, uint8_t attrs, bool acs = false);

// The strings of the terminal description the difference is written with; an empty string is a
// capability the terminal does not have. The parameterised ones are in terminfo's own notation.
struct TermCaps {
    std::string cup, hpa, cuf;                 // cursor to row and column, to column, right by n
    std::string sgr0, op, setaf, setab, setf, setb;
    std::string bold, blink, rev, smul, smacs, rmacs;
    std::string el, ech, clear;
    bool bce = false;               // erases fill with the current background colour
    bool auto_margins = false;      // a character written in the last column wraps the next
    bool last_cell_scrolls = false; // auto margins without the delayed wrap
};

// The terminal's current attributes; `known` false until the console has set them.
struct TermPen {
    bool known = false;
    int8_t fg = DEFAULT_COLOUR, bg = DEFAULT_COLOUR;
    uint8_t attrs = 0;
    bool acs = false;
};

// What the terminal shows, as far as the console knows it.
struct TermScreen {
    int rows = 0, cols = 0;
    std::vector<TermCell> cells;  // rows x cols
    TermPen pen;
    // -1: not known; cursor_col == cols: past the right margin, the next character going to
    // the start of the next row.
    int cursor_row = -1, cursor_col = -1;

    // Nothing known (after someone else drew, or a resize).
    void forget(int new_rows, int new_cols);
};

// Brings `shown` to `wanted` (shown.rows x shown.cols cells) and, where `cursor_row` is not -1,
// leaves the cursor there; returns the bytes, and `shown` then holds what they leave.
std::string cell_difference(TermScreen& shown, const std::vector<TermCell>& wanted, int cursor_row,
                            int cursor_col, const TermCaps& caps);

// The cursor to (row, col).
std::string cursor_to(TermScreen& shown, int row, int col, const TermCaps& caps);

// Attributes and colours back to the terminal's own (for whoever writes next).
std::string normal_pen(TermScreen& shown, const TermCaps& caps);

// Clears the whole screen to the terminal's own colours.
std::string clear_screen(TermScreen& shown, const TermCaps& caps);

}  // namespace console
