// Key script parsing: what each kind of token types, and errors that name their line.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "console/key_script.h"
#include "unit/console/key_names.h"

namespace {

using console::ScriptItem;

// Gives the parsed items as one string with a space between them, so that a whole script is
// compared at once. A snapshot item gives SNAP and its key is not looked at. Printable characters
// are named by their ASCII code alone, so a wrong scan code for a letter would not show here.
std::string describe(const std::vector<ScriptItem>& items) {
    std::string out;
    for (const ScriptItem& item : items) {
        if (!out.empty()) out += ' ';
        out += item.snapshot ? "SNAP" : console_test::key_name(item.key);
    }
    return out;
}

struct ValidCase {
    const char* script;
    const char* items;
};

// Texts in quotes become one key per character: "ab c" gives four items, the third named SPACE. An
// empty script and an empty pair of quotes both give no item. UTF-8 characters come out as one
// code page 437 byte each, inside quotes or bare.
const ValidCase VALID[] = {
    {"", ""},
    {"  # only a comment\n\n", ""},
    {"F1 f10 Enter esc BKSP tab SPACE", "F1 F10 ENTER ESC BKSP TAB SPACE"},
    {"up DOWN Left RIGHT home END pgup PGDN ins DEL", "UP DOWN LEFT RIGHT HOME END PGUP PGDN INS DEL"},
    {"Y n 7 SNAP snap", "'Y' 'n' '7' SNAP SNAP"},
    {"\"ab c\"", "'a' 'b' SPACE 'c'"},
    {"F1# comment right after a token\nF2", "F1 F2"},
    {"\"# not a comment\"", "'#' SPACE 'n' 'o' 't' SPACE 'a' SPACE 'c' 'o' 'm' 'm' 'e' 'n' 't'"},
    {"# \"quotes in a comment\nF3", "F3"},
    {R"("\"" "\\")", "'\"' '\\'"},
    {R"("C:\DATA")", "'C' ':' '\\' 'D' 'A' 'T' 'A'"},
    {"\"\" ENTER", "ENTER"},
    {"\"\xC3\xA9\xC2\xBD\" \xC3\xA9", "0x82 0xAB 0x82"},  // e acute, one half
    {"\"\xE2\x95\x90\"", "0xCD"},                          // double horizontal line
    {"\tF1\r\nF2\t", "F1 F2"},
};

TEST(KeyScript, ValidScriptsGiveTheirItems) {
    for (const ValidCase& c : VALID) {
        std::vector<ScriptItem> items;
        std::string error;
        ASSERT_TRUE(console::parse_key_script(c.script, items, error)) << c.script << ": " << error;
        EXPECT_EQ(describe(items), c.items) << c.script;
    }
}

// A script that must be refused.
struct ErrorCase {
    const char* script;
    const char* message;  // the start of the error message
};

const ErrorCase ERRORS[] = {
    {"F1\nF2\n  F11", "key script line 3: unknown token 'F11'"},
    {"ENTERX", "key script line 1: unknown token 'ENTERX'"},
    {"YN", "key script line 1: unknown token 'YN'"},
    {"F1\n\"abc", "key script line 2: unterminated text"},
    {"\"a\nb\"", "key script line 1: unterminated text"},
    {"\n# \"\n\"x\"y", "key script line 3: "},
    {"\n\n\n\"\xE2\x82\xAC\"", "key script line 4: '\xE2\x82\xAC' has no code page 437 form"},
    {"\xE2\x82\xAC", "key script line 1: '\xE2\x82\xAC' has no code page 437 form"},
    {"\"\xFF\"", "key script line 1: invalid UTF-8"},
    {"\"\xC3\"", "key script line 1: invalid UTF-8"},
    {"\"a\tb\"", "key script line 1: control character 0x09"},
};

TEST(KeyScript, ErrorsNameTheLine) {
    for (const ErrorCase& c : ERRORS) {
        std::vector<ScriptItem> items;
        std::string error;
        EXPECT_FALSE(console::parse_key_script(c.script, items, error)) << c.script;
        // rfind from position 0 can match only at the very start, so this tests a prefix. A
        // message that stops after the line number leaves the reason open.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.script << " gave: " << error;
    }
}

TEST(KeyScript, LoadsAFileAndNamesAFileItCannotRead) {
    std::string path = testing::TempDir() + "/key_script_test.keys";
    {
        // The inner block closes the stream, so the text is on disk before the loader opens the
        // file.
        std::ofstream file(path, std::ios::binary);
        file << "F10 Y\n";
    }
    std::vector<ScriptItem> items;
    std::string error;
    ASSERT_TRUE(console::load_key_script(path, items, error)) << error;
    EXPECT_EQ(describe(items), "F10 'Y'");
    std::remove(path.c_str());

    // The same path, now removed, must fail, and the message must contain it.
    EXPECT_FALSE(console::load_key_script(path, items, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
}

}  // namespace
