// The keyboard of the modelled PC: a queue of key events filled from the console, the BIOS
// keyboard services and DOS console input.
#pragma once

#include "pc/machine.h"

namespace pc {

// Scan codes the PC keyboard gives (the program sees minus these for keys without ASCII).
constexpr uint8_t SCAN_ESC = 0x01, SCAN_BKSP = 0x0E, SCAN_TAB = 0x0F, SCAN_ENTER = 0x1C,
                  SCAN_SPACE = 0x39, SCAN_F1 = 0x3B, SCAN_F10 = 0x44, SCAN_HOME = 0x47,
                  SCAN_UP = 0x48, SCAN_PGUP = 0x49, SCAN_LEFT = 0x4B, SCAN_RIGHT = 0x4D,
                  SCAN_END = 0x4F, SCAN_DOWN = 0x50, SCAN_PGDN = 0x51, SCAN_INS = 0x52,
                  SCAN_DEL = 0x53;

// The key event a console delivers for a named key (F1..F10, ENTER, ESC, BKSP, TAB, SPACE, UP,
// DOWN, LEFT, RIGHT, HOME, END, PGUP, PGDN, INS, DEL; any case). False for an unknown name.
bool key_by_name(const std::string& name, KeyEvent& key);
// The key event of a typed code page 437 character (scan code of its key where there is one).
KeyEvent key_for_char(uint8_t ch);

// Puts a key into the queue (as the keyboard interrupt would).
void kbd_push(KeyEvent key);
// Keyboard service 01h: whether a key is waiting; never blocks (asks the console's poll_key).
bool kbd_ready();
// Waits until a key is waiting (showing the display first) and returns it without removing it.
KeyEvent kbd_peek_wait();
// Keyboard service 00h: waits for a key and removes it.
KeyEvent kbd_read();
// DOS console input without echo (function 07h): the ASCII code; for a key without one, 0 and
// then the scan code on the next call, as DOS does.
int dos_console_input();
// DOS console output of one character (function 02h); character 7 rings the bell.
void dos_console_output(uint8_t ch);

}  // namespace pc
