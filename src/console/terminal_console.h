// The terminal console: the text screen shown cell for cell through ncursesw, graphics screens
// as sixel pictures or braille line art with their text, keys decoded from the terminal's
// input. The screen starts on first use, so that text the program writes to standard output
// before it, and errors at start, go straight to the shell.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "console/cell_difference.h"
#include "console/key_decoder.h"
#include "console/terminal_style.h"
#include "pc/machine.h"
#include "pc/video.h"

// curses' SCREEN, without its macros in every file that includes this one.
struct screen;

namespace console {

// How graphics screens are shown: `detect` asks the terminal (sixel where it answers the
// device attributes with 4 and is not inside tmux, else braille).
enum class TerminalGraphics { detect, braille, sixel };

struct TerminalOptions {
    std::FILE* out = stdout;
    std::FILE* in = stdin;
    std::string term;  // terminal type; empty: TERM
    TerminalGraphics graphics = TerminalGraphics::detect;
};

class TerminalConsole final : public pc::KeySource, public pc::Display {
public:
    TerminalConsole() = default;
    explicit TerminalConsole(TerminalOptions options) : options_(std::move(options)) {}
    ~TerminalConsole() override;
    TerminalConsole(const TerminalConsole&) = delete;
    TerminalConsole& operator=(const TerminalConsole&) = delete;

    pc::KeyEvent wait_key() override;
    bool poll_key(pc::KeyEvent& key) override;
    void show() override;
    void bell() override;
    void write_stdout(const std::string& text) override;
    // Restores the terminal and prints the lines left on the screen (the farewell).
    void finish(int status) override;
    // Draws the whole screen again, as after a resize (the terminal may have lost it).
    void repaint();

private:
    enum class Shown { text, braille, sixel };

    void start();
    void build_glyphs();
    void draw();
    void draw_notice(int rows, int cols);
    void draw_braille(const pc::ScreenView& view);
    void draw_sixel();
    // Hands the screen back to the text cells after a graphics screen.
    void leave_graphics();
    void set_cursor_visibility(int visibility);
    // A cell of `glyph` in the colours and attributes of `style`, as this terminal shows them.
    TermCell styled(const TermCell& glyph, const CellStyle& style) const;
    // A blank of the screen's own background, where nothing is drawn.
    TermCell blank_cell() const;
    // Sends the terminal the difference to `wanted` (LINES x COLS cells) and the cursor.
    void send(const std::vector<TermCell>& wanted, int cursor_row = -1, int cursor_col = -1);
    void write_out(const std::string& bytes);
    // Leaves the terminal as curses believes it to be, before curses itself writes to it.
    void hand_to_curses();
    // Reads one input code within `timeout_ms` (-1: wait) and hands it on; false when none came.
    bool read_input(int timeout_ms);
    // The first decoded key, ringing the bell for characters that cannot be typed.
    bool take_key(pc::KeyEvent& key, bool idle);
    // Ends the program when a hang-up or termination signal has come.
    void check_end_signal();
    [[noreturn]] void input_gone(const char* reason);

    TerminalOptions options_;
    bool started_ = false;
    bool utf8_ = false;
    bool sixel_ = false;       // graphics screens as sixel pictures
    int colours_ = 0;          // 16, 8 or 0 (no colour)
    int escape_delay_ms_ = 25;
    ::screen* screen_ = nullptr;
    // curses decodes keys, loads the terminal description and sets the terminal up and back;
    // the screen's cells are written by the console, which keeps its own record of them.
    TermCaps caps_;
    TermScreen terminal_;
    Shown shown_ = Shown::text;
    std::vector<uint8_t> sixel_pixels_;  // of the picture last sent as sixel
    std::array<TermCell, 256> glyphs_{};  // code page 437 in the terminal's characters
    bool too_small_ = false;  // the last draw showed the notice: keys are not delivered
    int cursor_visibility_ = -1;
    int read_errors_ = 0;
    KeyDecoder decoder_;
    std::string kept_stdout_;  // written while the screen is in use, printed after it
    bool line_open_ = false;   // the last text written straight out did not end a line
};

// The entry of the terminal plugin library (which alone links ncurses): a terminal console,
// not yet started. The program owns it from then on.
extern "C" TerminalConsole* vardek_terminal_make();
using TerminalMaker = TerminalConsole* (*)();
constexpr const char* TERMINAL_MAKER_ENTRY = "vardek_terminal_make";

}  // namespace console
