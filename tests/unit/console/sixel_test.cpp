// The sixel encoder, decoded back by a small reader of the format (colour registers, bands of
// six rows, repeats): every pixel in its palette colour. And the device attributes that tell a
// terminal with sixel graphics.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "console/sixel.h"

namespace {

struct Decoded {
    int width = 0, height = 0;
    std::vector<int> registers;  // per pixel, -1 where nothing was painted
    std::map<int, uint32_t> colours;
};

int number(const std::string& s, std::size_t& i) {
    int n = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') n = 10 * n + (s[i++] - '0');
    return n;
}

// Reads DCS q ... ST with raster attributes, RGB colour definitions (percent) and sixel data.
Decoded decode(const std::string& s) {
    Decoded d;
    std::size_t i = s.find('q');
    EXPECT_NE(i, std::string::npos);
    ++i;
    int x = 0, band = 0, current = 0;
    auto paint = [&](int bits, int count) {
        for (int c = 0; c < count; ++c, ++x)
            for (int k = 0; k < 6; ++k)
                if ((bits >> k) & 1) {
                    const int y = band * 6 + k;
                    if (x < d.width && y < d.height) d.registers[static_cast<std::size_t>(y * d.width + x)] = current;
                }
    };
    while (i < s.size() && s[i] != '\x1b') {
        const char c = s[i];
        if (c == '"') {
            for (int* field : {static_cast<int*>(nullptr), static_cast<int*>(nullptr), &d.width, &d.height}) {
                ++i;  // the quote, then each semicolon
                const int value = number(s, i);
                if (field != nullptr) *field = value;  // after the aspect ratio's two numbers
            }
            d.registers.assign(static_cast<std::size_t>(d.width * d.height), -1);
        } else if (c == '#') {
            ++i;
            current = number(s, i);
            if (i < s.size() && s[i] == ';') {
                ++i;
                EXPECT_EQ(number(s, i), 2) << "RGB colour space";
                int rgb[3];
                for (int& v : rgb) {
                    ++i;
                    v = number(s, i) * 255 / 100;
                }
                d.colours[current] = uint32_t(rgb[0] << 16 | rgb[1] << 8 | rgb[2]);
            }
        } else if (c == '!') {
            ++i;
            const int count = number(s, i);
            paint(s[i++] - '?', count);
        } else if (c == '$') {
            x = 0;
            ++i;
        } else if (c == '-') {
            x = 0;
            ++band;
            ++i;
        } else if (c >= '?' && c <= '~') {
            paint(c - '?', 1);
            ++i;
        } else {
            ++i;
        }
    }
    return d;
}

bool close_to(uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 3) return false;
    return true;
}

TEST(Sixel, EveryPixelDecodesToItsPaletteColour) {
    pc::Picture picture;
    picture.width = 21;   // bands of six rows: 13 rows end in a part band
    picture.height = 13;
    picture.palette = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                       0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) picture.pixels.push_back(uint8_t((x * 3 + y * 5) % 16));
    // A run, so that repeats are used.
    for (int x = 2; x < 19; ++x) picture.pixels[std::size_t(6 * 21 + x)] = 14;

    const std::string sixel = console::encode_sixel(picture);
    ASSERT_GE(sixel.size(), 4u);
    EXPECT_EQ(sixel.substr(0, 2), "\x1bP");
    EXPECT_EQ(sixel.substr(sixel.size() - 2), "\x1b\\");
    const Decoded d = decode(sixel);
    ASSERT_EQ(d.width, 21);
    ASSERT_EQ(d.height, 13);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        const int reg = d.registers[i];
        ASSERT_GE(reg, 0) << "pixel " << i << " not painted";
        ASSERT_TRUE(d.colours.count(reg)) << "register " << reg << " not defined";
        EXPECT_TRUE(close_to(d.colours.at(reg), picture.palette[picture.pixels[i]]))
            << "pixel " << i << std::hex << ": " << d.colours.at(reg) << " for " << picture.palette[picture.pixels[i]];
    }
}

TEST(Sixel, DeviceAttributesWithFourMeanSixel) {
    struct Case {
        const char* reply;
        bool sixel;
    };
    const Case cases[] = {
        {"\x1b[?63;1;2;4;6;9;15;16;22;28c", true},  // xterm -ti vt340
        {"\x1b[?62;4c", true},
        {"\x1b[?4c", true},
        {"\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", false},  // xterm
        {"\x1b[?1;2c", false},
        {"\x1b[?6c", false},                                 // the Linux console
        {"\x1b[?62;14;44c", false},                          // 14 and 44 are not 4
        {"x\x1b[?63;4c", true},                              // a key typed before the reply
        {"\x1b[?63;1;2", false},                             // cut short
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(console::attributes_list_sixel(c.reply), c.sixel) << testing::PrintToString(std::string(c.reply));
}

}  // namespace

namespace {

// Keys typed while the reply is awaited are kept, in their order, whether they came before the
// reply or after it in the same read; a reply cut short is dropped with what follows it.
TEST(AttributesReply, KeysTypedAroundItAreKept) {
    struct Case {
        const char* read;
        const char* keys;
    };
    const Case cases[] = {
        {"\x1b[?62;4c", ""},
        {" \x1b[?62;4c", " "},
        {"\x1b[21~y\x1b[?1;2c", "\x1b[21~y"},  // F10 and y before the reply
        {"\x1b\x1b[?6c", "\x1b"},              // ESC, then the reply
        {"\x1b[?6cab", "ab"},
        {"q\x1b[?63;1;2", "q"},                 // cut short
        {" \x1b[21~", " \x1b[21~"},             // no reply came
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(console::keys_around_reply(c.read), c.keys)
            << testing::PrintToString(std::string(c.read));
}

// The answer formats are those of the terminal descriptions on our machines (infocmp's u8).
TEST(PlanAttributesQuery, AsksOnlyWhereTheTerminalTypeLeavesTheAnswerOpen) {
    using console::AttributesQuery;
    struct Case {
        const char* what;
        const char* answer_format;
        bool addresses_cursor;
        AttributesQuery plan;
    };
    const Case cases[] = {
        {"xterm: a parametrised answer", "\x1b[?%[;0123456789]c", true, AttributesQuery::ask},
        {"tmux, screen, rxvt: a fixed answer without sixel", "\x1b[?1;2c", true, AttributesQuery::known_no_sixel},
        {"the Linux console", "\x1b[?6c", true, AttributesQuery::known_no_sixel},
        {"a fixed answer with sixel", "\x1b[?62;4c", true, AttributesQuery::known_sixel},
        {"no answer format (st, foot)", nullptr, true, AttributesQuery::ask},
        {"dumb: no cursor addressing", nullptr, false, AttributesQuery::known_no_sixel},
    };
    for (const Case& c : cases)
        EXPECT_EQ(console::plan_attributes_query(c.answer_format, c.addresses_cursor), c.plan) << c.what;
}

}  // namespace
