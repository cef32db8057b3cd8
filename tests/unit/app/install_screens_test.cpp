// Tests of the installation screens where a scenario run cannot show the fault: the help topic
// each screen asks for, the screens without memory for their window, and the text colours the
// colour screen leaves behind (the menu sets its own before it draws).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "pc/dos.h"
#include "shell/install_screens.h"
#include "shell/settings.h"
#include "support/test_machine.h"
#include "ui/globals.h"
#include "ui/messages.h"
#include "ui/screen.h"

namespace fs = std::filesystem;

namespace {

using Screen = std::function<int()>;

// A fresh machine with the colour defaults loaded, as the installation menu leaves it.
void start(pc::MachineConfig config = {}) {
    test::fresh_machine(config);
    set_default_colours(SCREEN_EGA);
}

// A help file whose topic t reads "TOPIC t": 200 index numbers, then the texts.
std::string numbered_help_file() {
    std::string body;
    long offsets[2 * HELP_TOPICS];
    constexpr long INDEX_SIZE = 2 * HELP_TOPICS * 7;  // "%6ld," each
    for (int t = 0; t < HELP_TOPICS; ++t) {
        offsets[2 * t] = INDEX_SIZE + static_cast<long>(body.size());
        body += "TOPIC " + std::to_string(t) + "\r\n";
        offsets[2 * t + 1] = INDEX_SIZE + static_cast<long>(body.size());
    }
    std::string index;
    for (long offset : offsets) {
        char number[8];
        std::snprintf(number, sizeof number, "%6ld,", offset);
        index += number;
    }
    EXPECT_EQ(static_cast<long>(index.size()), INDEX_SIZE);
    return index + body;
}

// The topics that were on the screen while the program waited for keys.
std::set<int> topics_shown(const Screen& screen) {
    std::set<int> topics;
    test::console().on_wait = [&topics] {
        for (int r = 1; r <= 25; ++r) {
            std::string row = test::screen_row(r);
            std::size_t at = row.find("TOPIC ");
            if (at != std::string::npos) topics.insert(std::stoi(row.substr(at + 6)));
        }
    };
    screen();
    test::console().on_wait = nullptr;
    return topics;
}

struct HelpCase {
    const char* name;
    Screen screen;
    const char* keys;  // reach F1, close the help window, leave
    int topic;
};

const HelpCase HELP_CASES[] = {
    {"Colours", set_screen_colours, "{F1}{ESC}{ESC}", 15},
    {"ColourEditor", set_screen_colours, "{ENTER}{F1}{ESC}{ESC}{ESC}", 15},
    {"ScreenType", set_screen_type, "{F1}{ESC}{ESC}", 18},
    {"Company", set_company_info, "{F1}{ESC}{ESC}", 14},
    {"HeaderLabels", set_header_labels, "{F1}{ESC}{ESC}", 17},
    {"Printer", set_printer_type, "{F1}{ESC}{ESC}", 48},
};

class InstallHelp : public testing::TestWithParam<HelpCase> {
protected:
    void SetUp() override {
        start();
        path_ = fs::temp_directory_path() / ("vardek_install_help_" + std::to_string(::getpid()));
        std::ofstream(path_, std::ios::binary) << numbered_help_file();
        g_help_file = pc::dos_open_host(path_.string(), pc::OpenMode::read, true);
        ASSERT_NE(g_help_file, nullptr);
    }
    void TearDown() override {
        if (g_help_file) pc::dos_close(g_help_file);
        g_help_file = nullptr;
        fs::remove(path_);
    }
    fs::path path_;
};

TEST_P(InstallHelp, F1ShowsTheScreensTopic) {
    test::type(GetParam().keys);
    EXPECT_EQ(topics_shown(GetParam().screen), std::set<int>{GetParam().topic});
    EXPECT_TRUE(test::console().keys.empty());
}

INSTANTIATE_TEST_SUITE_P(Screens, InstallHelp, testing::ValuesIn(HELP_CASES),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// The screens that draw over the menu when its copy cannot be kept.
struct WindowCase {
    const char* name;
    Screen screen;
    int top;  // the window's top row; every one starts in column 1
};

const WindowCase WINDOW_CASES[] = {
    {"Company", set_company_info, 1},
    {"HeaderLabels", set_header_labels, 2},
    {"Printer", set_printer_type, 1},
};

class InstallWindow : public testing::TestWithParam<WindowCase> {
protected:
    // A menu stand-in: one marked cell below every window, in the menu's colours.
    void menu_marker() {
        g_text_fg = 15;
        g_text_bg = 1;
        cursor_ctl(23, 1, CUR_SET);
        put_chars(1, 'M', 12, 3);
    }
};

TEST_P(InstallWindow, WithMemoryRestoresTheMenu) {
    start();
    menu_marker();
    test::type("{ESC}");
    EXPECT_EQ(GetParam().screen(), 0);
    EXPECT_EQ(test::cell_char(23, 1), 'M');
    EXPECT_EQ(test::cell_attr(23, 1), make_attribute(12, 3));
}

TEST_P(InstallWindow, WithoutMemoryDrawsOverTheMenuAndAsksForARedraw) {
    pc::MachineConfig config;
    config.fail_alloc = 1;
    start(config);
    menu_marker();
    test::type("{ESC}");
    EXPECT_EQ(GetParam().screen(), 1);
    EXPECT_EQ(test::cell_char(GetParam().top, 1), 0xD5);
    // The frame is in the current colours, not in the window's frame colour.
    EXPECT_EQ(test::cell_attr(GetParam().top, 1), make_attribute(15, 1));
    EXPECT_EQ(test::cell_char(23, 1), ' ');    // the screen was cleared, nothing put back
}

INSTANTIATE_TEST_SUITE_P(Screens, InstallWindow, testing::ValuesIn(WINDOW_CASES),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(InstallScreenType, WithoutMemoryReportsItAndChangesNothing) {
    pc::MachineConfig config;
    config.fail_alloc = 1;
    start(config);
    g_settings.screen_type = SCREEN_NONE;
    g_settings.hercules = 1;
    g_hercules = 1;
    std::string message;
    test::console().on_wait = [&] { message = test::screen_row(23); };
    test::type("{ENTER}");
    EXPECT_EQ(set_screen_type(), 0);
    test::console().on_wait = nullptr;
    EXPECT_NE(message.find("Insufficient memory."), std::string::npos) << message;
    EXPECT_EQ(g_settings.screen_type, SCREEN_NONE);
    EXPECT_EQ(g_settings.hercules, 1);
    EXPECT_EQ(g_hercules, 1);
}

// The colour screen draws in 7 on 0; it leaves the data-entry colours current, kept or not.
struct TextColourCase {
    const char* name;
    const char* keys;
    int background;
};

class InstallColourEnd : public testing::TestWithParam<TextColourCase> {};

TEST_P(InstallColourEnd, LeavesTheDataEntryColoursCurrent) {
    start();
    test::type(GetParam().keys);
    EXPECT_EQ(set_screen_colours(), 1);
    EXPECT_EQ(g_settings.colours[COL_DATA_ENTRY].text_bg, GetParam().background);
    EXPECT_EQ(g_text_fg, 15);
    EXPECT_EQ(g_text_bg, GetParam().background);
}

INSTANTIATE_TEST_SUITE_P(Exits, InstallColourEnd,
                         testing::Values(TextColourCase{"Kept", "{ENTER}{PGDN}{F10}{F10}", 2},
                                         TextColourCase{"Dropped", "{ENTER}{PGDN}{F10}{ESC}", 1}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
