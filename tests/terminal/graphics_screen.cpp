// The terminal console between a text screen and a graphics screen, for the tmux test: a text
// screen, then (after a key) the test chart on the EGA screen, then (after a key) the same text
// screen again, then (after a key) the end. It drives the console as the program does, so that
// the hand-over can be seen before any chart screen of the program exists.
#include <cstdint>
#include <string>

#include "console/terminal_console.h"
#include "pc/machine.h"
#include "pc/video.h"
#include "support/test_chart.h"

namespace {

void text_screen() {
    pc::video_set_mode(3);
    pc::video_scroll_up(0, 0, 0, 24, 79, 0x1F);
    const std::string lines[] = {"TEXT SCREEN BEFORE AND AFTER THE CHART", "Press any key."};
    for (int i = 0; i < 2; ++i) {
        pc::video_set_cursor(10 + 2 * i, 20);
        for (char c : lines[i]) {
            pc::video_write_char_attr(uint8_t(c), 0x1E, 1);
            int row = 0, col = 0;
            pc::video_get_cursor(row, col);
            pc::video_set_cursor(row, col + 1);
        }
    }
    pc::video_set_cursor(24, 0);
    pc::video_write_char_attr(0xC9, 0x1F, 80);
}

}  // namespace

int main() {
    pc::machine_init(pc::MachineConfig{});
    console::TerminalConsole terminal;
    pc::attach_console(&terminal, &terminal);
    text_screen();
    terminal.wait_key();
    pc::video_set_mode(16);
    test_chart::draw_ega_chart();
    terminal.wait_key();
    text_screen();
    terminal.wait_key();
    pc::program_exit(0);
}
