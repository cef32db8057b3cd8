// Test helper: a readable name for a PC key event ("F1", "ENTER", "'x'", "0x82"), from the scan
// codes of the PC keyboard, so that expectations do not go through the code under test.
#pragma once

#include <cstdio>
#include <string>

#include "pc/keyboard.h"

namespace console_test {

inline std::string key_name(const pc::KeyEvent& key) {
    struct Named {
        uint8_t ascii, scan;
        const char* name;
    };
    static const Named NAMED[] = {
        {0, pc::SCAN_F1, "F1"},       {0, pc::SCAN_F1 + 1, "F2"},   {0, pc::SCAN_F1 + 2, "F3"},
        {0, pc::SCAN_F1 + 3, "F4"},   {0, pc::SCAN_F1 + 4, "F5"},   {0, pc::SCAN_F1 + 5, "F6"},
        {0, pc::SCAN_F1 + 6, "F7"},   {0, pc::SCAN_F1 + 7, "F8"},   {0, pc::SCAN_F1 + 8, "F9"},
        {0, pc::SCAN_F10, "F10"},     {0, pc::SCAN_UP, "UP"},       {0, pc::SCAN_DOWN, "DOWN"},
        {0, pc::SCAN_LEFT, "LEFT"},   {0, pc::SCAN_RIGHT, "RIGHT"}, {0, pc::SCAN_HOME, "HOME"},
        {0, pc::SCAN_END, "END"},     {0, pc::SCAN_PGUP, "PGUP"},   {0, pc::SCAN_PGDN, "PGDN"},
        {0, pc::SCAN_INS, "INS"},     {0, pc::SCAN_DEL, "DEL"},     {13, pc::SCAN_ENTER, "ENTER"},
        {27, pc::SCAN_ESC, "ESC"},    {8, pc::SCAN_BKSP, "BKSP"},   {9, pc::SCAN_TAB, "TAB"},
        {32, pc::SCAN_SPACE, "SPACE"},
    };
    for (const Named& n : NAMED)
        if (n.ascii == key.ascii && n.scan == key.scan) return n.name;
    if (key.ascii > 32 && key.ascii < 127) return std::string("'") + char(key.ascii) + "'";
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", key.ascii);
    return hex;
}

}  // namespace console_test
