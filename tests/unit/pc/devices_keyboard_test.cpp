// The keyboard of the modelled PC: key events of names and characters, the queue in front of
// the console, DOS console input's two-step extended keys, and console output.
#include <string>

#include "devices_fixture.h"
#include "pc/keyboard.h"
#include "pc/video.h"

namespace pctest {
namespace {

// Compares key events by both halves, since extended keys such as F1 and F5 share ascii 0 and
// differ only in scan. The table tests drive the lookups key_by_name and key_for_char. The Devices
// tests load events into console.keys, take them out through the queue or dos_console_input, and
// read the console's shows, waits and bells counts to tell when it was really used.
bool same(pc::KeyEvent a, pc::KeyEvent b) { return a.ascii == b.ascii && a.scan == b.scan; }

TEST(KeyNames, NamedKeysGiveTheirScanCodes) {
    struct Case {
        const char* name;
        bool known;
        pc::KeyEvent key;
    };
    // Names match in either case but must match whole: ENTERX and a bare F are refused, and the
    // function keys stop before F11.
    const Case cases[] = {
        {"F1", true, {0, 0x3B}},    {"f10", true, {0, 0x44}},   {"F5", true, {0, 0x3F}},
        {"Enter", true, {13, 0x1C}}, {"esc", true, {27, 0x01}},  {"BKSP", true, {8, 0x0E}},
        {"tab", true, {9, 0x0F}},    {"Space", true, {32, 0x39}}, {"UP", true, {0, 0x48}},
        {"down", true, {0, 0x50}},   {"LEFT", true, {0, 0x4B}},  {"right", true, {0, 0x4D}},
        {"Home", true, {0, 0x47}},   {"END", true, {0, 0x4F}},   {"PgUp", true, {0, 0x49}},
        {"PGDN", true, {0, 0x51}},   {"ins", true, {0, 0x52}},   {"DEL", true, {0, 0x53}},
        {"F11", false, {}},          {"ENTERX", false, {}},      {"F", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        // No expected key is 99,99, so a lookup that returns true without filling in the key fails
        // the comparison below.
        pc::KeyEvent key{99, 99};
        EXPECT_EQ(pc::key_by_name(c.name, key), c.known) << c.name;
        if (c.known) {
            EXPECT_TRUE(same(key, c.key)) << c.name << " gave " << int(key.ascii) << "," << int(key.scan);
        }
    }
}

TEST(KeyNames, CharactersGiveTheScanCodeOfTheirUsKey) {
    struct Case {
        uint8_t ch, scan;
    };
    // Shifted and unshifted characters share a key, so '1' and '!' both give 0x02. Control codes
    // give their letter's key (1 gives A's 0x1E), except that 8, 9, 13 and 27 give the keys of
    // their own. Codes above ASCII have no US key and give scan 0.
    const Case cases[] = {
        {'a', 0x1E}, {'A', 0x1E}, {'z', 0x2C}, {'1', 0x02}, {'!', 0x02}, {'0', 0x0B}, {')', 0x0B},
        {'-', 0x0C}, {'=', 0x0D}, {'[', 0x1A}, {';', 0x27}, {'"', 0x28}, {'`', 0x29}, {'~', 0x29},
        {'\\', 0x2B}, {',', 0x33}, {'.', 0x34}, {'/', 0x35}, {'?', 0x35}, {' ', 0x39},
        {13, 0x1C}, {27, 0x01}, {8, 0x0E}, {9, 0x0F}, {1, 0x1E}, {26, 0x2C},  // Ctrl-A, Ctrl-Z
        {0x81, 0}, {0xFF, 0},
    };
    for (const Case& c : cases) {
        const pc::KeyEvent key = pc::key_for_char(c.ch);
        EXPECT_EQ(key.ascii, c.ch);
        EXPECT_EQ(key.scan, c.scan) << "character " << int(c.ch);
    }
}

TEST_F(Devices, PeekWaitLeavesTheKeyAndShowsTheDisplayOnce) {
    console.keys = {pc::key_for_char('x'), pc::key_for_char('y')};
    EXPECT_TRUE(same(pc::kbd_peek_wait(), pc::key_for_char('x')));
    EXPECT_EQ(console.shows, 1) << "the display is shown before waiting";
    EXPECT_TRUE(same(pc::kbd_peek_wait(), pc::key_for_char('x'))) << "peeking removes nothing";
    // The first peek took x from the console into the queue, so the second peek and the first read
    // cost no further wait; only y needs another.
    EXPECT_EQ(console.waits, 1);
    EXPECT_TRUE(same(pc::kbd_read(), pc::key_for_char('x')));
    EXPECT_TRUE(same(pc::kbd_read(), pc::key_for_char('y')));
    EXPECT_EQ(console.waits, 2);
}

TEST_F(Devices, ReadyNeverWaits) {
    EXPECT_FALSE(pc::kbd_ready());
    EXPECT_EQ(console.waits, 0);
    console.keys = {pc::key_for_char('c')};
    pc::kbd_push(pc::key_for_char('q'));
    EXPECT_TRUE(pc::kbd_ready());
    EXPECT_TRUE(same(pc::kbd_read(), pc::key_for_char('q'))) << "a pushed key comes first";
    EXPECT_TRUE(pc::kbd_ready());
    EXPECT_TRUE(same(pc::kbd_read(), pc::key_for_char('c')));
    // A read of an empty queue would have counted a wait, so kbd_ready must itself have moved c
    // from the console into the queue.
    EXPECT_EQ(console.waits, 0);
}

TEST_F(Devices, ConsoleInputGivesAnExtendedKeyInTwoCalls) {
    pc::KeyEvent f1, enter;
    ASSERT_TRUE(pc::key_by_name("F1", f1));
    ASSERT_TRUE(pc::key_by_name("ENTER", enter));
    console.keys = {f1, pc::key_for_char('x'), enter};
    EXPECT_EQ(pc::dos_console_input(), 0);
    // The scan code is the held second half of F1. If this call took a new key instead, x would be
    // lost or come early.
    EXPECT_EQ(pc::dos_console_input(), pc::SCAN_F1);
    EXPECT_EQ(pc::dos_console_input(), 'x');
    EXPECT_EQ(pc::dos_console_input(), 13);
    EXPECT_TRUE(console.keys.empty());
}

TEST_F(Devices, ConsoleOutputRingsOrWritesAtTheCursor) {
    pc::video_set_cursor(2, 10);
    pc::dos_console_output(7);
    EXPECT_EQ(console.bells, 1);
    pc::dos_console_output('A');
    pc::dos_console_output('b');
    int row = 0, col = 0;
    pc::video_get_cursor(row, col);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(col, 12);
    // The read works at the cursor, so it goes back one column to b. The character is the low byte
    // of the word.
    pc::video_set_cursor(2, 11);
    EXPECT_EQ(pc::video_read_char_attr() & 0xFF, 'b');
    EXPECT_EQ(console.bells, 1);
}

}  // namespace
}  // namespace pctest
