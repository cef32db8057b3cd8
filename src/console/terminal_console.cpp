// The ncursesw terminal console: lazy start, drawing of the text screen, graphics screens as
// sixel or braille and the hand-over back to the text (never through endwin), cursor,
// small-terminal notice, resize, key input, hang-up, farewell.

#include "console/terminal_console.h"

#include <curses.h>

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "console/braille.h"
#include "console/end_signals.h"
#include "console/farewell.h"
#include "console/frame.h"
#include "console/sixel.h"
#include "console/terminal_style.h"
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
constexpr int DEVICE_ATTRIBUTES_TIMEOUT_MS = 100;
// Shown for a braille cell when the locale cannot show braille.
constexpr char DOTS_STAND_IN[] = ".";

// The characters curses shows for the line-drawing set where the terminal has none.
constexpr AcsStandIn ACS_ASCII[] = {
    {'x', '|'}, {'q', '-'}, {'l', '+'}, {'k', '+'}, {'m', '+'}, {'j', '+'}, {'t', '+'},
    {'u', '+'}, {'w', '+'}, {'v', '+'}, {'n', '+'}, {'a', ':'}, {'0', '#'}, {'f', '\''},
    {'g', '#'}, {'y', '<'}, {'z', '>'}, {'{', '*'}, {'}', 'f'}, {'`', '+'}, {'~', 'o'},
    {'-', '^'}, {'.', 'v'}, {'+', '>'}, {',', '<'},
};

// curses attributes of a cell style to the cell difference's.
struct AttrBit {
    unsigned long curses;
    uint8_t cell;
};
const AttrBit ATTR_BITS[] = {
    {A_BOLD, CELL_BOLD}, {A_BLINK, CELL_BLINK}, {A_UNDERLINE, CELL_UNDERLINE}, {A_REVERSE, CELL_REVERSE},
};

char acs_stand_in(uint8_t code) {
    for (const AcsStandIn& s : ACS_STAND_INS)
        if (s.code == code) return s.acs;
    return 0;
}

// The character in the locale's encoding; empty when the locale cannot show it.
std::string locale_bytes(wchar_t ch) {
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    const std::size_t length = std::wcrtomb(bytes, ch, &state);
    return length == static_cast<std::size_t>(-1) ? std::string() : std::string(bytes, length);
}

bool reply_complete(const std::string& reply) {
    const std::size_t start = reply.find("\x1b[?");
    return start != std::string::npos && reply.find('c', start) != std::string::npos;
}

// A string capability of the current terminal description; null when it has none.
const char* terminfo_string(const char* name) {
    const char* value = tigetstr(name);
    return value == reinterpret_cast<const char*>(-1) ? nullptr : value;
}

std::string terminfo_text(const char* name) {
    const char* value = terminfo_string(name);
    return value != nullptr ? value : "";
}

// The line-drawing character with letter `acs`: the terminal's own through its acsc map, else
// the plain character curses would show.
TermCell acs_cell(char acs) {
    const std::string map = terminfo_text("acsc");
    for (std::size_t i = 0; i + 1 < map.size(); i += 2)
        if (map[i] == acs) return term_cell(std::string(1, map[i + 1]), DEFAULT_COLOUR, DEFAULT_COLOUR, 0, true);
    for (const AcsStandIn& s : ACS_ASCII)
        if (s.code == static_cast<uint8_t>(acs)) return term_cell(std::string(1, s.acs), DEFAULT_COLOUR, DEFAULT_COLOUR, 0);
    return term_cell("?", DEFAULT_COLOUR, DEFAULT_COLOUR, 0);
}

// The strings of the loaded terminal description the screen is written with.
TermCaps terminal_caps() {
    TermCaps caps;
    struct Named {
        const char* name;
        std::string TermCaps::*cap;
    };
    static const Named NAMES[] = {
        {"cup", &TermCaps::cup},     {"hpa", &TermCaps::hpa},     {"cuf", &TermCaps::cuf},
        {"sgr0", &TermCaps::sgr0},   {"op", &TermCaps::op},       {"setaf", &TermCaps::setaf},
        {"setab", &TermCaps::setab}, {"setf", &TermCaps::setf},   {"setb", &TermCaps::setb},
        {"bold", &TermCaps::bold},   {"blink", &TermCaps::blink}, {"rev", &TermCaps::rev},
        {"smul", &TermCaps::smul},   {"smacs", &TermCaps::smacs}, {"rmacs", &TermCaps::rmacs},
        {"el", &TermCaps::el},       {"ech", &TermCaps::ech},     {"clear", &TermCaps::clear},
    };
    for (const Named& n : NAMES) caps.*n.cap = terminfo_text(n.name);
    caps.bce = tigetflag("bce") > 0;
    caps.auto_margins = tigetflag("am") > 0;
    caps.last_cell_scrolls = caps.auto_margins && tigetflag("xenl") <= 0;
    return caps;
}

// Asks the terminal for its primary device attributes, before curses reads the input (where
// the reply would be taken for keys). Empty when no reply comes in time.
std::string ask_device_attributes(int in, int out) {
    termios saved{};
    if (tcgetattr(in, &saved) != 0) return {};
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    quiet.c_cc[VMIN] = 0;
    quiet.c_cc[VTIME] = 0;
    if (tcsetattr(in, TCSANOW, &quiet) != 0) return {};
    std::string reply;
    static const char QUERY[] = "\x1b[c";
    if (write(out, QUERY, sizeof QUERY - 1) == static_cast<ssize_t>(sizeof QUERY - 1)) {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(DEVICE_ATTRIBUTES_TIMEOUT_MS);
        while (!reply_complete(reply)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd input{in, POLLIN, 0};
            if (left.count() <= 0 || poll(&input, 1, static_cast<int>(left.count())) != 1) break;
            char bytes[64];
            const ssize_t got = read(in, bytes, sizeof bytes);
            if (got <= 0) break;
            reply.append(bytes, static_cast<std::size_t>(got));
        }
    }
    tcsetattr(in, TCSANOW, &saved);
    return reply;
}

// tmux drops sixel pictures at its next redraw, so inside it the answer does not count.
// The terminal description must be loaded (after newterm) and no key read yet; keys typed
// while the reply was awaited are left in `typed`.
bool terminal_shows_sixel(std::FILE* in, std::FILE* out, std::string& typed) {
    if (std::getenv("TMUX") != nullptr) return false;
    if (!isatty(fileno(in)) || !isatty(fileno(out))) return false;
    switch (plan_attributes_query(terminfo_string("u8"), terminfo_string("cup") != nullptr)) {
        case AttributesQuery::known_sixel: return true;
        case AttributesQuery::known_no_sixel: return false;
        case AttributesQuery::ask: break;
    }
    const std::string read = ask_device_attributes(fileno(in), fileno(out));
    typed = keys_around_reply(read);
    return attributes_list_sixel(read);
}

// The size in pixels a graphics screen is shown at: the area the text screen covers, where the
// terminal tells its size in pixels (so that the picture has the monitor's proportions), else
// 4:3 at the picture's width. A picture that reaches the terminal's last row would scroll it,
// so on a terminal no taller than the screen it keeps one row clear, in proportion.
void sixel_size(std::FILE* out, const pc::ScreenView& view, int picture_width, int& width,
                int& height) {
    width = picture_width;
    height = picture_width * 3 / 4;
    winsize size{};
    if (ioctl(fileno(out), TIOCGWINSZ, &size) != 0 || size.ws_xpixel == 0 || size.ws_ypixel == 0 ||
        size.ws_col == 0 || size.ws_row == 0)
        return;
    const int cell_width = size.ws_xpixel / size.ws_col, cell_height = size.ws_ypixel / size.ws_row;
    if (cell_width == 0 || cell_height == 0) return;
    width = view.cols * cell_width;
    height = view.rows * cell_height;
    if (size.ws_row <= view.rows) {
        width = width * (view.rows - 1) / view.rows;
        height = height * (view.rows - 1) / view.rows;
    }
}

}  // namespace

TerminalConsole::~TerminalConsole() {
    if (started_) {
        hand_to_curses();
        endwin();
    }
    if (screen_ != nullptr) delscreen(screen_);
}

void TerminalConsole::start() {
    if (started_) return;
    std::setlocale(LC_ALL, "");
    // Numbers are formatted the way the program always did, whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    // Before newterm, so that curses leaves SIGTERM to the console's own exit path.
    catch_end_signals();

    // newterm, unlike initscr, reports a terminal it cannot drive instead of exiting.
    const char* term = options_.term.empty() ? nullptr : options_.term.c_str();
    screen_ = newterm(term, options_.out, options_.in);
    if (screen_ == nullptr) {
        if (term == nullptr) term = std::getenv("TERM");
        std::fprintf(stderr, "vardek: cannot use the terminal '%s'\n", term ? term : "");
        std::exit(2);
    }
    started_ = true;
    // Before curses reads any input, where the reply would be taken for keys.
    std::string typed;
    sixel_ = options_.graphics == TerminalGraphics::sixel ||
             (options_.graphics == TerminalGraphics::detect &&
              terminal_shows_sixel(options_.in, options_.out, typed));
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    // The keys typed before the terminal answered go back to curses, to be read first.
    for (auto c = typed.rbegin(); c != typed.rend(); ++c) ungetch(static_cast<unsigned char>(*c));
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
    caps_ = terminal_caps();
    build_glyphs();
    // curses clears the screen at its first refresh, and would do it at the first key read;
    // from here on the console writes the cells and curses' own screen stays untouched.
    refresh();
    terminal_.forget(LINES, COLS);
}

void TerminalConsole::build_glyphs() {
    for (int code = 0; code < 256; ++code) {
        auto ch = static_cast<wchar_t>(pc::cp437_to_unicode(static_cast<uint8_t>(code)));
        char acs = utf8_ || ch < 0x80 ? 0 : acs_stand_in(static_cast<uint8_t>(code));
        if (acs != 0) {
            glyphs_[code] = acs_cell(acs);
        } else {
            const std::string bytes = locale_bytes(ch);
            glyphs_[code] = term_cell(bytes.empty() ? "?" : bytes, DEFAULT_COLOUR, DEFAULT_COLOUR, 0);
        }
    }
}

TermCell TerminalConsole::styled(const TermCell& glyph, const CellStyle& style) const {
    TermCell cell = glyph;
    if (colours_ != 0) {
        cell.fg = static_cast<int8_t>(style.fg);
        cell.bg = static_cast<int8_t>(style.bg);
    }
    cell.attrs = 0;
    for (const AttrBit& bit : ATTR_BITS)
        if (style.attrs & bit.curses) cell.attrs |= bit.cell;
    return cell;
}

TermCell TerminalConsole::blank_cell() const {
    // As curses' blank of colour pair 0: grey on black, or the terminal's own without colours.
    return styled(glyphs_[' '], CellStyle{});
}

void TerminalConsole::write_out(const std::string& bytes) {
    if (bytes.empty()) return;
    std::fwrite(bytes.data(), 1, bytes.size(), options_.out);
    std::fflush(options_.out);
}

void TerminalConsole::send(const std::vector<TermCell>& wanted, int cursor_row, int cursor_col) {
    if (terminal_.rows != LINES || terminal_.cols != COLS) terminal_.forget(LINES, COLS);
    write_out(cell_difference(terminal_, wanted, cursor_row, cursor_col, caps_));
}

void TerminalConsole::hand_to_curses() {
    // curses believes the attributes normal and the cursor at stdscr's, which never moves from
    // the top left corner.
    write_out(normal_pen(terminal_, caps_) + cursor_to(terminal_, 0, 0, caps_));
}

void TerminalConsole::set_cursor_visibility(int visibility) {
    if (visibility == cursor_visibility_) return;
    cursor_visibility_ = visibility;
    curs_set(visibility);
}

void TerminalConsole::draw_notice(int rows, int cols) {
    char text[96];
    std::snprintf(text, sizeof text, "Please enlarge the terminal to %d x %d (it is %d x %d).",
                  cols, rows, COLS, LINES);
    std::vector<TermCell> wanted(static_cast<std::size_t>(LINES * COLS), blank_cell());
    for (int col = 0; col < COLS && text[col] != '\0'; ++col)
        wanted[static_cast<std::size_t>(col)] = styled(glyphs_[static_cast<uint8_t>(text[col])], CellStyle{});
    set_cursor_visibility(0);
    send(wanted);
}

void TerminalConsole::draw() {
    pc::ScreenView view = pc::read_screen_view();
    too_small_ = LINES < view.rows || COLS < view.cols;
    if (too_small_) {
        leave_graphics();
        draw_notice(view.rows, view.cols);
        return;
    }
    if (view.graphics) {
        if (sixel_) {
            draw_sixel();
        } else {
            draw_braille(view);
        }
        return;
    }
    leave_graphics();

    // Beyond the screen, a larger terminal shows blanks.
    std::vector<TermCell> wanted(static_cast<std::size_t>(LINES * COLS), blank_cell());
    for (int row = 0; row < view.rows; ++row) {
        for (int col = 0; col < view.cols; ++col) {
            std::size_t cell = static_cast<std::size_t>(row * view.cols + col);
            CellStyle style = cell_style(view.attrs[cell], view.monochrome, colours_);
            wanted[static_cast<std::size_t>(row * COLS + col)] = styled(glyphs_[style.blank ? ' ' : view.chars[cell]], style);
        }
    }

    int shape = view.cursor_shape;
    if (shape < 0 || shape > 3 || view.cursor_row < 0 || view.cursor_row >= view.rows ||
        view.cursor_col < 0 || view.cursor_col >= view.cols)
        shape = 0;
    set_cursor_visibility(CURSOR_VISIBILITY[shape]);
    if (shape != 0) {
        send(wanted, view.cursor_row, view.cursor_col);
    } else {
        send(wanted);
    }
}

// Braille cells and their text labels are cells like the text screen's: the difference from
// the screen before is sent.
void TerminalConsole::draw_braille(const pc::ScreenView& view) {
    if (shown_ == Shown::sixel) leave_graphics();
    shown_ = Shown::braille;
    const std::vector<GraphicsCell> cells = braille_cells(screen_picture(view), view);
    std::vector<TermCell> wanted(static_cast<std::size_t>(LINES * COLS), blank_cell());
    uint8_t fg = 7;
    for (int row = 0; row < view.rows; ++row)
        for (int col = 0; col < view.cols; ++col) {
            const GraphicsCell& cell = cells[static_cast<std::size_t>(row * view.cols + col)];
            fg = run_colour(cell, fg);
            CellStyle style = cell_style(static_cast<uint8_t>((cell.bg & 7) << 4 | fg), false, colours_);
            if (colours_ >= 16) style.bg = pc_to_ansi(cell.bg);
            TermCell glyph = glyphs_[cell.code];
            if (cell.code == 0 && cell.ch != U' ') {
                const std::string dots = utf8_ ? locale_bytes(static_cast<wchar_t>(cell.ch)) : std::string();
                glyph = term_cell(dots.empty() ? DOTS_STAND_IN : dots, DEFAULT_COLOUR, DEFAULT_COLOUR, 0);
            }
            wanted[static_cast<std::size_t>(row * COLS + col)] = styled(glyph, style);
        }
    set_cursor_visibility(0);
    send(wanted);
}

// A sixel picture goes straight to the terminal over a blank screen; the cursor is saved and
// restored around it so that the console's idea of it stays true.
void TerminalConsole::draw_sixel() {
    const pc::ScreenView view = pc::read_screen_view();
    const pc::Picture shown = screen_picture(view);
    int width = 0, height = 0;
    sixel_size(options_.out, view, shown.width, width, height);
    pc::Picture picture = scale_picture(shown, width, height);
    if (shown_ != Shown::sixel) {
        set_cursor_visibility(0);
        send(std::vector<TermCell>(static_cast<std::size_t>(LINES * COLS), blank_cell()));
        sixel_pixels_.clear();
        shown_ = Shown::sixel;
    }
    if (picture.pixels == sixel_pixels_) return;
    std::string image;
    const SixelEncoder encode = load_sixel_encoder();
    if (encode == nullptr || !encode(&picture, &image)) {
        // No encoder, or it failed: braille shows the screen all the same.
        sixel_ = false;
        leave_graphics();
        draw_braille(view);
        return;
    }
    const std::string bytes = "\x1b" "7" "\x1b[H" + image + "\x1b" "8";
    std::fwrite(bytes.data(), 1, bytes.size(), options_.out);
    std::fflush(options_.out);
    sixel_pixels_ = std::move(picture.pixels);
}

void TerminalConsole::leave_graphics() {
    // The picture stands where no cell is written again: a clear takes it away.
    if (shown_ == Shown::sixel) write_out(clear_screen(terminal_, caps_));
    shown_ = Shown::text;
}

void TerminalConsole::repaint() {
    start();
    // After a resize curses has its own screen to settle (it would at the next key read); it
    // clears the terminal, and every cell is written again.
    hand_to_curses();
    clearok(curscr, TRUE);
    refresh();
    terminal_.forget(LINES, COLS);
    if (shown_ == Shown::sixel) shown_ = Shown::text;  // the picture is sent again
    draw();
}

void TerminalConsole::show() {
    start();
    draw();
}

void TerminalConsole::bell() {
    if (started_) {
        beep();
    } else {
        std::fputc('\a', options_.out);
        std::fflush(options_.out);
    }
}

void TerminalConsole::write_stdout(const std::string& text) {
    if (started_) {
        kept_stdout_ += text;
        return;
    }
    std::fwrite(text.data(), 1, text.size(), options_.out);
    std::fflush(options_.out);
    if (!text.empty()) line_open_ = text.back() != '\n';
}

bool TerminalConsole::read_input(int timeout_ms) {
    timeout(timeout_ms);
    int code = getch();
    if (code == ERR) {
        check_end_signal();
        // A blocking read fails only when the terminal is gone (or a signal came in).
        if (timeout_ms < 0) {
            pollfd input{fileno(options_.in), POLLIN, 0};
            if ((poll(&input, 1, 0) == 1 && (input.revents & (POLLHUP | POLLERR | POLLNVAL))) ||
                ++read_errors_ >= READ_ERRORS_BEFORE_GIVING_UP)
                input_gone("the terminal has gone away");
        }
        return false;
    }
    read_errors_ = 0;
    if (code == KEY_RESIZE) {
        // The only place a resize is taken: curses has already updated LINES and COLS.
        repaint();
        return true;
    }
    decoder_.feed(code);
    return true;
}

bool TerminalConsole::take_key(pc::KeyEvent& key, bool idle) {
    Decoded decoded;
    while (decoder_.next(decoded, idle)) {
        // Keys typed while the screen cannot be seen would land unseen: they are dropped.
        if (too_small_) continue;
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
        check_end_signal();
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
    check_end_signal();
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
        if (line_open_) std::fputc('\n', options_.out);
        std::fflush(options_.out);
        return;
    }
    hand_to_curses();
    endwin();
    started_ = false;

    // The program leaves its last words on the screen; the shell's screen is back now, so they
    // are printed there.
    const std::string out = farewell_text(kept_stdout_);
    kept_stdout_.clear();
    std::fwrite(out.data(), 1, out.size(), options_.out);
    std::fflush(options_.out);
}

void TerminalConsole::check_end_signal() {
    switch (end_signal()) {
        case 0: return;
        case SIGHUP: input_gone("the terminal has gone away");
        default: input_gone("terminated");
    }
}

void TerminalConsole::input_gone(const char* reason) {
    hand_to_curses();
    endwin();
    started_ = false;
    std::fprintf(stderr, "vardek: %s\n", reason);
    pc::program_abort(2);
}

extern "C" TerminalConsole* vardek_terminal_make() { return new TerminalConsole(); }

}  // namespace console
