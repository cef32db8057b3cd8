// The settings record and VARDEK.INF: byte layout, reading and writing the file, defaults.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "shell/settings.h"
#include "support/test_machine.h"
#include "ui/globals.h"

namespace fs = std::filesystem;

namespace {

// Gives each test an empty temporary directory as its current directory, because the settings file
// is opened by name alone. Without that, tests would share a file or touch one in the directory
// they were started from.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vardek-settings-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        old_ = fs::current_path();
        fs::current_path(dir_);
        test::fresh_machine();
    }
    void TearDown() override {
        // The old directory is restored first, so the process is not left standing in a directory
        // that is about to be removed.
        fs::current_path(old_);
        fs::remove_all(dir_);
    }
    // A missing file gives an empty vector rather than an error, so a test that needs the file to
    // exist has to compare sizes or contents.
    std::vector<uint8_t> file_bytes() {
        std::ifstream in("VARDEK.INF", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Opening the stream this way empties an existing file, so the file ends up exactly as long as
    // the bytes given.
    void write_bytes(const std::vector<uint8_t>& bytes) {
        std::ofstream out("VARDEK.INF", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    }
    fs::path dir_, old_;
};

// Every byte of a record with distinct values survives decoding and encoding.
std::vector<uint8_t> patterned_record() {
    std::vector<uint8_t> bytes(SETTINGS_SIZE);
    // Since 7 is odd, any 256 bytes in a row are all different; byte 36 is 255 and byte 37 wraps
    // from 262 to 6. A field that is moved or swapped therefore shows up.
    for (int i = 0; i < SETTINGS_SIZE; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    return bytes;
}

TEST(SettingsCodec, FieldsSitAtTheirOffsets) {
    Settings s{};
    std::strcpy(s.file_name, "ABC");
    s.screen_type = 4;
    s.gfx_printer = 2;
    s.colours[COL_NOTES] = {11, 5, 3};
    s.reserved[0] = 0x1234;
    s.hercules = 1;
    std::strcpy(s.data_path, "C:\\DATA");
    std::strcpy(s.company[3], "LINE 3");
    std::strcpy(s.header_labels[5], "Gauge");
    SettingsBytes b = encode_settings(s);
    EXPECT_EQ(std::memcmp(&b[0], "ABC\0", 4), 0);
    EXPECT_EQ(b[11], 4);
    // Numbers are two bytes, low byte first, so screen type 4 is stored as 4 and 0.
    EXPECT_EQ(b[12], 0);
    EXPECT_EQ(b[13], 2);
    // A colour entry is three two-byte numbers, 6 bytes in all, and the notes are entry 4, hence
    // the offset of 24.
    EXPECT_EQ(b[15 + 24], 11);  // COL_NOTES text foreground
    EXPECT_EQ(b[15 + 26], 5);
    EXPECT_EQ(b[15 + 28], 3);
    EXPECT_EQ(b[45], 0x34);
    EXPECT_EQ(b[46], 0x12);
    EXPECT_EQ(b[51], 1);
    EXPECT_EQ(std::memcmp(&b[53], "C:\\DATA\0", 8), 0);
    EXPECT_EQ(std::memcmp(&b[84 + 240], "LINE 3\0", 7), 0);
    EXPECT_EQ(std::memcmp(&b[404 + 55], "Gauge\0", 6), 0);
}

TEST(SettingsCodec, EveryByteRoundTrips) {
    std::vector<uint8_t> bytes = patterned_record();
    SettingsBytes in;
    std::copy(bytes.begin(), bytes.end(), in.begin());
    SettingsBytes out = encode_settings(decode_settings(in));
    EXPECT_TRUE(in == out);
}

TEST_F(SettingsFile, ReservedBytesAndBytesAfterStringsSurviveASave) {
    write_bytes(patterned_record());
    // The record passes through g_settings between the read and the write, so that structure must
    // carry the reserved bytes and whatever follows a string's NUL.
    ASSERT_EQ(read_settings(), 0);
    ASSERT_EQ(write_settings(), 0);
    EXPECT_EQ(file_bytes(), patterned_record());
}

TEST_F(SettingsFile, ALongerFileIsReadAndTruncatedOnSave) {
    std::vector<uint8_t> bytes = patterned_record();
    // The 130 extra bytes are ignored on reading and gone after saving, because the file is
    // rewritten as one 470-byte record.
    bytes.resize(600, 0xEE);
    write_bytes(bytes);
    ASSERT_EQ(read_settings(), 0);
    ASSERT_EQ(write_settings(), 0);
    EXPECT_EQ(file_bytes(), patterned_record());
}

TEST_F(SettingsFile, AShorterOrMissingFileIsRefused) {
    EXPECT_EQ(read_settings(), -1);
    // The limit is tested on both sides: 469 bytes is one short, while 470 zero bytes are
    // accepted. The size decides, not the contents, so a screen type of 0 is loaded as it stands.
    write_bytes(std::vector<uint8_t>(469, 0));
    EXPECT_EQ(read_settings(), -1);
    write_bytes(std::vector<uint8_t>(470, 0));
    EXPECT_EQ(read_settings(), 0);
    EXPECT_EQ(g_settings.screen_type, 0);
}

TEST_F(SettingsFile, ADefaultFileIsMadeOnlyWhenNoneExists) {
    ASSERT_EQ(create_default_settings_file(), 0);
    ASSERT_EQ(read_settings(), 0);
    EXPECT_EQ(g_settings.screen_type, SCREEN_EGA);
    EXPECT_EQ(g_settings.gfx_printer, 4);
    EXPECT_STREQ(g_settings.header_labels[0], "Part No.");
    EXPECT_EQ(g_settings.colours[COL_DATA_ENTRY].text_bg, 1);

    write_bytes(std::vector<uint8_t>(10, 0));
    // Success is also returned when nothing is created, so a result of 0 does not mean that the
    // file can be read.
    ASSERT_EQ(create_default_settings_file(), 0);
    EXPECT_EQ(file_bytes().size(), 10u);  // an existing file, even a short one, is left alone
}

TEST(DefaultColours, ColourAndMonochromeTables) {
    struct Case {
        int screen_type;
        ColourTriple data_entry, help, directory, file_info, notes;
    };
    // Each triple is text foreground, text background and frame foreground. Both colour screens
    // share one table, while the composite screen uses 7 on 0 with a frame of 15 throughout.
    const Case cases[] = {
        {SCREEN_CGA_MEDIUM, {15, 1, 14}, {14, 6, 4}, {3, 4, 2}, {2, 0, 4}, {11, 5, 3}},
        {SCREEN_EGA, {15, 1, 14}, {14, 6, 4}, {3, 4, 2}, {2, 0, 4}, {11, 5, 3}},
        {SCREEN_BW_COMPOSITE, {7, 0, 15}, {7, 0, 15}, {7, 0, 15}, {7, 0, 15}, {7, 0, 15}},
    };
    for (const Case& c : cases) {
        test::fresh_machine();
        set_default_colours(c.screen_type);
        // The order here must follow the indexes of g_settings.colours, since the loop pairs the
        // two by position.
        const ColourTriple* want[5] = {&c.data_entry, &c.help, &c.directory, &c.file_info,
                                       &c.notes};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(g_settings.colours[i].text_fg, want[i]->text_fg) << c.screen_type << " " << i;
            EXPECT_EQ(g_settings.colours[i].text_bg, want[i]->text_bg) << c.screen_type << " " << i;
            EXPECT_EQ(g_settings.colours[i].frame_fg, want[i]->frame_fg) << c.screen_type << " " << i;
        }
        // Setting the defaults also makes the data entry colours current, so text written
        // afterwards uses them.
        EXPECT_EQ(g_text_fg, c.data_entry.text_fg);
        EXPECT_EQ(g_text_bg, c.data_entry.text_bg);
    }
}

}  // namespace
