// The key reader, the text, integer and real field editors (the real one with its small
// calculator) and the form navigator. Date and time fields are in date_time.cpp, the note
// box editor in text_box.cpp.
#include "ui/keyboard_input.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pc/keyboard.h"
#include "ui/keybar.h"
#include "ui/messages.h"
#include "ui/screen.h"

namespace {

constexpr int MAX_LONG_CHARS = 10;
constexpr int MAX_REAL_CHARS = 16;
constexpr int REAL_RESULT_DECIMALS = 6;

// What a field does with a printable key.
enum class KeyUse { store, refuse, operate };

struct FieldResult {
    std::string typed;
    int operator_key = 0;  // the calculator key that ended the field, 0 for none
};

bool in_key_list(int key, const int* keys) {
    assert(keys);
    for (; *keys; ++keys)
        if (*keys == key) return true;
    return false;
}

// Overwrites `count` cells from the cursor with spaces, keeping their colours, and puts the
// cursor back.
void blank_field(int count) {
    int row = cursor_ctl(0, 0, CUR_ROW), col = cursor_ctl(0, 0, CUR_COL);
    for (int i = 0; i < count; ++i) put_char(' ');
    cursor_ctl(row, col, CUR_SET);
}

// The typing loop every field shares. `use` decides about each printable key, given the
// count typed so far, and may shorten the field (a sign takes a place of its own).
template <typename Use>
FieldResult type_field(int maxlen, int* end_key, const int* end_keys, Use use) {
    assert(end_key);
    FieldResult result;
    for (;;) {
        int key = read_key();
        int n = static_cast<int>(result.typed.size());
        if (key == KEY_BKSP) {
            if (n == 0) {
                beep();
                continue;
            }
            cursor_ctl(0, -1, CUR_MOVE);
            put_char(' ');
            cursor_ctl(0, -1, CUR_MOVE);
            result.typed.pop_back();
        } else if (key >= 32) {
            int field_cells = maxlen;
            KeyUse how = use(key, n, maxlen);
            if (how == KeyUse::refuse) {
                beep();
                continue;
            }
            if (how == KeyUse::operate) {
                result.operator_key = key;
                return result;
            }
            if (n == 0) blank_field(field_cells);
            put_char(key);
            result.typed.push_back(static_cast<char>(key));
        } else if (in_key_list(key, end_keys)) {
            *end_key = key;
            return result;
        } else {
            beep();
            continue;
        }
        if (static_cast<int>(result.typed.size()) >= maxlen) {
            *end_key = KEY_ENTER;
            return result;
        }
    }
}

bool is_digit(int key) { return key >= '0' && key <= '9'; }

KeyUse long_key_use(int key, int n, int& maxlen) {
    if (is_digit(key)) {
        // An unsigned number has at most 9 digits; a signed one 10 characters with its sign.
        if (n == 0 && maxlen == MAX_LONG_CHARS) maxlen = MAX_LONG_CHARS - 1;
        return KeyUse::store;
    }
    if ((key == '+' || key == '-') && n == 0) return KeyUse::store;
    return KeyUse::refuse;
}

KeyUse real_key_use(int key, int n, int& maxlen) {
    if (is_digit(key)) return KeyUse::store;
    if (key == '.' || (key == '-' && n == 0)) {
        if (n == 0 && maxlen == MAX_REAL_CHARS) maxlen = MAX_REAL_CHARS - 1;
        return KeyUse::store;
    }
    if (key == '+' || key == '-' || key == '*' || key == '/') return KeyUse::operate;
    return KeyUse::refuse;
}

double apply_operator(int op, double value, double operand) {
    switch (op) {
        case '+': return value + operand;
        case '-': return value - operand;
        // An empty or zero second field leaves the value alone instead of wiping it out.
        case '*': return operand == 0.0 ? value : value * operand;
        case '/': return operand == 0.0 ? value : value / operand;
        default: assert(false); return value;
    }
}

}  // namespace

void beep() { pc::dos_console_output(7); }

int read_key() {
    pc::KeyEvent key = pc::kbd_peek_wait();
    if (key.ascii == 0) {
        pc::kbd_read();
        return -static_cast<int>(key.scan);
    }
    return pc::dos_console_input();
}

void input_line(int maxlen, char* text, int* end_key, const int* end_keys) {
    assert(text && end_key);
    if (maxlen <= 0) {
        *end_key = 0;
        return;
    }
    FieldResult field = type_field(maxlen, end_key, end_keys,
                                   [](int, int, int&) { return KeyUse::store; });
    if (!field.typed.empty()) std::memcpy(text, field.typed.c_str(), field.typed.size() + 1);
}

void input_long(int maxlen, long* value, int* end_key, const int* end_keys, bool* typed) {
    assert(value && end_key);
    if (typed) *typed = false;
    if (maxlen <= 0) {
        *end_key = 0;
        return;
    }
    maxlen = std::min(maxlen, MAX_LONG_CHARS);
    FieldResult field = type_field(maxlen, end_key, end_keys, long_key_use);
    if (!field.typed.empty()) *value = std::strtol(field.typed.c_str(), nullptr, 10);
    if (typed) *typed = !field.typed.empty();
}

void input_real(int maxlen, double* value, int* end_key, const int* end_keys) {
    assert(value && end_key);
    if (maxlen <= 0) {
        *end_key = 0;
        return;
    }
    maxlen = std::min(maxlen, MAX_REAL_CHARS);
    int row = cursor_ctl(0, 0, CUR_ROW), col = cursor_ctl(0, 0, CUR_COL);
    FieldResult field = type_field(maxlen, end_key, end_keys, real_key_use);
    if (!field.typed.empty()) *value = std::strtod(field.typed.c_str(), nullptr);
    if (!field.operator_key) return;

    cursor_ctl(row, col, CUR_SET);
    double operand = 0.0;
    input_real(maxlen, &operand, end_key, end_keys);
    *value = apply_operator(field.operator_key, *value, operand);

    char number[MAX_REAL_CHARS + 1];
    format_real(maxlen, REAL_RESULT_DECIMALS, *value, number);
    char shown[MAX_REAL_CHARS + 1];
    std::snprintf(shown, sizeof shown, "%*s", maxlen, number);
    cursor_ctl(row, col, CUR_SET);
    put_string(shown);
}

int navigate_key(int key, int current, int max, int help_topic, const int* keys,
                 const int* moves) {
    assert(keys && moves);
    bool from_caller = key != 0;
    for (;;) {
        if (key == 0) key = read_key();
        int i = 0;
        while (keys[i] && keys[i] != key) ++i;
        if (!keys[i]) {
            if (from_caller) return key;
            beep();
            key = 0;
            continue;
        }
        if (key == KEY_F1) {
            show_help(help_topic);
            return current;
        }
        if (key == KEY_F9) {
            show_directory();
            return current;
        }
        int move = moves[i];
        if (move > max || move <= -10) return move;
        int next = current + move;
        if (next > max) return 1;
        if (next <= 0) return max;
        return next;
    }
}
