// The terminal console: the text screen shown cell for cell through ncursesw, keys decoded from
// the terminal's input. The screen starts on first use, so that text the program writes to
// standard output before it, and errors at start, go straight to the shell.
#pragma once

#include <array>
#include <string>

#include "console/key_decoder.h"
#include "pc/machine.h"

namespace console {

class TerminalConsole final : public pc::KeySource, public pc::Display {
public:
    TerminalConsole() = default;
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

private:
    struct Glyph {
        wchar_t wide = L' ';
        char acs = 0;  // nonzero: the terminal's line-drawing character with this letter
    };

    void start();
    void build_glyphs();
    void draw();
    void draw_notice(int rows, int cols);
    short pair_for(int fg, int bg);
    // Reads one input code within `timeout_ms` (-1: wait) and hands it on; false when none came.
    bool read_input(int timeout_ms);
    // The first decoded key, ringing the bell for characters that cannot be typed.
    bool take_key(pc::KeyEvent& key, bool idle);
    [[noreturn]] void terminal_lost();

    bool started_ = false;
    bool utf8_ = false;
    int colours_ = 0;          // 16, 8 or 0 (no colour)
    int escape_delay_ms_ = 25;
    std::array<Glyph, 256> glyphs_{};
    std::array<std::array<short, 16>, 16> pairs_{};  // [ANSI fg][ANSI bg]; 0 = not made yet
    short next_pair_ = 1;
    int drawn_rows_ = 0, drawn_cols_ = 0;  // of the last full draw; 0 after a notice
    int cursor_visibility_ = -1;
    int read_errors_ = 0;
    KeyDecoder decoder_;
    std::string kept_stdout_;  // written while the screen is in use, printed after it
    bool line_open_ = false;   // the last text written straight out did not end a line
};

}  // namespace console
