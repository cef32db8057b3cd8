// Terminal input to PC key events: escape sequences (CSI and SS3) the terminal sends raw, the
// curses KEY_* codes, control characters and UTF-8 text. Works on codes as curses getch()
// returns them, so that it can be tested on byte strings without a terminal. The window's
// keys come through the same table.
#pragma once

#include <deque>

#include "pc/machine.h"

namespace console {

struct Decoded {
    enum Kind { key, bell } kind = key;  // bell: a typed character without a CP437 form
    pc::KeyEvent event;
};

class KeyDecoder {
public:
    // One code from getch(): a byte 0-255, or a curses KEY_* code (256 and above).
    void feed(int code);
    // The next decoded key (or bell) from what was fed. With `idle` false, an escape sequence
    // or UTF-8 character that may still be arriving is left waiting; with `idle` true (no more
    // input came within the escape delay) it is settled: a lone ESC is the Esc key, a cut UTF-8
    // character a bell. False when nothing can be delivered yet.
    bool next(Decoded& out, bool idle);
    // Input is held back waiting for the rest of a sequence.
    bool waiting() const { return !input_.empty(); }

private:
    std::deque<int> input_;
};

// The window's keys (SDL keycodes) for the PC keys that type no character, from the same table
// as the terminal's: the PC key of a keycode (false for a key the PC does not have), and the
// keycode that gives a PC key (0 for a key that is typed as text).
bool window_key_event(int keycode, pc::KeyEvent& key);
int window_keycode_of(const pc::KeyEvent& key);

}  // namespace console
