// The Pareto set-up: compacting the list, validation, and whole visits to the form (a new
// file, keyboard entry saved byte for byte and brought back, the wrong kind of file, a
// gathering whose dates change afterwards, moves in a short gathered table).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "attributes/pareto_setup.h"
#include "maintenance/conversion.h"
#include "pareto_fixture.h"
#include "shell/settings.h"
#include "ui/screen.h"

namespace {

using test::Bytes;
using test::ListEntry;

struct Cursor {
    int row, col;
    bool operator==(const Cursor&) const = default;
};

TEST(ParetoList, CompactingDropsTheZeroQuantitiesAndKeepsTheOrder) {
    struct Case {
        std::vector<ListEntry> entries;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {{{"A", 5}, {"B", 0}, {"C", 3}}, {"A", "C"}},
        {{{"A", 0}, {"B", 0}, {"C", 3}, {"D", 0}}, {"C"}},
        {{{"A", 0}}, {}},
        {{{"A", 1}, {"B", -2}}, {"A", "B"}},
    };
    for (const Case& c : cases) {
        ParetoBlock block = test::pareto_block_of(c.entries);
        compact_pareto_list(block);
        ASSERT_EQ(block.entry_count, static_cast<int>(c.kept.size()));
        for (std::size_t i = 0; i < c.kept.size(); ++i) EXPECT_EQ(block.entries[i].name, c.kept[i]);
    }
    // The last slot vacated keeps its name and weight, with quantity 0.
    ParetoBlock block = test::pareto_block_of({{"A", 5, 2}, {"B", 0, 3}, {"C", 3, 4}});
    compact_pareto_list(block);
    EXPECT_STREQ(block.entries[2].name, "C");
    EXPECT_EQ(block.entries[2].weight, 4);
    EXPECT_EQ(block.entries[2].quantity, 0);
}

class ParetoForm : public test::DataFileTest {
protected:
    void SetUp() override {
        DataFileTest::SetUp();
        g_settings.screen_type = SCREEN_EGA;
        set_default_colours(SCREEN_EGA);
    }

    // A visit to the job on PAR with the keys queued.
    void run(const std::string& keys) {
        test::type("PAR{ENTER}" + keys);
        try {
            EXPECT_EQ(run_pareto(1), 1);
        } catch (const test::OutOfKeys&) {
            ADD_FAILURE() << "the job waited for more keys than " << keys;
        }
        EXPECT_TRUE(test::console().keys.empty()) << "keys left over";
    }

    ParetoBlock saved_block() {
        Bytes bytes = read_file("PAR.spc");
        EXPECT_EQ(bytes.size(), 1972u);
        ParetoBlockBytes block{};
        if (bytes.size() == 1972u) std::copy(bytes.begin() + 482, bytes.end(), block.begin());
        return decode_pareto_block(block);
    }
};

TEST_F(ParetoForm, ValidationRefusesInOrderAndSendsTheCursorWhereTheFaultIs) {
    struct Case {
        std::vector<ListEntry> entries;
        DateValue start;
        const char* message;  // nullptr: accepted
        int field;
    };
    const DateValue early{1, 1, 1989}, late{2, 1, 1989};
    const Case cases[] = {
        {{{"A", 5}}, late, "First Date greater than Last Date", 1},
        {{}, late, "First Date greater than Last Date", 1},
        {{}, early, "No more data to report.", 5},
        {{{"A", 0}, {"B", 0}}, early, "No defects found in files", 5},
        {{{"A", 5, 0}}, early, "No defects found in files", 5},    // weighted total 0
        {{{"A", 5, -1}, {"B", 9}}, early, "Invalid entry.  Try again.", 5},
        {{{"A", 5}, {"B", -2}}, early, "Invalid entry.  Try again.", 5},
        {{{"A", 5, 0}, {"B", 1}}, early, nullptr, 0},
    };
    for (const Case& c : cases) {
        ParetoBlock block = test::pareto_block_of(c.entries);
        block.start_date = c.start;
        block.end_date = DateValue{1, 31, 1989};
        messages.clear();
        test::type(" ");
        int field = 0;
        EXPECT_EQ(validate_pareto(block, &field), c.message ? 0 : 1);
        if (!c.message) {
            test::console().keys.clear();
            continue;
        }
        EXPECT_EQ(messages, std::vector<std::string>{c.message});
        EXPECT_EQ(field, c.field) << c.message;
    }
}

TEST_F(ParetoForm, ANewFileLeftWithEscIsNotKept) {
    run("{ESC}");
    EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

TEST_F(ParetoForm, KeyboardEntryIsSavedWithTheListCompactedAndComesBackNextTime) {
    std::vector<std::string> rows;
    test::console().on_wait = [&rows] { rows.push_back(test::screen_row(10)); };
    // Start and end date, then down through the sources into the table: A weight 2 quantity
    // 5, B quantity 0, C quantity 3; F10 saves without a chart.
    run("03/01/8903/31/89{DOWN}{DOWN}A{ENTER}2{ENTER}5{ENTER}B{ENTER}{ENTER}0{ENTER}"
        "C{ENTER}{ENTER}3{F10}y");
    ParetoBlock block = saved_block();
    EXPECT_EQ(block.start_date.month, 3);
    EXPECT_EQ(block.start_date.day, 1);
    EXPECT_EQ(block.end_date.day, 31);
    EXPECT_EQ(block.end_date.year, 1989);
    ASSERT_EQ(block.entry_count, 2);
    EXPECT_STREQ(block.entries[0].name, "A");
    EXPECT_EQ(block.entries[0].weight, 2);
    EXPECT_EQ(block.entries[0].quantity, 5);
    EXPECT_STREQ(block.entries[1].name, "C");
    EXPECT_EQ(block.entries[1].quantity, 3);
    EXPECT_STREQ(block.entries[2].name, "         ");  // moved up from the slots after it
    const Bytes first = read_file("PAR.spc");
    EXPECT_EQ(first[0], 3);  // type mark
    EXPECT_EQ(first[2], ' ');
    EXPECT_EQ(first[3], 0);

    // Again on the same name: the form shows the list once the table is entered; ESC keeps
    // the file as it was.
    rows.clear();
    run("{DOWN}{DOWN}{DOWN}{DOWN}{ESC}");
    EXPECT_EQ(rows.back().substr(3, 52), "A           2     5       C           1     3       ");
    EXPECT_EQ(read_file("PAR.spc"), first);
}

TEST_F(ParetoForm, OnlyAParetoFileIsOpened) {
    const Bytes attributes = test::attributes_file_with({"Crack"}, {});
    write_file("PAR.spc", attributes);
    run(" ");
    EXPECT_EQ(messages, std::vector<std::string>{"Wrong type of SPC File."});
    EXPECT_EQ(read_file("PAR.spc"), attributes);
}

TEST_F(ParetoForm, ChangedDatesAfterAGatheringAreGatheredAgainBeforeSaving) {
    write_file("LINE.SPC", test::attributes_file_with(
                               {"Crack"}, {{{3, 5, 1989}, {7}}, {{4, 5, 1989}, {100}}}));
    // Gather over March, leave the table upwards, widen the end date to April, PgDn: the old
    // counts are refused, the table gathers again, and F10 saves the April count too.
    run("03/01/8903/31/89{DOWN}{ENTER}{DOWN}y{UP}{DOWN}04/30/89{PGDN} y{F10}y");
    EXPECT_EQ(messages, std::vector<std::string>{"No defects found in files"});
    ParetoBlock block = saved_block();
    EXPECT_EQ(block.end_date.month, 4);
    ASSERT_EQ(block.entry_count, 1);
    EXPECT_EQ(block.entries[0].quantity, 107);
}

TEST_F(ParetoForm, AShortGatheredTableWrapsDownToItsFirstWeight) {
    write_file("LINE.SPC", test::attributes_file_with({"Crack"}, {{{3, 5, 1989}, {7}}}));
    std::vector<Cursor> cursors;
    test::console().on_wait = [&cursors] {
        cursors.push_back({cursor_ctl(0, 0, CUR_ROW), cursor_ctl(0, 0, CUR_COL)});
    };
    run("03/01/8903/31/89{DOWN}{ENTER}{DOWN}y{DOWN}4{F10}y");
    ASSERT_GE(cursors.size(), 3u);
    EXPECT_EQ(cursors[cursors.size() - 3], (Cursor{10, 16}));  // the weight, after DOWN
    ParetoBlock block = saved_block();
    EXPECT_EQ(block.entries[0].weight, 4);
    EXPECT_EQ(block.entries[0].quantity, 7);
}

// What the table shows after each gathering: the counts of the range gathered last, not the
// zeros left by the date change that made it gather again.
TEST_F(ParetoForm, TheTableShowsTheCountsOfTheLastGathering) {
    write_file("LINE.SPC", test::attributes_file_with({"A", "B"}, {{{3, 5, 1989}, {5, 3}}}));
    std::vector<std::string> rows;
    test::console().on_wait = [&rows] { rows.push_back(test::screen_row(10).substr(3, 52)); };
    const std::string gathered = "A           1     5       B           1     3       ";
    // Gather over March, leave the table upwards, move the start date back to February (the
    // counts drop), go down into the table again: a second gathering.
    run("03/01/8903/31/89{DOWN}{ENTER}{DOWN}y{UP}02/01/89{DOWN}{DOWN}{DOWN}{DOWN}y{ESC}");
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[rows.size() - 3], "A           1     0       B           1     0       ");
    EXPECT_EQ(rows.back(), gathered);
}

// A file whose list holds counts shows them as soon as it is opened, before the table is
// entered; so does the form drawn again after "N" to the question.
TEST_F(ParetoForm, AnExistingListIsShownWhenTheFormIsDrawn) {
    write_file("PAR.spc", test::pareto_file_of(test::pareto_block_of({{"A", 5}, {"B", 3, 2}})));
    std::vector<std::string> rows;
    // Row 10 whenever the cursor is on the start date.
    test::console().on_wait = [&rows] {
        if (cursor_ctl(0, 0, CUR_ROW) == 4 && cursor_ctl(0, 0, CUR_COL) == 14)
            rows.push_back(test::screen_row(10).substr(3, 52));
    };
    const std::string listed = "A           1     5       B           2     3       ";
    run("{F10}n{ESC}");
    EXPECT_EQ(rows, (std::vector<std::string>{listed, listed}));
}

// Little-endian numbers and texts put at stated offsets of a file that grows to hold them.
struct LayoutBytes {
    Bytes bytes;
    explicit LayoutBytes(std::size_t size) : bytes(size, 0) {}
    void le(std::size_t at, int64_t v, int width) {
        for (int i = 0; i < width; ++i) bytes.at(at + std::size_t(i)) = uint8_t(uint64_t(v) >> (8 * i));
    }
    void text(std::size_t at, const char* s) {
        for (std::size_t i = 0; s[i]; ++i) bytes.at(at + i) = uint8_t(s[i]);
    }
};

// A Pareto file of the earlier version converted, then gathered into: its unused entries
// carry empty names, which leave room for a defect the list did not hold yet.
TEST_F(ParetoForm, GatheringIntoAConvertedEarlierFileKeepsEveryDefect) {
    // The earlier file: a 128-byte header (kind 3, six header values of 21 bytes) and a block
    // of days, months, two-digit years, 36 entries of 33 bytes and the entries in use.
    LayoutBytes earlier(128 + 1202);
    earlier.le(0, 3, 2);
    earlier.text(2, "LINE 4");
    const int dates[6] = {14, 30, 3, 4, 89, 89};  // 3/14/89 to 4/30/89
    for (std::size_t i = 0; i < 6; ++i) earlier.le(128 + 2 * i, dates[i], 2);
    for (std::size_t i = 0; i < 36; ++i) earlier.le(128 + 12 + 33 * i + 31, 1, 2);  // weights 1
    earlier.text(128 + 12, "Scratch");
    earlier.le(128 + 12 + 27, 12, 4);
    earlier.le(128 + 12 + 31, 2, 2);
    earlier.text(128 + 12 + 33, "Dent");
    earlier.le(128 + 12 + 33 + 27, 5, 4);
    earlier.le(128 + 1200, 2, 2);
    write_file("PAR.spc", earlier.bytes);
    test::type("PAR{ENTER}Y");
    convert_old_file();
    ASSERT_TRUE(messages.empty());

    write_file("ATT.SPC", test::attributes_file_with({"Dent", "Burr", "Scratch"},
                                                     {{{3, 20, 1989}, {1, 2, 4}},
                                                      {{4, 2, 1989}, {8, 16, 32}},
                                                      {{5, 1, 1989}, {100, 100, 100}}}));
    // Down to the files as the source, into the table (gathering: yes), F10 saves.
    run("{DOWN}{DOWN}{DOWN}{ENTER}{DOWN}y{F10}y");
    EXPECT_TRUE(messages.empty());

    // The file as the layout gives it: the converted header, the dates as months, days and
    // years in full, the three gathered entries, the rest of the converted entries untouched.
    LayoutBytes expected(482 + 1490);
    expected.le(0, 3, 2);
    expected.text(2, "LINE 4");
    const int current_dates[6] = {3, 14, 1989, 4, 30, 1989};
    for (std::size_t i = 0; i < 6; ++i) expected.le(482 + 2 * i, current_dates[i], 2);
    const struct {
        const char* name;
        int32_t quantity;
        int16_t weight;
    } entries[3] = {{"Scratch", 4 + 32, 2}, {"Dent", 1 + 8, 1}, {"Burr", 2 + 16, 1}};
    for (std::size_t i = 0; i < 36; ++i) {
        const std::size_t at = 482 + 12 + 41 * i;
        if (i < 3) {
            expected.text(at, entries[i].name);
            expected.le(at + 35, entries[i].quantity, 4);
        }
        expected.le(at + 39, i < 3 ? entries[i].weight : 1, 2);
    }
    expected.le(482 + 1488, 3, 2);
    EXPECT_EQ(read_file("PAR.spc"), expected.bytes);
}

}  // namespace
