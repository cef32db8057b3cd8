// Tests of the help viewer: reading the topic index of good and damaged help files, and the
// help window itself (placement, paging and its legend, the bell, restoring the screen).
// The help files are written here by hand, in a layout of their own, not by the compiler.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "pc/dos.h"
#include "shell/settings.h"
#include "support/test_machine.h"
#include "ui/globals.h"
#include "ui/messages.h"
#include "ui/screen.h"

namespace fs = std::filesystem;

namespace {

// An index of 200 numbers, each "%7ld," and five to a line ended by CR LF: 1680 bytes.
constexpr long INDEX_SIZE = 1680;

std::string index_text(const std::vector<long>& numbers) {
    std::string text;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        char number[24];
        std::snprintf(number, sizeof number, "%7ld,", numbers[i]);
        text += number;
        if (i % 5 == 4) text += "\r\n";
    }
    return text;
}

std::string crlf_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// A help file holding the given topic texts (raw bytes) in topic order.
std::string help_file(const std::map<int, std::string>& texts) {
    std::vector<long> numbers;
    std::string body;
    for (int t = 0; t < HELP_TOPICS; ++t) {
        numbers.push_back(INDEX_SIZE + static_cast<long>(body.size()));
        auto it = texts.find(t);
        if (it != texts.end()) body += it->second;
        numbers.push_back(INDEX_SIZE + static_cast<long>(body.size()));
    }
    std::string index = index_text(numbers);
    EXPECT_EQ(static_cast<long>(index.size()), INDEX_SIZE);
    return index + body;
}

std::vector<std::string> numbered_lines(int count) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i) {
        char line[16];
        std::snprintf(line, sizeof line, "line %02d", i);
        lines.push_back(line);
    }
    return lines;
}

struct Cell {
    unsigned char ch, attr;
    bool operator==(const Cell&) const = default;
};

std::vector<Cell> whole_screen() {
    std::vector<Cell> cells;
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c) cells.push_back({test::cell_char(r, c), test::cell_attr(r, c)});
    return cells;
}

// What the screen showed each time the program waited for a key.
struct Waits {
    std::vector<std::vector<std::string>> rows;  // rows[k][r - 1]
    std::vector<std::vector<Cell>> cells;
    std::vector<int> bells;

    const std::string& row(std::size_t wait, int r) const { return rows.at(wait).at(r - 1); }
};

class HelpViewer : public testing::Test {
protected:
    void SetUp() override { start({}); }

    void start(pc::MachineConfig config) {
        if (g_help_file) pc::dos_close(g_help_file);
        g_help_file = nullptr;
        test::fresh_machine(config);
        g_settings.colours[COL_HELP] = {14, 6, 4};  // yellow on brown, red frame
        g_text_fg = 15;
        g_text_bg = 1;
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '_';  // parameterised tests: one folder, removed at the end
        dir_ = fs::temp_directory_path() / ("vardek_help_" + std::to_string(::getpid()) + "_" + name);
        fs::create_directories(dir_);
        test::console().on_wait = [this] {
            waits_.rows.emplace_back();
            for (int r = 1; r <= 25; ++r) waits_.rows.back().push_back(test::screen_row(r));
            waits_.cells.push_back(whole_screen());
            waits_.bells.push_back(test::console().bells);
        };
    }

    void TearDown() override {
        test::console().on_wait = nullptr;
        if (g_help_file) pc::dos_close(g_help_file);
        g_help_file = nullptr;
        fs::remove_all(dir_);
    }

    void open_help(const std::string& bytes) {
        const fs::path path = dir_ / "vardek.hlp";
        std::ofstream(path, std::ios::binary) << bytes;
        if (g_help_file) pc::dos_close(g_help_file);
        g_help_file = pc::dos_open_host(path.string(), pc::OpenMode::read, true);
        ASSERT_NE(g_help_file, nullptr);
    }

    // Fills every cell with its own character and colours, then puts the cursor at (row, 40).
    void busy_screen(int cursor_row) {
        for (int r = 1; r <= 25; ++r)
            for (int c = 1; c <= 80; ++c) {
                cursor_ctl(r, c, CUR_SET);
                put_chars(1, 'A' + (r * 7 + c) % 26, (r + c) % 16, r % 8);
            }
        cursor_ctl(cursor_row, 40, CUR_SET);
    }

    // Row `r` from column 9, as wide as the window's text.
    static std::string text_at(const Waits& w, std::size_t wait, int r) {
        return w.row(wait, r).substr(8, HELP_LINE_CHARS);
    }
    static std::string legend_at(const Waits& w, std::size_t wait, int bottom) {
        return w.row(wait, bottom).substr(29, 22);
    }

    fs::path dir_;
    Waits waits_;
};

std::string padded(const std::string& text, std::size_t width) {
    return text + std::string(width - text.size(), ' ');
}

// --- the index -------------------------------------------------------------------------------

TEST_F(HelpViewer, ReadsTheIndexOfAGoodFile) {
    open_help(help_file({{0, "hello\r\n"}, {42, crlf_lines({"a", "bc"})}}));
    HelpIndex index;
    ASSERT_EQ(read_help_index(g_help_file, &index), 0);
    EXPECT_EQ(index.offsets[0], 1680);
    EXPECT_EQ(index.offsets[1], 1687);
    EXPECT_EQ(index.offsets[2 * 42], 1687);
    EXPECT_EQ(index.offsets[2 * 42 + 1], 1694);
    EXPECT_EQ(index.offsets[2 * 99 + 1], 1694);
}

// White space of every kind before a number, leading zeros, and offsets modulo 65536.
TEST_F(HelpViewer, ReadsIndexNumbersAfterAnyWhiteSpaceAndModulo64K) {
    const char* separators[] = {"", " ", "\t", "\r\n", "\n  ", "\r\n\r\n\t "};
    auto build = [&](long start, long end, long rest) {
        std::string text;
        for (int i = 0; i < 2 * HELP_TOPICS; ++i) {
            char number[24];
            long value = i == 0 ? start : i == 1 ? end : rest;
            std::snprintf(number, sizeof number, "%s%07ld,", separators[i % 6], value);
            text += number;
        }
        return text;
    };
    const long size = static_cast<long>(build(0, 0, 0).size());
    open_help(build(size + 65536, size + 4 + 3 * 65536, size) + "abcd");
    HelpIndex index;
    ASSERT_EQ(read_help_index(g_help_file, &index), 0);
    EXPECT_EQ(index.offsets[0], size);
    EXPECT_EQ(index.offsets[1], size + 4);
    EXPECT_EQ(index.offsets[2], size);
}

struct BrokenIndex {
    const char* name;
    std::string (*make)();
};

// The base: topic 0 "hello" at 1680..1687, the others empty at 1687; the file is 1687 bytes.
std::vector<long> base_numbers() {
    std::vector<long> numbers(2 * HELP_TOPICS, 1687);
    numbers[0] = 1680;
    return numbers;
}
std::string with_numbers(std::vector<long> numbers) { return index_text(numbers) + "hello\r\n"; }
std::string replaced(const std::string& text, const std::string& what, const std::string& with) {
    std::string out = text;
    out.replace(out.find(what), what.size(), with);
    return out;
}

const BrokenIndex BROKEN_INDEXES[] = {
    {"empty_file", [] { return std::string(); }},
    {"ends_inside_the_index",
     [] {
         std::vector<long> numbers = base_numbers();
         numbers.resize(150);
         return index_text(numbers);
     }},
    {"last_comma_missing_at_end_of_file",
     [] {
         std::string text = index_text(base_numbers());
         return text.substr(0, text.rfind(','));
     }},
    {"end_past_the_file",
     [] {
         std::vector<long> numbers = base_numbers();
         numbers[2 * 3 + 1] = 1688;
         return with_numbers(numbers);
     }},
    {"empty_topic_past_the_file",
     [] {
         std::vector<long> numbers = base_numbers();
         numbers[2 * 9] = numbers[2 * 9 + 1] = 4000;
         return with_numbers(numbers);
     }},
    {"topic_runs_backwards",
     [] {
         std::vector<long> numbers = base_numbers();
         numbers[2 * 7] = 1687;
         numbers[2 * 7 + 1] = 1680;
         return with_numbers(numbers);
     }},
    {"negative_offset",
     [] { return replaced(with_numbers(base_numbers()), "   1680,", "     -1,"); }},
    {"letter_in_a_number",
     [] { return replaced(with_numbers(base_numbers()), "   1680,", "   16x0,"); }},
    {"space_before_the_comma",
     [] { return replaced(with_numbers(base_numbers()), "   1680,", "  1680 ,"); }},
    {"comma_without_number",
     [] { return replaced(with_numbers(base_numbers()), "   1680,", "       ,"); }},
    // 16-bit offsets cannot reach past 65535 bytes: a longer file is not one the index describes.
    {"file_of_64_kb",
     [] {
         std::string file = with_numbers(base_numbers());
         file.resize(65536, 'x');
         return file;
     }},
};

class HelpViewerBrokenIndex : public HelpViewer,
                              public testing::WithParamInterface<BrokenIndex> {};

TEST_P(HelpViewerBrokenIndex, IsRefusedAndReportedWithoutAWindow) {
    open_help(GetParam().make());
    HelpIndex index;
    EXPECT_EQ(read_help_index(g_help_file, &index), -1);

    busy_screen(5);
    std::vector<Cell> before = whole_screen();
    test::type("{ENTER}");
    show_help(0);
    ASSERT_EQ(waits_.rows.size(), 1u);  // only the key of the message
    EXPECT_NE(waits_.row(0, 23).find("Error reading Help File."), std::string::npos)
        << waits_.row(0, 23);
    // No window, neither while the message waited nor after it: away from the message row
    // nothing changed.
    std::vector<Cell> after = whole_screen();
    for (int i = 0; i < 25 * 80; ++i) {
        if (i / 80 + 1 == 23) continue;
        EXPECT_EQ(waits_.cells[0][i], before[i]) << "cell " << i;
        EXPECT_EQ(after[i], before[i]) << "cell " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, HelpViewerBrokenIndex, testing::ValuesIn(BROKEN_INDEXES),
                         [](const testing::TestParamInfo<BrokenIndex>& case_info) {
                             return std::string(case_info.param.name);
                         });

// --- the window ------------------------------------------------------------------------------

TEST_F(HelpViewer, WithoutAHelpFileReportsIt) {
    busy_screen(5);
    std::vector<Cell> before = whole_screen();
    test::type("{ENTER}");
    show_help(0);
    ASSERT_EQ(waits_.rows.size(), 1u);
    EXPECT_NE(waits_.row(0, 23).find("Can't find or open Help File."), std::string::npos)
        << waits_.row(0, 23);
    EXPECT_EQ(test::console().bells, 1);
    std::vector<Cell> after = whole_screen();
    for (int i = 0; i < 22 * 80; ++i) EXPECT_EQ(after[i], before[i]) << "cell " << i;
}

TEST_F(HelpViewer, PagesThroughATopicWithItsLegend) {
    // Topic 2 follows topic 1 directly: its text must never show in topic 1.
    open_help(help_file({{1, crlf_lines(numbered_lines(25))}, {2, crlf_lines({"NEXT TOPIC"})}}));
    busy_screen(5);
    test::type("{PGDN}{PGDN}{PGDN}{PGUP}{PGUP}{PGUP}{ESC}");
    show_help(1);
    ASSERT_EQ(waits_.rows.size(), 7u);

    // Window rows 13-25: the text on rows 14-23, the legend on row 25.
    struct Page {
        int first_line, lines;
        const char* legend;
    };
    const Page expected[] = {
        {1, 10, "PgDn ESC to exit"},       {11, 10, "PgUp PgDn ESC to exit"},
        {21, 5, "PgUp ESC to exit"},       {21, 5, "PgUp ESC to exit"},
        {11, 10, "PgUp PgDn ESC to exit"}, {1, 10, "PgDn ESC to exit"},
        {1, 10, "PgDn ESC to exit"},
    };
    const int bells[] = {0, 0, 0, 1, 1, 1, 2};
    std::vector<std::string> lines = numbered_lines(25);
    for (std::size_t w = 0; w < 7; ++w) {
        SCOPED_TRACE("wait " + std::to_string(w));
        const Page& page = expected[w];
        for (int i = 0; i < 10; ++i) {
            std::string want = i < page.lines ? lines[page.first_line - 1 + i] : "";
            EXPECT_EQ(text_at(waits_, w, 14 + i), padded(want, HELP_LINE_CHARS));
        }
        EXPECT_EQ(legend_at(waits_, w, 25), padded(page.legend, 22));
        EXPECT_EQ(waits_.bells[w], bells[w]);
    }

    // Colours: text in the help colours; the 22 legend cells reversed from the frame colours.
    const auto& cells = waits_.cells[0];
    EXPECT_EQ(cells[13 * 80 + 8].attr, make_attribute(14, 6));
    for (int c = 30; c < 52; ++c) EXPECT_EQ(cells[24 * 80 + c - 1].attr, make_attribute(6, 4)) << c;
    EXPECT_EQ(cells[24 * 80 + 28].attr, make_attribute(4, 6));  // frame left of the legend
    EXPECT_EQ(cells[24 * 80 + 51].attr, make_attribute(4, 6));  // and right of it
}

TEST_F(HelpViewer, ATopicOfExactlyTenLinesHasNoNextPage) {
    open_help(help_file({{4, crlf_lines(numbered_lines(10))}, {5, crlf_lines({"other"})}}));
    busy_screen(20);
    test::type("{PGDN}{ESC}");
    show_help(4);
    ASSERT_EQ(waits_.rows.size(), 2u);
    EXPECT_EQ(legend_at(waits_, 0, 13), padded("ESC to exit", 22));
    EXPECT_EQ(text_at(waits_, 0, 11), padded("line 10", HELP_LINE_CHARS));
    EXPECT_EQ(waits_.bells[1], 1);  // PgDn rang the bell
    EXPECT_EQ(waits_.cells[1], waits_.cells[0]);
}

TEST_F(HelpViewer, AnEmptyTopicShowsOnlyTheLegend) {
    open_help(help_file({{3, crlf_lines({"three"})}}));
    busy_screen(5);
    test::type("{PGDN}{PGUP}{ESC}");
    show_help(8);
    ASSERT_EQ(waits_.rows.size(), 3u);
    for (int r = 14; r <= 24; ++r) EXPECT_EQ(text_at(waits_, 0, r), std::string(62, ' ')) << r;
    EXPECT_EQ(legend_at(waits_, 0, 25), padded("ESC to exit", 22));
    EXPECT_EQ(test::console().bells, 2);
}

// The list of page starts holds ten pages: PgDn on the tenth page of a longer topic rings the
// bell and stays, and the legend does not offer it.
TEST_F(HelpViewer, StopsAtTheTenthPage) {
    open_help(help_file({{6, crlf_lines(numbered_lines(99)) + crlf_lines({"line 100", "beyond"})}}));
    busy_screen(5);
    std::string keys;
    for (int i = 0; i < 10; ++i) keys += "{PGDN}";
    test::type(keys + "{ESC}");
    show_help(6);
    ASSERT_EQ(waits_.rows.size(), 11u);
    EXPECT_EQ(text_at(waits_, 9, 14), padded("line 91", HELP_LINE_CHARS));
    EXPECT_EQ(text_at(waits_, 9, 23), padded("line 100", HELP_LINE_CHARS));
    EXPECT_EQ(legend_at(waits_, 9, 25), padded("PgUp ESC to exit", 22));
    EXPECT_EQ(waits_.bells[9], 0);
    EXPECT_EQ(waits_.bells[10], 1);
    EXPECT_EQ(waits_.cells[10], waits_.cells[9]);
}

// A line wider than the window goes on as a line of its own; a line exactly as wide as the
// window is followed by the next line, not by an empty one.
TEST_F(HelpViewer, ShowsLinesInPiecesOfTheWindowWidth) {
    const std::string full(62, 'F');
    const std::string wide = std::string(62, 'W') + "tail";
    open_help(help_file({{7, crlf_lines({full, "after full", wide, "after wide"})}}));
    busy_screen(5);
    test::type("{ESC}");
    show_help(7);
    ASSERT_EQ(waits_.rows.size(), 1u);
    EXPECT_EQ(text_at(waits_, 0, 14), full);
    EXPECT_EQ(text_at(waits_, 0, 15), padded("after full", 62));
    EXPECT_EQ(text_at(waits_, 0, 16), std::string(62, 'W'));
    EXPECT_EQ(text_at(waits_, 0, 17), padded("tail", 62));
    EXPECT_EQ(text_at(waits_, 0, 18), padded("after wide", 62));
    EXPECT_EQ(text_at(waits_, 0, 19), std::string(62, ' '));
}

struct Placement {
    int cursor_row, top, bottom;
};

class HelpViewerPlacement : public HelpViewer, public testing::WithParamInterface<Placement> {};

TEST_P(HelpViewerPlacement, OpensAwayFromTheCursorAndRestoresTheScreen) {
    const Placement& p = GetParam();
    open_help(help_file({{0, crlf_lines({"first", "second"})}}));
    busy_screen(p.cursor_row);
    std::vector<Cell> before = whole_screen();
    test::type("{ESC}");
    show_help(0);
    ASSERT_EQ(waits_.rows.size(), 1u);
    const auto& shown = waits_.cells[0];
    auto at = [&](int r, int c) { return shown[(r - 1) * 80 + (c - 1)]; };
    EXPECT_EQ(at(p.top, 7).ch, 0xC9);      // double frame corners
    EXPECT_EQ(at(p.top, 73).ch, 0xBB);
    EXPECT_EQ(at(p.bottom, 7).ch, 0xC8);
    EXPECT_EQ(at(p.bottom, 73).ch, 0xBC);
    EXPECT_EQ(at(p.top, 7).attr, make_attribute(4, 6));
    EXPECT_EQ(text_at(waits_, 0, p.top + 1), padded("first", 62));
    EXPECT_EQ(text_at(waits_, 0, p.top + 2), padded("second", 62));
    EXPECT_EQ(legend_at(waits_, 0, p.bottom), padded("ESC to exit", 22));
    // Outside the window nothing was touched.
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c) {
            if (r >= p.top && r <= p.bottom && c >= 7 && c <= 73) continue;
            EXPECT_EQ(at(r, c), before[(r - 1) * 80 + (c - 1)]) << r << "," << c;
        }

    // ESC puts back every cell, and the cursor.
    EXPECT_EQ(whole_screen(), before);
    EXPECT_EQ(cursor_ctl(0, 0, CUR_ROW), p.cursor_row);
    EXPECT_EQ(cursor_ctl(0, 0, CUR_COL), 40);
    EXPECT_EQ(test::console().bells, 0);
}

INSTANTIATE_TEST_SUITE_P(CursorRows, HelpViewerPlacement,
                         testing::Values(Placement{1, 13, 25}, Placement{12, 13, 25},
                                         Placement{13, 1, 13}, Placement{25, 1, 13}),
                         [](const testing::TestParamInfo<Placement>& case_info) {
                             return "row_" + std::to_string(case_info.param.cursor_row);
                         });

TEST_F(HelpViewer, OtherKeysRingTheBell) {
    open_help(help_file({{0, crlf_lines({"only line"})}}));
    busy_screen(5);
    test::type("a{ENTER}{F1}{UP}{ESC}");
    show_help(0);
    EXPECT_EQ(waits_.rows.size(), 5u);
    EXPECT_EQ(test::console().bells, 4);
    EXPECT_EQ(waits_.cells[4], waits_.cells[0]);
}

TEST_F(HelpViewer, ReportsNoMemoryForTheWindow) {
    pc::MachineConfig config;
    config.fail_alloc = 1;
    start(config);
    open_help(help_file({{0, crlf_lines({"text"})}}));
    busy_screen(5);
    std::vector<Cell> before = whole_screen();
    test::type("{ENTER}");
    show_help(0);
    ASSERT_EQ(waits_.rows.size(), 1u);
    EXPECT_NE(waits_.row(0, 23).find("Insufficient memory."), std::string::npos)
        << waits_.row(0, 23);
    std::vector<Cell> after = whole_screen();
    for (int i = 0; i < 22 * 80; ++i) EXPECT_EQ(after[i], before[i]) << "cell " << i;
}

// The program's own help file, as the build compiled it, opens on the main menu's topic.
TEST_F(HelpViewer, ShowsTheBuiltHelpFile) {
    const fs::path built = fs::path(VARDEK_BINARY_DIR) / "vardek.hlp";
    ASSERT_TRUE(fs::exists(built)) << built;
    g_help_file = pc::dos_open_host(built.string(), pc::OpenMode::read, true);
    ASSERT_NE(g_help_file, nullptr);
    HelpIndex index;
    ASSERT_EQ(read_help_index(g_help_file, &index), 0);
    busy_screen(5);
    test::type("{ESC}");
    show_help(0);
    ASSERT_EQ(waits_.rows.size(), 1u);
    EXPECT_NE(waits_.row(0, 14).find("THE MAIN MENU"), std::string::npos) << waits_.row(0, 14);
    EXPECT_EQ(legend_at(waits_, 0, 25), padded("PgDn ESC to exit", 22));
}

}  // namespace
