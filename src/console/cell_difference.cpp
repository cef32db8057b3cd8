// The cell difference: walks the rows, skips cells that already look as wanted, and writes the
// others with the fewest cursor moves and attribute changes it can see, erasing runs of blanks
// where the terminal fills them with the colour wanted.

#include "console/cell_difference.h"

#include "console/terminal_style.h"

#define NCURSES_NOMACROS
#include <curses.h>

#include <algorithm>
#include <cassert>

namespace console {
namespace {

// Attributes a blank cell shows: an underline, or the foreground through reverse.
constexpr uint8_t SHOWN_ON_BLANK = CELL_UNDERLINE | CELL_REVERSE;
constexpr uint8_t ALL_ATTRS = CELL_BOLD | CELL_BLINK | CELL_UNDERLINE | CELL_REVERSE;
// An erase is worth its cursor move back only for a run of at least this many changed blanks
// beyond the erase's own length.
constexpr int ERASE_RUN_MARGIN = 4;

bool is_blank(const TermCell& cell) {
    return cell.length == 1 && cell.text[0] == ' ' && !cell.acs && (cell.attrs & SHOWN_ON_BLANK) == 0;
}

// An erase leaves blanks of the terminal's own foreground and no attributes.
TermCell erased_cell(int8_t bg) {
    return term_cell(" ", DEFAULT_COLOUR, bg, 0);
}

// The terminal shows what is wanted: the same cell, or an erased blank where a blank on that
// background is wanted (the foreground of a blank is not seen). Blanks written as spaces take
// their foreground all the same, so that a screen drawn twice is the same screen both times.
bool looks_same(const TermCell& shown, const TermCell& wanted) {
    if (shown.length == 0) return false;
    return shown == wanted || (is_blank(wanted) && shown == erased_cell(wanted.bg));
}

// A capability without its padding ($<5>): no terminal the console drives needs the delays.
std::string without_padding(std::string_view cap) {
    std::string out;
    for (std::size_t i = 0; i < cap.size(); ++i) {
        if (cap[i] == '$' && i + 1 < cap.size() && cap[i + 1] == '<') {
            const std::size_t end = cap.find('>', i);
            if (end != std::string_view::npos) {
                i = end;
                continue;
            }
        }
        out += cap[i];
    }
    return out;
}

std::string format(const std::string& cap, int a, int b = 0) {
    if (cap.empty()) return {};
    const char* text = tiparm(cap.c_str(), a, b);
    return text != nullptr ? without_padding(text) : "";
}

struct AttrString {
    uint8_t attr;
    std::string TermCaps::*cap;
};
constexpr AttrString ATTR_STRINGS[] = {
    {CELL_BOLD, &TermCaps::bold},
    {CELL_BLINK, &TermCaps::blink},
    {CELL_UNDERLINE, &TermCaps::smul},
    {CELL_REVERSE, &TermCaps::rev},
};

// What the pen must be for a write: the attributes in `care` as in `attrs`, the foreground only
// where it matters, the line-drawing set on (1), off (0) or either (-1).
struct PenNeed {
    int8_t fg = DEFAULT_COLOUR;
    bool fg_matters = true;
    int8_t bg = DEFAULT_COLOUR;
    uint8_t attrs = 0;
    uint8_t care = ALL_ATTRS;
    int acs = 0;
};

PenNeed need_for(const TermCell& cell) {
    return {cell.fg, true, cell.bg, cell.attrs, ALL_ATTRS, cell.acs ? 1 : 0};
}

// An erase leaves blanks of the pen's background (with bce) or of the terminal's own colour.
PenNeed need_for_erase(int8_t bg) {
    return {DEFAULT_COLOUR, false, bg, 0, SHOWN_ON_BLANK, -1};
}

class Writer {
public:
    Writer(TermScreen& shown, const TermCaps& caps) : shown_(shown), caps_(caps) {}

    std::string bytes;

    void emit(std::string_view cap) { bytes += without_padding(cap); }

    // Writes `cell` at (row, col).
    void put(int row, int col, const TermCell& cell) {
        const bool last_cell = row == shown_.rows - 1 && col == shown_.cols - 1;
        if (last_cell && caps_.last_cell_scrolls) return;
        // A character written after the right margin goes to the start of the next row.
        const bool wraps_here = shown_.cursor_col == shown_.cols && shown_.cursor_row + 1 == row && col == 0;
        if (!wraps_here) go_to(row, col);
        set_pen(need_for(cell));
        bytes.append(cell.text.data(), cell.length);
        shown_.cells[index(row, col)] = cell;
        shown_.cursor_row = row;
        if (col + 1 < shown_.cols || caps_.auto_margins) {
            shown_.cursor_col = col + 1;
        } else {
            shown_.cursor_row = shown_.cursor_col = -1;
        }
    }

    // Erases from (row, col) to the end of the row when the wanted cells there are blanks of one
    // background the erase gives, and enough of them change to be worth it.
    bool erase_to_end(int row, int col, const std::vector<TermCell>& wanted) {
        if (caps_.el.empty()) return false;
        const int n = blank_run(row, col, wanted);
        if (col + n != shown_.cols || changed(row, col, n, wanted) <= static_cast<int>(caps_.el.size())) return false;
        erase(row, col, n, wanted[index(row, col)].bg, without_padding(caps_.el));
        return true;
    }

    // Erases a run of blanks within the row; returns its length, 0 when not worth it.
    int erase_run(int row, int col, const std::vector<TermCell>& wanted) {
        if (caps_.ech.empty()) return 0;
        const int n = blank_run(row, col, wanted);
        if (n == 0) return 0;
        const std::string erase_n = format(caps_.ech, n);
        if (changed(row, col, n, wanted) <= static_cast<int>(erase_n.size()) + ERASE_RUN_MARGIN) return 0;
        erase(row, col, n, wanted[index(row, col)].bg, erase_n);
        return n;
    }

    void go_to(int row, int col) {
        if (shown_.cursor_row == row && shown_.cursor_col == col) return;
        std::string best = format(caps_.cup, row, col);
        // At the margin terminals differ on where the cursor is: only cup is sure.
        if (shown_.cursor_row == row && shown_.cursor_col >= 0 && shown_.cursor_col < shown_.cols) {
            consider(best, format(caps_.hpa, col));
            if (col > shown_.cursor_col) {
                consider(best, format(caps_.cuf, col - shown_.cursor_col));
                consider(best, rewrite(row, shown_.cursor_col, col));
            }
        }
        bytes += best;
        shown_.cursor_row = row;
        shown_.cursor_col = col;
    }

    void set_pen(const PenNeed& need) {
        TermPen& pen = shown_.pen;
        const bool fg_change = need.fg_matters && pen.fg != need.fg;
        const bool bg_change = pen.bg != need.bg;
        const bool to_default = (fg_change && need.fg == DEFAULT_COLOUR) || (bg_change && need.bg == DEFAULT_COLOUR);
        // Attributes go off only all together, and so do the colours where there is no op.
        if (!pen.known || (pen.attrs & ~need.attrs & need.care) != 0 || (to_default && caps_.op.empty())) {
            emit(caps_.sgr0);
            pen = TermPen{true, DEFAULT_COLOUR, DEFAULT_COLOUR, 0, false};
        }
        for (const AttrString& a : ATTR_STRINGS)
            if ((need.attrs & need.care & a.attr) != 0 && (pen.attrs & a.attr) == 0) {
                emit(caps_.*a.cap);
                pen.attrs |= a.attr;
            }
        if ((need.fg_matters && pen.fg != need.fg && need.fg == DEFAULT_COLOUR) ||
            (pen.bg != need.bg && need.bg == DEFAULT_COLOUR)) {
            emit(caps_.op);
            pen.fg = pen.bg = DEFAULT_COLOUR;
        }
        if (need.fg_matters && pen.fg != need.fg) {
            bytes += colour(caps_.setaf, caps_.setf, need.fg);
            pen.fg = need.fg;
        }
        if (pen.bg != need.bg) {
            bytes += colour(caps_.setab, caps_.setb, need.bg);
            pen.bg = need.bg;
        }
        if (need.acs >= 0 && pen.acs != (need.acs == 1)) {
            pen.acs = need.acs == 1;
            emit(pen.acs ? caps_.smacs : caps_.rmacs);
        }
    }

private:
    std::size_t index(int row, int col) const { return static_cast<std::size_t>(row * shown_.cols + col); }

    static void consider(std::string& best, std::string other) {
        if (!other.empty() && other.size() < best.size()) best = std::move(other);
    }

    static std::string colour(const std::string& ansi_cap, const std::string& pc_cap, int8_t colour) {
        // The old strings (setf, setb) take the PC's order, which the swap gives back.
        return !ansi_cap.empty() ? format(ansi_cap, colour) : format(pc_cap, pc_to_ansi(colour));
    }

    // The bytes that write cells [from, to) of the row again as they are, with the pen as it is;
    // empty when one of them would not come out the same.
    std::string rewrite(int row, int from, int to) const {
        const TermPen& pen = shown_.pen;
        std::string text;
        if (!pen.known) return text;
        for (int col = from; col < to; ++col) {
            const TermCell& cell = shown_.cells[index(row, col)];
            if (cell.length == 0 || cell.acs != pen.acs) return {};
            if (term_cell({cell.text.data(), cell.length}, pen.fg, pen.bg, pen.attrs, cell.acs) != cell) return {};
            text.append(cell.text.data(), cell.length);
        }
        return text;
    }

    // The length of the run of wanted blanks of one background from (row, col) that an erase
    // can give; 0 when it cannot.
    int blank_run(int row, int col, const std::vector<TermCell>& wanted) const {
        const TermCell& first = wanted[index(row, col)];
        if (!is_blank(first) || !(caps_.bce || first.bg == DEFAULT_COLOUR)) return 0;
        int end = col;
        while (end < shown_.cols && is_blank(wanted[index(row, end)]) && wanted[index(row, end)].bg == first.bg) ++end;
        return end - col;
    }

    int changed(int row, int col, int n, const std::vector<TermCell>& wanted) const {
        int count = 0;
        for (int c = col; c < col + n; ++c) count += !looks_same(shown_.cells[index(row, c)], wanted[index(row, c)]);
        return count;
    }

    void erase(int row, int col, int n, int8_t bg, const std::string& erase_string) {
        go_to(row, col);
        set_pen(need_for_erase(bg));
        bytes += erase_string;
        std::fill_n(shown_.cells.begin() + static_cast<std::ptrdiff_t>(index(row, col)), n, erased_cell(bg));
    }

    TermScreen& shown_;
    const TermCaps& caps_;
};

}  // namespace

TermCell term_cell(std::string_view bytes, int fg, int bg, uint8_t attrs, bool acs) {
    TermCell cell;
    if (bytes.empty() || bytes.size() > cell.text.size()) bytes = "?";
    std::copy(bytes.begin(), bytes.end(), cell.text.begin());
    cell.length = static_cast<uint8_t>(bytes.size());
    cell.acs = acs;
    cell.fg = static_cast<int8_t>(fg);
    cell.bg = static_cast<int8_t>(bg);
    cell.attrs = attrs;
    return cell;
}

void TermScreen::forget(int new_rows, int new_cols) {
    rows = new_rows;
    cols = new_cols;
    TermCell unknown;
    unknown.length = 0;
    cells.assign(static_cast<std::size_t>(rows * cols), unknown);
    pen = TermPen{};
    cursor_row = cursor_col = -1;
}

std::string cell_difference(TermScreen& shown, const std::vector<TermCell>& wanted, int cursor_row,
                            int cursor_col, const TermCaps& caps) {
    assert(wanted.size() == shown.cells.size());
    Writer writer(shown, caps);
    for (int row = 0; row < shown.rows; ++row) {
        int col = 0;
        while (col < shown.cols) {
            const TermCell& cell = wanted[static_cast<std::size_t>(row * shown.cols + col)];
            if (looks_same(shown.cells[static_cast<std::size_t>(row * shown.cols + col)], cell)) {
                ++col;
            } else if (writer.erase_to_end(row, col, wanted)) {
                break;
            } else if (int erased = writer.erase_run(row, col, wanted)) {
                col += erased;
            } else {
                writer.put(row, col, cell);
                ++col;
            }
        }
    }
    if (cursor_row >= 0) writer.go_to(cursor_row, cursor_col);
    return std::move(writer.bytes);
}

std::string cursor_to(TermScreen& shown, int row, int col, const TermCaps& caps) {
    Writer writer(shown, caps);
    writer.go_to(row, col);
    return std::move(writer.bytes);
}

std::string normal_pen(TermScreen& shown, const TermCaps& caps) {
    const TermPen normal{true, DEFAULT_COLOUR, DEFAULT_COLOUR, 0, false};
    const TermPen& pen = shown.pen;
    if (pen.known && pen.fg == normal.fg && pen.bg == normal.bg && pen.attrs == 0 && !pen.acs) return {};
    shown.pen = normal;
    return without_padding(caps.sgr0 + caps.op);
}

std::string clear_screen(TermScreen& shown, const TermCaps& caps) {
    std::string bytes = normal_pen(shown, caps);
    if (caps.clear.empty()) {
        shown.forget(shown.rows, shown.cols);
        return bytes;
    }
    bytes += without_padding(caps.clear);
    std::fill(shown.cells.begin(), shown.cells.end(), erased_cell(DEFAULT_COLOUR));
    shown.cursor_row = shown.cursor_col = 0;
    return bytes;
}

}  // namespace console
