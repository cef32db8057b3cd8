// The terminal key decoder. Stage one matches escape sequences the terminal sent raw (curses
// recognises only those its terminfo entry names); stage two maps curses KEY_* codes; then
// control characters and UTF-8 text. Every terminal key, and every key of the window, reaches
// its PC key through one table.

#include "console/key_decoder.h"

#include <SDL_keycode.h>
#include <curses.h>

#include <array>
#include <cassert>
#include <string>

#include "console/utf8.h"
#include "pc/keyboard.h"
#include "pc/video.h"

namespace console {
namespace {

// What a terminal may send for each PC key: curses codes, control bytes, and escape sequences
// without their leading ESC; and the window's keys (SDL keycodes) for it. Zeros and null
// pointers fill unused slots. Keys that type a character come as text in both consoles.
struct TerminalKey {
    const char* pc_name;  // as pc::key_by_name knows it
    std::array<int, 2> curses_codes;
    std::array<int, 2> control_bytes;
    std::array<const char*, 4> sequences;
    std::array<int, 2> window_keys;
};

// F1-F4 are SS3 P-S in xterm and tmux, CSI 11-14 ~ in older xterms and rxvt, CSI [ A-E on the
// Linux console; F5-F10 are CSI 15, 17-21 ~ (16 is skipped). Home and End come as CSI or SS3
// H/F, or CSI 1/4 ~ (7/8 ~ in rxvt).
const TerminalKey TERMINAL_KEYS[] = {
    {"F1", {KEY_F(1)}, {}, {"OP", "[11~", "[[A"}, {SDLK_F1}},
    {"F2", {KEY_F(2)}, {}, {"OQ", "[12~", "[[B"}, {SDLK_F2}},
    {"F3", {KEY_F(3)}, {}, {"OR", "[13~", "[[C"}, {SDLK_F3}},
    {"F4", {KEY_F(4)}, {}, {"OS", "[14~", "[[D"}, {SDLK_F4}},
    {"F5", {KEY_F(5)}, {}, {"[15~", "[[E"}, {SDLK_F5}},
    {"F6", {KEY_F(6)}, {}, {"[17~"}, {SDLK_F6}},
    {"F7", {KEY_F(7)}, {}, {"[18~"}, {SDLK_F7}},
    {"F8", {KEY_F(8)}, {}, {"[19~"}, {SDLK_F8}},
    {"F9", {KEY_F(9)}, {}, {"[20~"}, {SDLK_F9}},
    {"F10", {KEY_F(10)}, {}, {"[21~"}, {SDLK_F10}},
    {"UP", {KEY_UP}, {}, {"[A", "OA"}, {SDLK_UP}},
    {"DOWN", {KEY_DOWN}, {}, {"[B", "OB"}, {SDLK_DOWN}},
    {"RIGHT", {KEY_RIGHT}, {}, {"[C", "OC"}, {SDLK_RIGHT}},
    {"LEFT", {KEY_LEFT}, {}, {"[D", "OD"}, {SDLK_LEFT}},
    {"HOME", {KEY_HOME, KEY_A1}, {}, {"[H", "OH", "[1~", "[7~"}, {SDLK_HOME}},
    {"END", {KEY_END, KEY_C1}, {}, {"[F", "OF", "[4~", "[8~"}, {SDLK_END}},
    {"PGUP", {KEY_PPAGE, KEY_A3}, {}, {"[5~"}, {SDLK_PAGEUP}},
    {"PGDN", {KEY_NPAGE, KEY_C3}, {}, {"[6~"}, {SDLK_PAGEDOWN}},
    {"INS", {KEY_IC}, {}, {"[2~"}, {SDLK_INSERT}},
    {"DEL", {KEY_DC}, {}, {"[3~"}, {SDLK_DELETE}},
    {"ENTER", {KEY_ENTER}, {10, 13}, {"OM"}, {SDLK_RETURN, SDLK_KP_ENTER}},
    {"BKSP", {KEY_BACKSPACE}, {8, 127}, {}, {SDLK_BACKSPACE}},
    {"TAB", {}, {9}, {}, {SDLK_TAB}},
    // A terminal's ESC starts its sequences too: the decoder settles it by timing.
    {"ESC", {}, {}, {}, {SDLK_ESCAPE}},
};

constexpr int ESC = 27;
constexpr std::size_t LONGEST_SEQUENCE = 16, LONGEST_REPLY = 64;

pc::KeyEvent pc_key(const char* name) {
    pc::KeyEvent key;
    [[maybe_unused]] bool known = pc::key_by_name(name, key);
    assert(known);
    return key;
}

const TerminalKey* by_curses_code(int code) {
    for (const TerminalKey& k : TERMINAL_KEYS)
        for (int c : k.curses_codes)
            if (c != 0 && c == code) return &k;
    return nullptr;
}

const TerminalKey* by_control_byte(int byte) {
    for (const TerminalKey& k : TERMINAL_KEYS)
        for (int c : k.control_bytes)
            if (c != 0 && c == byte) return &k;
    return nullptr;
}

const TerminalKey* by_window_key(int keycode) {
    for (const TerminalKey& k : TERMINAL_KEYS)
        for (int c : k.window_keys)
            if (c != 0 && c == keycode) return &k;
    return nullptr;
}

const TerminalKey* by_sequence(const std::string& sequence) {
    for (const TerminalKey& k : TERMINAL_KEYS)
        for (const char* s : k.sequences)
            if (s != nullptr && sequence == s) return &k;
    return nullptr;
}

enum class Match { key, incomplete, rejected, reply };

// Matches the escape sequence at the front of `in` (in[0] is ESC). A modifier parameter
// (CSI 1;5A, CSI 15;2~) is dropped: the PC key is the unmodified one. The terminal's answer to
// the device attributes query (CSI ? ... c), should it come late, is a reply and no key.
Match match_escape(const std::deque<int>& in, std::size_t& length, const TerminalKey*& key) {
    assert(!in.empty() && in[0] == ESC);
    if (in.size() < 2) return Match::incomplete;
    std::string sequence;
    if (in[1] == 'O') {
        if (in.size() < 3) return Match::incomplete;
        if (in[2] < 0x40 || in[2] > 0x7E) return Match::rejected;
        sequence = {'O', static_cast<char>(in[2])};
        length = 3;
    } else if (in[1] == '[' && in.size() > 2 && in[2] == '[') {
        if (in.size() < 4) return Match::incomplete;
        if (in[3] < 0x40 || in[3] > 0x7E) return Match::rejected;
        sequence = {'[', '[', static_cast<char>(in[3])};
        length = 4;
    } else if (in[1] == '[') {
        std::string parameters;
        const bool private_parameters = in.size() > 2 && in[2] == '?';
        std::size_t i = 2;
        for (;; ++i) {
            if (i >= (private_parameters ? LONGEST_REPLY : LONGEST_SEQUENCE)) return Match::rejected;
            if (i >= in.size()) return Match::incomplete;
            int b = in[i];
            if (b >= 0x40 && b <= 0x7E) break;
            if (b < 0x20 || b > 0x3F) return Match::rejected;
            parameters += static_cast<char>(b);
        }
        char final_byte = static_cast<char>(in[i]);
        length = i + 1;
        if (private_parameters && final_byte == 'c') return Match::reply;
        std::size_t semicolon = parameters.find(';');
        if (semicolon != std::string::npos) {
            parameters.erase(semicolon);
            if (parameters == "1" && final_byte != '~') parameters.clear();
        }
        sequence = "[" + parameters + final_byte;
    } else {
        return Match::rejected;
    }
    key = by_sequence(sequence);
    return key != nullptr ? Match::key : Match::rejected;
}

bool is_continuation(int code) { return code >= 0x80 && code <= 0xBF; }

}  // namespace

void KeyDecoder::feed(int code) {
    assert(code >= 0);
    input_.push_back(code);
}

bool KeyDecoder::next(Decoded& out, bool idle) {
    while (!input_.empty()) {
        int c = input_.front();
        out = Decoded{};

        if (c >= 256) {
            input_.pop_front();
            const TerminalKey* k = by_curses_code(c);
            if (k == nullptr) continue;  // a key the PC does not have (mouse, Shift-F1, ...)
            out.event = pc_key(k->pc_name);
            return true;
        }

        if (c == ESC) {
            std::size_t length = 0;
            const TerminalKey* k = nullptr;
            Match match = match_escape(input_, length, k);
            if (match == Match::incomplete && !idle) return false;
            if (match == Match::key || match == Match::reply) {
                input_.erase(input_.begin(), input_.begin() + static_cast<long>(length));
                if (match == Match::reply) continue;
                out.event = pc_key(k->pc_name);
                return true;
            }
            // Not a sequence we know: the Esc key, and what followed it is typed as it came.
            input_.pop_front();
            out.event = pc_key("ESC");
            return true;
        }

        if (c >= 0x80) {
            int length = utf8_length(static_cast<uint8_t>(c));
            std::size_t have = 1;
            while (have < input_.size() && have < static_cast<std::size_t>(length) &&
                   is_continuation(input_[have]))
                ++have;
            if (length > 1 && have < static_cast<std::size_t>(length) && have == input_.size() &&
                !idle)
                return false;  // the rest of the character is still arriving
            char32_t ch = 0;
            bool complete = length > 1 && have == static_cast<std::size_t>(length);
            if (complete) {
                uint8_t bytes[4];
                for (int i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(input_[i]);
                complete = utf8_decode(bytes, length, ch);
            }
            input_.erase(input_.begin(), input_.begin() + static_cast<long>(have));
            uint8_t code = complete ? pc::unicode_to_cp437(ch) : 0;
            if (code == 0) {
                out.kind = Decoded::bell;
            } else {
                out.event = pc::key_for_char(code);
            }
            return true;
        }

        input_.pop_front();
        if (const TerminalKey* k = by_control_byte(c)) {
            out.event = pc_key(k->pc_name);
            return true;
        }
        if (c == 0) continue;  // Ctrl-Space: nothing the program reads
        out.event = pc::key_for_char(static_cast<uint8_t>(c));  // text and Ctrl-letters
        return true;
    }
    return false;
}

bool window_key_event(int keycode, pc::KeyEvent& key) {
    const TerminalKey* k = by_window_key(keycode);
    if (k == nullptr) return false;
    key = pc_key(k->pc_name);
    return true;
}

int window_keycode_of(const pc::KeyEvent& key) {
    for (const TerminalKey& k : TERMINAL_KEYS) {
        const pc::KeyEvent event = pc_key(k.pc_name);
        if (event.ascii == key.ascii && event.scan == key.scan) return k.window_keys[0];
    }
    return 0;
}

}  // namespace console
