// Row 23 messages, row 24 help lines and questions, and the row 25 key bar.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "pc/dos.h"
#include "shell/settings.h"
#include "support/test_machine.h"
#include "ui/globals.h"
#include "ui/keybar.h"
#include "ui/messages.h"
#include "ui/screen.h"

namespace {

// Checks what the bottom three rows of the screen show, and how often the bell rings, on a
// simulated machine that `start` resets and colours. Keys are queued before the call under test,
// which then reads them as it waits. Error messages and questions are gone again when the call
// returns, so those tests read the screen inside the console's `on_wait` callback and compare the
// capture afterwards. Help lines and the key bar stay up and are read directly. The callback and
// the keys must be in place before the call, since the call itself uses both.
void start(int text_fg, int text_bg, int screen_type) {
    test::fresh_machine();
    set_video_mode(3);
    g_settings.screen_type = static_cast<int16_t>(screen_type);
    g_text_fg = text_fg;
    g_text_bg = text_bg;
    clear_screen();
}

// Screen contents copied during the wait for a key. An empty `row23` doubles as the sign that
// nothing has been captured yet, so it must start empty.
struct Seen {
    std::string row23;
    unsigned char attr_23_6 = 0, attr_23_41 = 0, attr_23_45 = 0;
};

// The texts are compared letter for letter, so a changed spelling in the message table fails here.
// Numbers without an entry, above the table or negative, fall back to the general DOS text.
TEST(ErrorMessages, TextsAndNumbersOutsideTheTable) {
    EXPECT_STREQ(error_text(18), "Error writting to file.");
    EXPECT_STREQ(error_text(20), "Can't find or open Info File(.inf).");
    EXPECT_STREQ(error_text(25), "Screen gaphics not available.");
    EXPECT_STREQ(error_text(40), "Sample size cannot equal zero.");
    EXPECT_STREQ(error_text(99), "DOS I/O Error.");
    EXPECT_STREQ(error_text(-1), "DOS I/O Error.");
}

TEST(ErrorMessages, ColourBlinkDosCodeAndClearing) {
    struct Case {
        int bg, screen_type, dos_error, colour;
        const char* start;  // row 23, columns 1 to 5
    };
    // Expected colours come from the background and the screen type, while the first five columns
    // depend only on the DOS code: it is right-aligned in three columns with two blanks after it,
    // so 2 gives "  2  " and 21 gives " 21  ".
    const Case cases[] = {
        {1, SCREEN_EGA, 0, 12, "     "},           // light red, no code after a good call
        {4, SCREEN_EGA, 0, 15, "     "},           // white on red
        {1, SCREEN_NONE, 0, 15, "     "},          // screen types 0 and 3: always white
        {1, SCREEN_BW_COMPOSITE, 2, 15, "  2  "},
        {1, SCREEN_EGA, 21, 12, " 21  "},
    };
    for (const Case& c : cases) {
        start(15, c.bg, c.screen_type);
        // Set after `start`, which builds a new machine, and before `show_error`, which reads the
        // code.
        pc::dos_set_last_error(c.dos_error);
        auto seen = std::make_shared<Seen>();
        test::console().on_wait = [seen] {
            // Keeps the first capture if the console waits more than once.
            if (!seen->row23.empty()) return;
            seen->row23 = test::screen_row(23);
            seen->attr_23_6 = test::cell_attr(23, 6);
            // Column 40 is the last of the 35 cells that begin at column 6. The 29-character
            // message ends at column 34, so a blink bit here shows that the whole field blinks and
            // not just the text.
            seen->attr_23_41 = test::cell_attr(23, 40);
            seen->attr_23_45 = test::cell_attr(23, 45);
        };
        test::type("x");
        show_error(31);
        EXPECT_EQ(seen->row23.substr(0, 5), c.start) << c.dos_error;
        EXPECT_EQ(seen->row23.substr(5, 29), "No graphics printer specified");
        EXPECT_EQ(seen->row23.substr(44, 26), "Press any key to continue.");
        // Bit 7 of a text attribute is blink, bits 4 to 6 the background and bits 0 to 3 the
        // foreground. Light red on blue gives 0x80 | 0x10 | 0x0C = 0x9C.
        EXPECT_EQ(seen->attr_23_6, 0x80 | (c.bg << 4) | c.colour) << "the message blinks";
        EXPECT_EQ(seen->attr_23_41 & 0x80, 0x80) << "35 cells blink, whatever the length";
        // The prompt starts at column 45 and has the same colours without the blink bit, 0x1C in
        // the first case.
        EXPECT_EQ(seen->attr_23_45, (c.bg << 4) | c.colour);
        EXPECT_EQ(test::console().bells, 1);
        EXPECT_EQ(test::screen_row(23), std::string(80, ' ')) << "row 23 is cleared after the key";
    }
}

TEST(HelpLines, ColourFromTheFrameOrTheText) {
    struct Case {
        int frame_fg, text_fg, colour;
    };
    // Making a colour bright sets bit 3: 4 becomes 12 and 3 becomes 11. In the last case the
    // global text colour is 15, so a result of 11 also proves that the colour is taken from the
    // window.
    const Case cases[] = {
        {14, 15, 14},  // the frame colour
        {4, 15, 12},   // made bright
        {1, 3, 11},    // frame colour equal to the background: the text colour, made bright
    };
    for (const Case& c : cases) {
        start(15, 1, SCREEN_EGA);
        // Parks the cursor away from row 24, so the checks at the end of the loop can tell that
        // drawing the line put it back.
        cursor_ctl(5, 9, CUR_SET);
        Window win{1, 1, 22, 80, static_cast<int16_t>(c.text_fg), 1, 0,
                   static_cast<int16_t>(c.frame_fg), 1, BOX_DOUBLE};
        show_help_line(win, 1);
        EXPECT_EQ(test::screen_row(24).substr(0, 77), help_line_text(1));
        EXPECT_EQ(test::cell_attr(24, 30), 0x10 | c.colour);
        EXPECT_EQ(cursor_ctl(0, 0, CUR_ROW), 5);
        EXPECT_EQ(cursor_ctl(0, 0, CUR_COL), 9);
    }
    // Both lengths stay below the 80 columns of the row.
    EXPECT_EQ(std::strlen(help_line_text(7)), 79u);
    EXPECT_EQ(std::strlen(help_line_text(12)), 76u);
}

TEST(Ask, YesNoQuestionsRingForOtherKeysAndGiveRow24Back) {
    start(15, 1, SCREEN_EGA);
    cursor_ctl(24, 1, CUR_SET);
    // Written once before the loop, so this text has to survive every question in turn. Prompts
    // from column 10 on cover the word LINE, which makes a missing restore visible.
    put_string("OLD HELP LINE");
    std::strcpy(g_settings.file_name, "ABC");
    struct Case {
        int kind;
        const char* keys;
        int result, bells;
        int column;
        const char* text;
    };
    // Yes gives 1 and no gives 0, in either case of letter. The V/A question gives 1 for V and 2
    // for A, and the press-a-key prompts give 0. In "qy" the q rings once and the y answers; in
    // "yA" it is the y that is no valid answer.
    const Case cases[] = {
        {ASK_EXIT, "qy", 1, 1, 10, "             OK to exit VARDEK II. <Y,N> "},
        {ASK_EXIT, "N", 0, 0, 10, "             OK to exit VARDEK II. <Y,N> "},
        {ASK_DELETE, "{F1}n", 0, 1, 10, "This deletes ABC from the disk.  Continue (Y/N) "},
        {ASK_PACK, "Y", 1, 0, 10, "         Ok to pack file ABC <Y/N> "},
        {ASK_KIND, "yA", 2, 1, 15, "(V)ariables data or (A)ttributes data <V/A>"},
        {ASK_KIND, "v", 1, 0, 15, "(V)ariables data or (A)ttributes data <V/A>"},
        {ASK_PRESS_KEY, "{F3}", 0, 0, 25, "Press any key to continue."},
        {ASK_PRINTER_READY, "z", 0, 0, 25, "Ready Printer. Press any key."},
    };
    for (const Case& c : cases) {
        // The machine is not restarted between cases here, so the bell count has to be cleared by
        // hand.
        test::console().bells = 0;
        auto row = std::make_shared<std::string>();
        test::console().on_wait = [row] {
            if (row->empty()) *row = test::screen_row(24);
        };
        test::type(c.keys);
        EXPECT_EQ(ask(c.kind), c.result) << c.kind;
        EXPECT_EQ(test::console().bells, c.bells) << c.kind;
        // Screen columns count from 1 and string offsets from 0.
        EXPECT_EQ(row->substr(c.column - 1, std::strlen(c.text)), c.text);
        EXPECT_EQ(test::screen_row(24).substr(0, 14), "OLD HELP LINE ");
        EXPECT_TRUE(test::console().keys.empty()) << "an extended key is taken whole";
    }
}

TEST(Ask, NamePromptsEditTheSettings) {
    struct Case {
        int kind;
        const char* before;
        const char* keys;
        const char* after;
    };
    // The result is checked in the settings, because `ask` returns 0 for these prompts whether the
    // name was taken or left with ESC. In the "abcdefghij" case the eighth letter ends the entry
    // without ENTER, and i and j are never stored.
    const Case cases[] = {
        {ASK_FILE, "OLD", "abc{ENTER}", "ABC"},          // stored upper case
        {ASK_FILE, "OLD", "ab{ESC}", "OLD"},             // ESC keeps the old name
        {ASK_FILE, "OLD", "{ENTER}", "OLD"},             // nothing typed: unchanged
        {ASK_FILE, "OLD", "abcdefghij", "ABCDEFGH"},     // eight characters end the field
        {ASK_ASCII_FILE, "X", "dat1{ENTER}", "DAT1"},
        {ASK_PATH, "", "c:\\data{ENTER}", "c:\\data"},   // the path keeps its case
    };
    for (const Case& c : cases) {
        start(15, 1, SCREEN_EGA);
        // Only the path prompt edits `data_path`; both file prompts share `file_name`.
        char* field = c.kind == ASK_PATH ? g_settings.data_path : g_settings.file_name;
        std::strcpy(field, c.before);
        auto row = std::make_shared<std::string>();
        auto reversed = std::make_shared<unsigned char>(0);
        test::console().on_wait = [row, reversed] {
            if (!row->empty()) return;
            *row = test::screen_row(24);
            *reversed = test::cell_attr(24, 45);
        };
        test::type(c.keys);
        EXPECT_EQ(ask(c.kind), 0);
        EXPECT_STREQ(field, c.after) << c.keys;
        EXPECT_EQ(row->substr(19, 6), "ENTER ") << c.keys;
        // Text 15 on background 1 reversed is 1 on 7: an attribute has three background bits, so
        // 15 loses its intensity and becomes 7.
        EXPECT_EQ(*reversed, 0x71) << "the field is reversed";
    }
}

// A file name is typed without its extension: a character DOS refuses in a file name, or a
// dot, is refused with a message and the prompt asks again; code page 437 letters are names.
TEST(Ask, FileNamesDosRefusesAreAskedAgain) {
    struct Case {
        const char* typed;
        const char* stored;  // nullptr: refused
    };
    // In the last entry the hex escape ends before the x because x is no hex digit, so the name
    // has three characters and only the x changes to upper case.
    const Case cases[] = {
        {"Q*", nullptr},     {"Q?", nullptr},     {"Q.X", nullptr},   {"A B", nullptr},
        {"A/B", nullptr},    {"A\\B", nullptr},  {"A:B", nullptr},   {"A+B", nullptr},
        {"A|B", nullptr},    {"A\"B", nullptr},   {"A<B>", nullptr},  {"A[1]", nullptr},
        {"A;B", nullptr},    {"A,B", nullptr},    {"A=B", nullptr},
        {"q-1_$~", "Q-1_$~"}, {"(a)&}", "(A)&}"}, {"!#%'@^`", "!#%'@^`"},
        {"\x8E\x99x", "\x8E\x99X"},  // code page 437 letters stay as they are
    };
    for (int kind : {ASK_FILE, ASK_ASCII_FILE}) {
        for (const Case& c : cases) {
            start(15, 1, SCREEN_EGA);
            std::strcpy(g_settings.file_name, "OLD");
            std::vector<std::string> messages;
            test::console().on_wait = [&messages] {
                // This callback also runs while the name is being typed, when row 23 is blank.
                // Skipping blank rows leaves one entry per message shown.
                const std::string row = test::screen_row(23);
                if (row.find_first_not_of(' ') != std::string::npos) messages.push_back(row.substr(5, 35));
            };
            // After a refused name, x dismisses the message and ESC leaves the repeated prompt, so
            // OLD must still be stored. An accepted name needs no further keys.
            test::type(std::string(c.typed) + "{ENTER}" + (c.stored ? "" : "x{ESC}"));
            EXPECT_EQ(ask(kind), 0);
            EXPECT_STREQ(g_settings.file_name, c.stored ? c.stored : "OLD") << c.typed;
            // The 26-character text is padded to the 35 columns cut from the row.
            const std::vector<std::string> wanted =
                c.stored ? std::vector<std::string>{}
                         : std::vector<std::string>{"Invalid entry.  Try again.         "};
            EXPECT_EQ(messages, wanted) << c.typed;
            EXPECT_TRUE(test::console().keys.empty()) << c.typed;
        }
    }
}

TEST(KeyBar, LabelsReversedWordsAndToggles) {
    start(15, 1, SCREEN_EGA);
    // Entry k - 1 stands for key Fk, and 0 leaves its place blank. Places are eight columns wide,
    // so F7 starts at offset 48 and F10 at offset 72.
    const int shown[10] = {1, 1, 0, 0, 0, 0, 1, 0, 0, 1};
    draw_key_bar(shown);
    std::string row = test::screen_row(25);
    EXPECT_EQ(row.substr(0, 7), "F1 HELP");
    EXPECT_EQ(row.substr(8, 7), "F2 AUTO");
    EXPECT_EQ(row.substr(16, 8), std::string(8, ' '));
    EXPECT_EQ(row.substr(48, 7), "F7 VRBL");
    EXPECT_EQ(row.substr(72, 7), "F10EXIT");
    // A label has three columns for the key and then the word, so the words begin at columns 4, 12
    // and 76.
    EXPECT_EQ(test::cell_attr(25, 4), 0x71);   // "HELP" reversed
    // "AUTO" is reversed twice while automatic mode is off: normal colours, intensity dropped.
    EXPECT_EQ(test::cell_attr(25, 12), 0x17);
    EXPECT_EQ(test::cell_attr(25, 76), 0x71);

    // With both toggles on, AUTO is reversed like the other words and F7 changes its word from
    // VRBL to CNST.
    g_auto_mode = 1;
    g_constant_size = 1;
    draw_key_bar(shown);
    row = test::screen_row(25);
    EXPECT_EQ(test::cell_attr(25, 12), 0x71);
    EXPECT_EQ(row.substr(48, 7), "F7 CNST");
}

}  // namespace
