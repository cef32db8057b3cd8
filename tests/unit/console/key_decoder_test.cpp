// The terminal key decoder on byte strings and curses codes: escape sequences of the common
// terminals, control characters, UTF-8 text, and sequences that are not keys.

#include <gtest/gtest.h>

#include <curses.h>

#include "console/key_decoder.h"
#include "unit/console/key_names.h"

namespace {

using console::Decoded;
using console::KeyDecoder;

// Everything decoded, the input having ended (as after the escape delay).
std::string drain(KeyDecoder& decoder) {
    std::string out;
    Decoded d;
    while (decoder.next(d, false) || decoder.next(d, true)) {
        if (!out.empty()) out += ' ';
        out += d.kind == Decoded::bell ? "bell" : console_test::key_name(d.event);
    }
    return out;
}

std::string decode_bytes(const std::string& bytes) {
    KeyDecoder decoder;
    for (char c : bytes) decoder.feed(static_cast<unsigned char>(c));
    return drain(decoder);
}

struct ByteCase {
    const char* bytes;
    const char* keys;
};

const ByteCase BYTE_CASES[] = {
    // F1-F4 as SS3 (xterm, tmux), the older CSI form, the Linux console's form
    {"\x1bOP\x1bOQ\x1bOR\x1bOS", "F1 F2 F3 F4"},
    {"\x1b[11~\x1b[14~", "F1 F4"},
    {"\x1b[[A\x1b[[E", "F1 F5"},
    // F5-F10: CSI 15, 17..21 ~
    {"\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", "F5 F6 F7 F8 F9 F10"},
    {"\x1b[A\x1b[B\x1b[C\x1b[D", "UP DOWN RIGHT LEFT"},
    {"\x1bOA\x1bOB\x1bOC\x1bOD", "UP DOWN RIGHT LEFT"},
    {"\x1b[H\x1bOH\x1b[1~\x1b[7~", "HOME HOME HOME HOME"},
    {"\x1b[F\x1bOF\x1b[4~\x1b[8~", "END END END END"},
    {"\x1b[5~\x1b[6~\x1b[2~\x1b[3~", "PGUP PGDN INS DEL"},
    {"\x1b[1;5A\x1b[15;2~", "UP F5"},  // modifiers dropped
    {"a\x1bOPb", "'a' F1 'b'"},
    // ESC on its own, twice, and before a character (what Alt-x sends)
    {"\x1b", "ESC"},
    {"\x1b\x1b", "ESC ESC"},
    {"\x1bx", "ESC 'x'"},
    // Sequences that are not keys: ESC, then the rest as typed
    {"\x1b[99~", "ESC '[' '9' '9' '~'"},
    {"\x1bOx", "ESC 'O' 'x'"},
    {"\x1b[", "ESC '['"},
    // A late answer to the device attributes query is no key at all
    {"a\x1b[?63;1;2;4;6;9;15;16;22;28cb", "'a' 'b'"},
    {"\r\n\x7f\b\t", "ENTER ENTER BKSP BKSP TAB"},
    {"Yn7 ", "'Y' 'n' '7' SPACE"},
    {"\xC3\xA9", "0x82"},                   // e acute
    {"\xE2\x96\x91\xE2\x95\x94", "0xB0 0xC9"},  // light shade, double top-left corner
    {"\xE2\x82\xAC", "bell"},               // the euro sign has no CP437 form
    {"\xFF" "a", "bell 'a'"},
    {"\xC3" "a", "bell 'a'"},               // a cut character
    {"\xA9", "bell"},
};

TEST(KeyDecoder, ByteStrings) {
    for (const ByteCase& c : BYTE_CASES) {
        std::string bytes = c.bytes;
        EXPECT_EQ(decode_bytes(bytes), c.keys) << "input bytes: " << testing::PrintToString(bytes);
    }
}

TEST(KeyDecoder, CursesCodes) {
    KeyDecoder decoder;
    const int codes[] = {KEY_F(1), KEY_F(10), KEY_UP, KEY_HOME, KEY_A1, KEY_END, KEY_C1,
                         KEY_PPAGE, KEY_NPAGE, KEY_IC, KEY_DC, KEY_ENTER, KEY_BACKSPACE,
                         KEY_MOUSE, KEY_F(11)};
    for (int code : codes) decoder.feed(code);
    EXPECT_EQ(drain(decoder), "F1 F10 UP HOME HOME END END PGUP PGDN INS DEL ENTER BKSP");
}

// Input comes in pieces: nothing is decided while a sequence or character may go on.
TEST(KeyDecoder, WaitsForTheRestOfASequence) {
    KeyDecoder decoder;
    Decoded d;
    decoder.feed(0x1b);
    decoder.feed('[');
    decoder.feed('1');
    EXPECT_FALSE(decoder.next(d, false));
    EXPECT_TRUE(decoder.waiting());
    decoder.feed('5');
    decoder.feed('~');
    ASSERT_TRUE(decoder.next(d, false));
    EXPECT_EQ(console_test::key_name(d.event), "F5");
    EXPECT_FALSE(decoder.waiting());

    decoder.feed(0xC3);
    EXPECT_FALSE(decoder.next(d, false));
    decoder.feed(0xA9);
    ASSERT_TRUE(decoder.next(d, false));
    EXPECT_EQ(console_test::key_name(d.event), "0x82");

    decoder.feed(0x1b);
    EXPECT_FALSE(decoder.next(d, false));
    ASSERT_TRUE(decoder.next(d, true));
    EXPECT_EQ(console_test::key_name(d.event), "ESC");
    EXPECT_FALSE(decoder.waiting());
}

}  // namespace
