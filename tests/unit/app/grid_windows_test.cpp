// The entry grids under their windows and toggles: help, note, file information and the PLOT
// toggle pressed on each field of a new and of an existing sample leave every cell and
// attribute of the screen as it was, and the field keeps what was typed into it.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "attributes/attribute_setup.h"
#include "attributes_files.h"
#include "entry/attributes_entry.h"
#include "entry/variables_entry.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/video.h"
#include "ui/globals.h"

namespace {

using test::Bytes;

// Every character and attribute of the text screen: the 4000 bytes of its video memory.
std::string whole_screen() {
    std::string cells(4000, '\0');
    pc::mem_copy_out(pc::SEG_COLOUR, 0, cells.data(), cells.size());
    return cells;
}

// The first cell where two screens differ, as "row r col c".
std::string first_difference(const std::string& a, const std::string& b) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i]) {
            const std::size_t cell = i / 2;
            return "row " + std::to_string(cell / 80 + 1) + " col " + std::to_string(cell % 80 + 1) +
                   (i % 2 ? " (attribute)" : " (character)");
        }
    return "none";
}

// A key that opens a window or toggles, with the keys that close it or toggle back.
struct WindowKey {
    const char* name;
    const char* keys;
};
constexpr WindowKey WINDOW_KEYS[] = {
    {"help", "{F1}{ESC}"},
    {"note", "{F3}{ESC}"},
    {"information", "{F8}{ESC}"},
    {"plot toggle", "{F9}{F9}"},
};

// A field of a column and the keys that take the cursor there from the column's time.
struct Field {
    const char* name;
    const char* keys;
};

class GridWindows : public test::AttributesFileTest {
public:
    void SetUp() override {
        AttributesFileTest::SetUp();
        pc::MachineConfig config;
        config.clock_fixed = true;
        config.clock = {1989, 3, 14, 8, 0, 0};
        start(config);
        const std::string help = std::string(VARDEK_BINARY_DIR) + "/vardek.hlp";
        g_help_file = pc::dos_open_host(help, pc::OpenMode::read, true);
        ASSERT_NE(g_help_file, nullptr);
        g_settings.colours[COL_DATA_ENTRY] = ColourTriple{14, 1, 11};
        g_settings.colours[COL_FILE_INFO] = ColourTriple{15, 4, 10};
        g_settings.colours[COL_NOTES] = ColourTriple{0, 3, 0};
        g_settings.colours[COL_HELP] = ColourTriple{1, 7, 4};
    }
    void TearDown() override {
        if (g_help_file) pc::dos_close(g_help_file);
        g_help_file = nullptr;
        AttributesFileTest::TearDown();
    }

    // Queues prefix, then `tail`, then F10, and records the screen at each wait by the number
    // of keys still queued: the screen as the first key of `tail` is read and as F10 is.
    void watch(const std::string& prefix, const std::string& tail) {
        test::type(prefix);
        const std::size_t before_prefix = test::console().keys.size();
        test::type(tail);
        tail_keys = test::console().keys.size() - before_prefix;
        test::type("{F10}");
        screens.clear();
        test::console().on_wait = [this] {
            screens[test::console().keys.size()] = whole_screen();
        };
    }
    // The screen as the first key of the tail was read and as the key `last` keys before the
    // end was (F10 for 1); the window was seen in between.
    void expect_screen_kept(const std::string& what, std::size_t last = 1) {
        ASSERT_TRUE(screens.count(tail_keys + 1) && screens.count(tail_keys) && screens.count(last))
            << what;
        const std::string& before = screens[tail_keys + 1];
        const std::string& after = screens[last];
        EXPECT_FALSE(screens[tail_keys] == before) << what << ": the window was not shown";
        EXPECT_TRUE(before == after) << what << ": first difference at "
                                     << first_difference(before, after);
    }

    int run_variables(const std::string& prefix, const std::string& tail) {
        VariablesHeader v = new_variables_header();
        v.decimals = 2;
        v.sample_size = 2;
        v.nominal = 5.0;
        v.upper_spec = 9.0;
        v.reading_count = 3 * 2;
        Bytes bytes;
        test::append(bytes, encode_spc_file_header(new_spc_file_header(KIND_VARIABLES)));
        test::append(bytes, encode_variables_header(v));
        for (int16_t k = 1; k <= 3; ++k) {
            const Bytes r = test::variables_record(test::head(0, k), {double(k), double(10 + k)}, 2);
            bytes.insert(bytes.end(), r.begin(), r.end());
        }
        write_file("ABC.spc", bytes);
        watch("n" + prefix, tail);  // no negative numbers
        pc::DosFile* file = pc::dos_open("D:\\ABC.spc", pc::OpenMode::read_write);
        EXPECT_NE(file, nullptr);
        const int result = enter_variables_data(file, new_spc_file_header(KIND_VARIABLES), v);
        pc::dos_close(file);
        EXPECT_TRUE(test::console().keys.empty());
        return result;
    }

    // A p chart with two defect names over three samples of 50.
    int run_attributes(const std::string& prefix, const std::string& tail) {
        AttributesHeader h = new_attributes_header();
        h.default_size = 50;
        h.defect_count = 2;
        std::strcpy(h.defects[1].name, "SPOTS");
        std::strcpy(h.defects[2].name, "HOLES");
        std::vector<AttributesSample> samples;
        for (int16_t k = 1; k <= 3; ++k) samples.push_back(test::attribute_sample(k, 50, 2, 0, {1, 1}));
        h.group_count = 3;
        write_file("ABC.spc", test::attributes_file(h, samples));
        watch(prefix, tail);
        pc::DosFile* file = pc::dos_open("D:\\ABC.spc", pc::OpenMode::read_write);
        EXPECT_NE(file, nullptr);
        const int result =
            enter_attributes_data(file, CHART_P, new_spc_file_header(KIND_ATTRIBUTES), h);
        pc::dos_close(file);
        EXPECT_TRUE(test::console().keys.empty());
        return result;
    }

    std::map<std::size_t, std::string> screens;  // by the keys still queued at the wait
    std::size_t tail_keys = 0;
};

// The grid opens on the new sample; LEFT goes to the last existing one.
constexpr const char* SAMPLES[][2] = {{"new", ""}, {"existing", "{LEFT}"}};

// Each window key on each field of a new and of an existing sample, through run(prefix, tail).
template <typename Run>
void for_every_window(GridWindows& t, std::initializer_list<Field> fields, Run run) {
    for (const auto& sample : SAMPLES)
        for (const Field& field : fields)
            for (const WindowKey& key : WINDOW_KEYS) {
                const std::string what = std::string(sample[0]) + " sample, " + field.name + ", " + key.name;
                EXPECT_EQ(run(std::string(sample[1]) + field.keys, key.keys), 0) << what;
                t.expect_screen_kept(what);
            }
}

TEST_F(GridWindows, VariablesGridKeepsTheScreenUnderEveryWindow) {
    for_every_window(*this,
                     {{"time", ""},
                      {"date", "{ENTER}"},
                      {"reading 1", "{ENTER}{ENTER}"},
                      {"reading 2", "{ENTER}{ENTER}{ENTER}"}},
                     [this](const std::string& prefix, const std::string& tail) {
                         return run_variables(prefix, tail);
                     });
}

TEST_F(GridWindows, AttributesGridKeepsTheScreenUnderEveryWindow) {
    for_every_window(*this,
                     {{"time", ""},
                      {"date", "{ENTER}"},
                      {"size", "{ENTER}{ENTER}"},
                      {"defectives", "{ENTER}{ENTER}{ENTER}"},
                      {"defect 1", "{ENTER}{ENTER}{ENTER}{ENTER}"},
                      {"defect 2", "{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}"}},
                     [this](const std::string& prefix, const std::string& tail) {
                         return run_attributes(prefix, tail);
                     });
}

// Text typed before a window is still there after it, as typed, and still the field's value:
// ENTER on it then keeps it (an empty time field would take the clock's 08:00:00).
TEST_F(GridWindows, WhatWasTypedSurvivesTheWindow) {
    struct Case {
        const char* what;
        bool variables;
        const char* prefix;
        int row, col;       // the field's first cell
        const char* shown;  // after ENTER, at (row, col)
    };
    const Case cases[] = {
        {"variables time", true, "9:30", 6, 36, "09:30:00"},
        {"variables date", true, "{ENTER}5/2/89", 7, 36, "05/02/89"},
        {"variables reading", true, "{ENTER}{ENTER}7", 9, 36, " 7"},
        {"attributes time", false, "9:30", 6, 47, "09:30:00"},
        {"attributes size", false, "{ENTER}{ENTER}45", 9, 47, "45    "},
    };
    for (const Case& c : cases) {
        for (const WindowKey& key : WINDOW_KEYS) {
            const std::string what = std::string(c.what) + ", " + key.name;
            std::string shown;
            const auto run = [&](const std::string& tail) {
                return c.variables ? run_variables(c.prefix, tail) : run_attributes(c.prefix, tail);
            };
            // The screen with the typed text, before the window and after it.
            EXPECT_EQ(run(key.keys), 0) << what;
            expect_screen_kept(what);
            // Then ENTER: the field shows the typed value.
            EXPECT_EQ(run(std::string(key.keys) + "{ENTER}"), 0) << what;
            const std::string& after = screens[1];
            for (std::size_t i = 0; i < std::strlen(c.shown); ++i)
                shown.push_back(after[2 * (std::size_t(c.row - 1) * 80 + std::size_t(c.col - 1) + i)]);
            EXPECT_EQ(shown, c.shown) << what;
        }
    }
}

// A time or date that does not exist, typed before a window, is still there after it and is
// refused with the bell when ENTER would take it.
TEST_F(GridWindows, InvalidTextTypedBeforeAWindowIsRefusedAfterIt) {
    struct Case {
        const char* what;
        bool variables;
        const char* prefix;
    };
    const Case cases[] = {
        {"variables time", true, "25:00"},
        {"variables date", true, "{ENTER}13/1/89"},
        {"attributes date", false, "{ENTER}2/30/89"},
    };
    for (const Case& c : cases)
        for (const WindowKey& key : WINDOW_KEYS) {
            const std::string what = std::string(c.what) + ", " + key.name;
            test::console().bells = 0;
            const std::string tail = std::string(key.keys) + "{ENTER}";
            EXPECT_EQ(c.variables ? run_variables(c.prefix, tail) : run_attributes(c.prefix, tail), 0)
                << what;
            expect_screen_kept(what, 2);  // as ENTER is read
            EXPECT_EQ(test::console().bells, 1) << what;
        }
}
}  // namespace
