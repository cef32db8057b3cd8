// The ncursesw terminal console: lazy start, drawing of the text screen (or the text read back
// from a graphics screen), cursor, small-terminal notice, resize, key input, farewell.

#include "console/terminal_console.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>

#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "console/terminal_style.h"
#include "console/utf8.h"
#include "pc/dos.h"
#include "pc/video.h"

namespace console {
namespace {

// Code page 437 characters the terminal's line-drawing set can stand in for when the locale
// cannot show them: the letter of the ACS character (ACS_VLINE is 'x' and so on). Double and
// mixed frames fall back to the single lines, shades and blocks to the board and the block.
struct AcsStandIn {
    uint8_t code;
    char acs;
};
constexpr AcsStandIn ACS_STAND_INS[] = {
    {0xB3, 'x'}, {0xBA, 'x'}, {0xC4, 'q'}, {0xCD, 'q'},
    {0xDA, 'l'}, {0xC9, 'l'}, {0xD5, 'l'}, {0xD6, 'l'},
    {0xBF, 'k'}, {0xBB, 'k'}, {0xB7, 'k'}, {0xB8, 'k'},
    {0xC0, 'm'}, {0xC8, 'm'}, {0xD3, 'm'}, {0xD4, 'm'},
    {0xD9, 'j'}, {0xBC, 'j'}, {0xBD, 'j'}, {0xBE, 'j'},
    {0xC3, 't'}, {0xCC, 't'}, {0xC6, 't'}, {0xC7, 't'},
    {0xB4, 'u'}, {0xB9, 'u'}, {0xB5, 'u'}, {0xB6, 'u'},
    {0xC2, 'w'}, {0xCB, 'w'}, {0xD1, 'w'}, {0xD2, 'w'},
    {0xC1, 'v'}, {0xCA, 'v'}, {0xCF, 'v'}, {0xD0, 'v'},
    {0xC5, 'n'}, {0xCE, 'n'}, {0xD7, 'n'}, {0xD8, 'n'},
    {0xB0, 'a'}, {0xB1, 'a'}, {0xB2, 'a'},
    {0xDB, '0'}, {0xDC, '0'}, {0xDD, '0'}, {0xDE, '0'}, {0xDF, '0'},
    {0xF8, 'f'}, {0xF1, 'g'}, {0xF3, 'y'}, {0xF2, 'z'}, {0xE3, '{'}, {0x9C, '}'},
    {0x04, '`'}, {0x07, '~'}, {0xF9, '~'}, {0xFA, '~'},
    {0x18, '-'}, {0x1E, '-'}, {0x19, '.'}, {0x1F, '.'},
    {0x1A, '+'}, {0x10, '+'}, {0x1B, ','}, {0x11, ','},
};

// Cursor shape (0 hidden, 1 line, 2 half, 3 block) to curs_set visibility.
constexpr int CURSOR_VISIBILITY[] = {0, 1, 1, 2};

constexpr int DEFAULT_ESCAPE_DELAY_MS = 25;
constexpr int READ_ERRORS_BEFORE_GIVING_UP = 100;

char acs_stand_in(uint8_t code) {
    for (const AcsStandIn& s : ACS_STAND_INS)
        if (s.code == code) return s.acs;
    return 0;
}

bool locale_can_show(wchar_t ch) {
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    return std::wcrtomb(bytes, ch, &state) != static_cast<std::size_t>(-1);
}

}  // namespace

TerminalConsole::~TerminalConsole() {
    if (started_) endwin();
}

void TerminalConsole::start() {
    if (started_) return;
    std::setlocale(LC_ALL, "");
    // Numbers are formatted the way the program always did, whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;

    // newterm, unlike initscr, reports a terminal it cannot drive instead of exiting.
    if (newterm(nullptr, stdout, stdin) == nullptr) {
        const char* term = std::getenv("TERM");
        std::fprintf(stderr, "vardek: cannot use the terminal '%s'\n", term ? term : "");
        std::exit(2);
    }
    started_ = true;
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    // curses reads ESCDELAY itself; without it, its one second would make ESC feel stuck.
    if (std::getenv("ESCDELAY") == nullptr) set_escdelay(DEFAULT_ESCAPE_DELAY_MS);
    escape_delay_ms_ = get_escdelay();

    colours_ = 0;
    if (has_colors() && start_color() == OK) {
        if (COLORS >= 16 && COLOR_PAIRS > 16 * 8)
            colours_ = 16;
        else if (COLORS >= 8 && COLOR_PAIRS > 8)
            colours_ = 8;
    }
    build_glyphs();
}

void TerminalConsole::build_glyphs() {
    for (int code = 0; code < 256; ++code) {
        Glyph& g = glyphs_[code];
        auto ch = static_cast<wchar_t>(pc::cp437_to_unicode(static_cast<uint8_t>(code)));
        if (utf8_ || ch < 0x80) {
            g.wide = ch;
        } else if (char acs = acs_stand_in(static_cast<uint8_t>(code))) {
            g.acs = acs;
        } else {
            g.wide = locale_can_show(ch) ? ch : L'?';
        }
    }
}

short TerminalConsole::pair_for(int fg, int bg) {
    if (colours_ == 0) return 0;
    short& pair = pairs_[fg][bg];
    if (pair == 0) {
        // Pairs are made as colour combinations appear, so that a terminal with few pairs
        // still has one for each combination a screen uses.
        if (next_pair_ >= COLOR_PAIRS) return pairs_[7][0] != 0 ? pairs_[7][0] : 1;
        init_pair(next_pair_, static_cast<short>(fg), static_cast<short>(bg));
        pair = next_pair_++;
    }
    return pair;
}

void TerminalConsole::draw_notice(int rows, int cols) {
    erase();
    char text[96];
    std::snprintf(text, sizeof text, "Please enlarge the terminal to %d x %d (it is %d x %d).",
                  cols, rows, COLS, LINES);
    attr_t attrs = colours_ != 0 ? COLOR_PAIR(pair_for(7, 0)) : A_NORMAL;
    attron(attrs);
    mvaddnstr(0, 0, text, COLS);
    attroff(attrs);
    if (cursor_visibility_ != 0) {
        cursor_visibility_ = 0;
        curs_set(0);
    }
    drawn_rows_ = drawn_cols_ = 0;
    refresh();
}

void TerminalConsole::draw() {
    pc::ScreenView view = pc::read_screen_view();
    if (LINES < view.rows || COLS < view.cols) {
        draw_notice(view.rows, view.cols);
        return;
    }
    if (view.rows != drawn_rows_ || view.cols != drawn_cols_) erase();
    drawn_rows_ = view.rows;
    drawn_cols_ = view.cols;

    for (int row = 0; row < view.rows; ++row) {
        for (int col = 0; col < view.cols; ++col) {
            std::size_t cell = static_cast<std::size_t>(row * view.cols + col);
            CellStyle style = cell_style(view.attrs[cell], view.monochrome, colours_);
            short pair = pair_for(style.fg, style.bg);
            const Glyph& glyph = glyphs_[style.blank ? ' ' : view.chars[cell]];
            if (glyph.acs != 0) {
                mvaddch(row, col, NCURSES_ACS(glyph.acs) | style.attrs | COLOR_PAIR(pair));
            } else {
                wchar_t text[2] = {glyph.wide, L'\0'};
                cchar_t cc;
                setcchar(&cc, text, style.attrs, pair, nullptr);
                mvadd_wch(row, col, &cc);
            }
        }
    }

    int shape = view.graphics ? 0 : view.cursor_shape;
    if (shape < 0 || shape > 3 || view.cursor_row < 0 || view.cursor_row >= view.rows ||
        view.cursor_col < 0 || view.cursor_col >= view.cols)
        shape = 0;
    if (CURSOR_VISIBILITY[shape] != cursor_visibility_) {
        cursor_visibility_ = CURSOR_VISIBILITY[shape];
        curs_set(cursor_visibility_);
    }
    if (shape != 0) move(view.cursor_row, view.cursor_col);
    refresh();
}

void TerminalConsole::show() {
    start();
    draw();
}

void TerminalConsole::bell() {
    if (started_) {
        beep();
    } else {
        std::fputc('\a', stdout);
        std::fflush(stdout);
    }
}

void TerminalConsole::write_stdout(const std::string& text) {
    if (started_) {
        kept_stdout_ += text;
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    if (!text.empty()) line_open_ = text.back() != '\n';
}

bool TerminalConsole::read_input(int timeout_ms) {
    timeout(timeout_ms);
    int code = getch();
    if (code == ERR) {
        // A blocking read fails only when the terminal is gone (or a signal came in).
        if (timeout_ms < 0) {
            pollfd input{0, POLLIN, 0};
            if ((poll(&input, 1, 0) == 1 && (input.revents & (POLLHUP | POLLERR | POLLNVAL))) ||
                ++read_errors_ >= READ_ERRORS_BEFORE_GIVING_UP)
                terminal_lost();
        }
        return false;
    }
    read_errors_ = 0;
    if (code == KEY_RESIZE) {
        // The only place a resize is taken: curses has already updated LINES and COLS.
        clearok(curscr, TRUE);
        draw();
        return true;
    }
    decoder_.feed(code);
    return true;
}

bool TerminalConsole::take_key(pc::KeyEvent& key, bool idle) {
    Decoded decoded;
    while (decoder_.next(decoded, idle)) {
        if (decoded.kind == Decoded::key) {
            key = decoded.event;
            return true;
        }
        beep();
    }
    return false;
}

pc::KeyEvent TerminalConsole::wait_key() {
    start();
    draw();
    pc::KeyEvent key;
    for (;;) {
        if (take_key(key, false)) return key;
        if (decoder_.waiting()) {
            // Part of an escape sequence or character is here; the rest comes at once or never.
            if (!read_input(escape_delay_ms_) && take_key(key, true)) return key;
        } else {
            read_input(-1);
        }
    }
}

bool TerminalConsole::poll_key(pc::KeyEvent& key) {
    if (!started_) return false;
    while (read_input(0)) {
    }
    if (take_key(key, false)) return true;
    // A lone ESC typed during long work is settled here rather than at the next wait.
    if (decoder_.waiting() && !read_input(escape_delay_ms_)) return take_key(key, true);
    return take_key(key, false);
}

void TerminalConsole::finish(int) {
    if (!started_) {
        // As DOS did before its prompt, so that the shell's prompt starts a line of its own.
        if (line_open_) std::fputc('\n', stdout);
        std::fflush(stdout);
        return;
    }
    endwin();
    started_ = false;

    // The program leaves its last words on the screen; the shell's screen is back now, so they
    // are printed there.
    pc::ScreenView view = pc::read_screen_view();
    std::string out;
    for (int row = 0; row < view.rows; ++row) {
        std::string line;
        for (int col = 0; col < view.cols; ++col) {
            uint8_t code = view.chars[static_cast<std::size_t>(row * view.cols + col)];
            utf8_append(line, pc::cp437_to_unicode(code));
        }
        line.erase(line.find_last_not_of(' ') + 1);
        if (!line.empty()) out += line + "\n";
    }
    out += kept_stdout_;
    if (!kept_stdout_.empty() && kept_stdout_.back() != '\n') out += '\n';
    kept_stdout_.clear();
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
}

void TerminalConsole::terminal_lost() {
    endwin();
    started_ = false;
    std::fprintf(stderr, "vardek: the terminal has gone away\n");
    pc::printer_flush();
    std::exit(2);
}

}  // namespace console
