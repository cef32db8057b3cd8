// Test support: the queue console and the fresh machine every unit test starts from.
#include "support/test_machine.h"

#include <gtest/gtest.h>

#include "pc/keyboard.h"
#include "pc/video.h"
#include "shell/shell.h"

namespace test {

namespace {
// The one console behind all the helpers here. fresh_machine empties it in place instead of making
// another, so a reference from console() stays good from one machine to the next.
QueueConsole g_console;
}

pc::KeyEvent QueueConsole::wait_key() {
    // The hook runs before the empty check, so a hook that queues a key still satisfies this wait.
    if (on_wait) on_wait();
    if (keys.empty()) {
        ADD_FAILURE() << "the program waited for a key and none was queued";
        // ADD_FAILURE only records the failure, and there is no key to return, so the throw ends
        // the wait.
        throw OutOfKeys{};
    }
    pc::KeyEvent key = keys.front();
    keys.pop_front();
    return key;
}

bool QueueConsole::poll_key(pc::KeyEvent& key) {
    if (keys.empty()) return false;
    key = keys.front();
    keys.pop_front();
    return true;
}

QueueConsole& fresh_machine(pc::MachineConfig config) {
    pc::machine_init(config);
    g_console.keys.clear();
    g_console.bells = 0;
    g_console.shows = 0;
    g_console.on_wait = nullptr;
    pc::attach_console(&g_console, &g_console);
    init_globals();
    return g_console;
}

QueueConsole& console() { return g_console; }

void type(const std::string& keys) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == '{') {
            // A '{' opens a key name, so it cannot be typed as itself. On a bad name the keys
            // before it stay queued.
            std::size_t end = keys.find('}', i);
            pc::KeyEvent key;
            if (end == std::string::npos || !pc::key_by_name(keys.substr(i + 1, end - i - 1), key)) {
                ADD_FAILURE() << "bad key name in " << keys;
                return;
            }
            g_console.keys.push_back(key);
            i = end;
        } else {
            g_console.keys.push_back(pc::key_for_char(static_cast<uint8_t>(keys[i])));
        }
    }
}

std::string screen_row(int row) {
    pc::ScreenView view = pc::read_screen_view();
    std::string text;
    // c counts from 0 while row counts from 1, hence the row - 1.
    for (int c = 0; c < view.cols; ++c)
        text += static_cast<char>(view.chars[(row - 1) * view.cols + c]);
    return text;
}

unsigned char cell_char(int row, int col) {
    pc::ScreenView view = pc::read_screen_view();
    return view.chars[(row - 1) * view.cols + (col - 1)];
}

unsigned char cell_attr(int row, int col) {
    pc::ScreenView view = pc::read_screen_view();
    return view.attrs[(row - 1) * view.cols + (col - 1)];
}

}  // namespace test
