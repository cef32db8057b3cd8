// Test support: a fresh modelled PC with a console whose keys the test queues up, and helpers
// to read the text screen back.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "pc/machine.h"

namespace test {

class QueueConsole : public pc::KeySource, public pc::Display {
public:
    std::deque<pc::KeyEvent> keys;
    int bells = 0;
    int shows = 0;
    // Called each time the program waits for a key, before the key is handed over: the place
    // to look at a screen that the program clears after the key.
    std::function<void()> on_wait;
    pc::KeyEvent wait_key() override;  // fails the test (and throws) when no key is queued
    bool poll_key(pc::KeyEvent& key) override;
    void show() override { ++shows; }
    void bell() override { ++bells; }
};

struct OutOfKeys {};  // thrown by wait_key when the queue is empty

// Resets the machine for `config` and attaches the console; resets the program's globals to
// their start-up values (text colours 7 on 0, 25 x 80, settings zeroed).
QueueConsole& fresh_machine(pc::MachineConfig config = {});
QueueConsole& console();

// Queues keys: text characters as typed, and named keys written as {F1}, {ENTER}, {ESC}, ...
void type(const std::string& keys);

// The 80 characters of a screen row (1-based), code page 437 bytes.
std::string screen_row(int row);
// Character and attribute at a 1-based cell of the text screen.
unsigned char cell_char(int row, int col);
unsigned char cell_attr(int row, int col);

}  // namespace test
