// The keyboard of the modelled PC: the queue of key events the console fills, the BIOS
// keyboard services and DOS console input and output, and the key events of named keys and
// typed characters (US keyboard scan codes).
#include "pc/keyboard.h"

#include <array>
#include <cassert>
#include <cctype>
#include <deque>

#include "pc/internal.h"
#include "pc/video.h"

namespace pc {
namespace {

constexpr uint8_t BELL = 7, TELETYPE_COLOUR = 7;

struct NamedKey {
    const char* name;
    uint8_t ascii;
    uint8_t scan;
};
constexpr NamedKey k_named_keys[] = {
    {"F1", 0, SCAN_F1},        {"F2", 0, SCAN_F1 + 1},  {"F3", 0, SCAN_F1 + 2},
    {"F4", 0, SCAN_F1 + 3},    {"F5", 0, SCAN_F1 + 4},  {"F6", 0, SCAN_F1 + 5},
    {"F7", 0, SCAN_F1 + 6},    {"F8", 0, SCAN_F1 + 7},  {"F9", 0, SCAN_F1 + 8},
    {"F10", 0, SCAN_F10},      {"ENTER", 13, SCAN_ENTER}, {"ESC", 27, SCAN_ESC},
    {"BKSP", 8, SCAN_BKSP},    {"TAB", 9, SCAN_TAB},    {"SPACE", ' ', SCAN_SPACE},
    {"UP", 0, SCAN_UP},        {"DOWN", 0, SCAN_DOWN},  {"LEFT", 0, SCAN_LEFT},
    {"RIGHT", 0, SCAN_RIGHT},  {"HOME", 0, SCAN_HOME},  {"END", 0, SCAN_END},
    {"PGUP", 0, SCAN_PGUP},    {"PGDN", 0, SCAN_PGDN},  {"INS", 0, SCAN_INS},
    {"DEL", 0, SCAN_DEL},
};
static_assert(SCAN_F1 + 9 == SCAN_F10);

// The US keyboard: each key's scan code with the characters it types unshifted and shifted.
struct CharKey {
    uint8_t scan;
    char plain, shifted;
};
constexpr CharKey k_char_keys[] = {
    {0x02, '1', '!'}, {0x03, '2', '@'}, {0x04, '3', '#'}, {0x05, '4', '$'}, {0x06, '5', '%'},
    {0x07, '6', '^'}, {0x08, '7', '&'}, {0x09, '8', '*'}, {0x0A, '9', '('}, {0x0B, '0', ')'},
    {0x0C, '-', '_'}, {0x0D, '=', '+'}, {0x10, 'q', 'Q'}, {0x11, 'w', 'W'}, {0x12, 'e', 'E'},
    {0x13, 'r', 'R'}, {0x14, 't', 'T'}, {0x15, 'y', 'Y'}, {0x16, 'u', 'U'}, {0x17, 'i', 'I'},
    {0x18, 'o', 'O'}, {0x19, 'p', 'P'}, {0x1A, '[', '{'}, {0x1B, ']', '}'}, {0x1E, 'a', 'A'},
    {0x1F, 's', 'S'}, {0x20, 'd', 'D'}, {0x21, 'f', 'F'}, {0x22, 'g', 'G'}, {0x23, 'h', 'H'},
    {0x24, 'j', 'J'}, {0x25, 'k', 'K'}, {0x26, 'l', 'L'}, {0x27, ';', ':'}, {0x28, '\'', '"'},
    {0x29, '`', '~'}, {0x2B, '\\', '|'}, {0x2C, 'z', 'Z'}, {0x2D, 'x', 'X'}, {0x2E, 'c', 'C'},
    {0x2F, 'v', 'V'}, {0x30, 'b', 'B'}, {0x31, 'n', 'N'}, {0x32, 'm', 'M'}, {0x33, ',', '<'},
    {0x34, '.', '>'}, {0x35, '/', '?'}, {0x39, ' ', ' '},
};

// Control codes that have a key of their own rather than Ctrl with a character key.
struct ControlKey {
    uint8_t ascii, scan;
};
constexpr ControlKey k_control_keys[] = {
    {8, SCAN_BKSP}, {9, SCAN_TAB}, {13, SCAN_ENTER}, {27, SCAN_ESC}, {127, SCAN_BKSP},
};

constexpr uint8_t CONTROL_OFFSET = 0x40;  // Ctrl+A gives 1, Ctrl+[ gives 27, ...

// Scan codes of the ASCII characters, built from the tables above.
constexpr std::array<uint8_t, 128> make_ascii_scans() {
    std::array<uint8_t, 128> scans{};
    for (const CharKey& key : k_char_keys) {
        scans[uint8_t(key.plain)] = key.scan;
        scans[uint8_t(key.shifted)] = key.scan;
    }
    for (int code = 0; code < 0x20; ++code) {
        int typed = code + CONTROL_OFFSET;
        if (typed >= 'A' && typed <= 'Z') typed += 'a' - 'A';
        scans[std::size_t(code)] = scans[std::size_t(typed)];
    }
    for (const ControlKey& key : k_control_keys) scans[key.ascii] = key.scan;
    return scans;
}
constexpr std::array<uint8_t, 128> k_ascii_scans = make_ascii_scans();

std::deque<KeyEvent> g_queue;
int g_pending_scan = -1;  // DOS console input's second byte of an extended key

bool same_name(const char* known, const std::string& name) {
    std::size_t i = 0;
    for (; known[i] && i < name.size(); ++i)
        if (known[i] != std::toupper(static_cast<unsigned char>(name[i]))) return false;
    return !known[i] && i == name.size();
}

}  // namespace

void keyboard_reset() {
    g_queue.clear();
    g_pending_scan = -1;
}

bool key_by_name(const std::string& name, KeyEvent& key) {
    for (const NamedKey& named : k_named_keys) {
        if (same_name(named.name, name)) {
            key = {named.ascii, named.scan};
            return true;
        }
    }
    return false;
}

KeyEvent key_for_char(uint8_t ch) {
    return {ch, ch < k_ascii_scans.size() ? k_ascii_scans[ch] : uint8_t(0)};
}

void kbd_push(KeyEvent key) { g_queue.push_back(key); }

bool kbd_ready() {
    if (!g_queue.empty()) return true;
    KeyEvent key;
    if (key_source() && key_source()->poll_key(key)) {
        g_queue.push_back(key);
        return true;
    }
    return false;
}

KeyEvent kbd_peek_wait() {
    if (g_queue.empty()) {
        assert(key_source() && "waiting for a key without a console");
        show_display();
        g_queue.push_back(key_source()->wait_key());
    }
    return g_queue.front();
}

KeyEvent kbd_read() {
    const KeyEvent key = kbd_peek_wait();
    g_queue.pop_front();
    return key;
}

int dos_console_input() {
    if (g_pending_scan >= 0) {
        const int scan = g_pending_scan;
        g_pending_scan = -1;
        return scan;
    }
    const KeyEvent key = kbd_read();
    if (key.ascii == 0) g_pending_scan = key.scan;
    return key.ascii;
}

void dos_console_output(uint8_t ch) {
    if (ch == BELL) {
        ring_bell();
        return;
    }
    video_teletype(ch, TELETYPE_COLOUR);
}

}  // namespace pc
