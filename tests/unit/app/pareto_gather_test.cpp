// Gathering a Pareto list from the attributes files: the date range, names merged across
// files, the question per file, files that take no part, and a full list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "attributes/pareto_gather.h"
#include "pareto_fixture.h"
#include "shell/settings.h"

namespace {

using test::Bytes;
using test::DefectSample;

DateValue date(int m, int d, int y = 1989) {
    return DateValue{static_cast<int16_t>(m), static_cast<int16_t>(d), static_cast<int16_t>(y)};
}

class ParetoGather : public test::DataFileTest {
protected:
    void SetUp() override {
        DataFileTest::SetUp();
        std::strcpy(g_settings.file_name, "PAR");
        block = new_pareto_block();
        block.start_date = date(3, 1);
        block.end_date = date(3, 31);
    }

    int gather(const std::string& keys) {
        test::type(keys);
        int n = collect_pareto_defects(block);
        EXPECT_TRUE(test::console().keys.empty()) << "keys left over";
        return n;
    }

    std::string name(int i) const { return block.entries[i].name; }
    int32_t quantity(int i) const { return block.entries[i].quantity; }

    ParetoBlock block;
};

TEST_F(ParetoGather, CountsOnlyTheSamplesDatedWithinTheRangeAndSumsNamesAcrossFiles) {
    // Before the range, inside it (one deleted, one without a date before it), after it, and
    // a later sample inside the range again, which the scan never reaches.
    write_file("LINE1.SPC", test::attributes_file_with(
                                {"Scratch", "Dent"},
                                {{date(2, 28), {100, 100}},
                                 {date(0, 0, 0), {100, 100}},
                                 {date(3, 1), {1, 2}},
                                 {date(3, 15), {4, 8}, NOTE_DELETED_EMPTY},
                                 {date(3, 31), {16, 32}},
                                 {date(4, 1), {100, 100}},
                                 {date(3, 20), {100, 100}}}));
    write_file("LINE2.SPC", test::attributes_file_with({"Dent", "dent"}, {{date(3, 2), {64, 128}}}));
    // The Pareto file itself and a variables file take no part and are not asked about.
    write_file("PAR.SPC", test::pareto_file_of(new_pareto_block()));
    Bytes variables;
    test::append(variables, encode_spc_file_header(new_spc_file_header(KIND_VARIABLES)));
    test::append(variables, encode_variables_header(new_variables_header()));
    write_file("VAR.SPC", variables);
    const Bytes line1 = read_file("LINE1.SPC"), line2 = read_file("LINE2.SPC");

    std::vector<std::string> questions;
    test::console().on_wait = [&questions] { questions.push_back(test::screen_row(24).substr(19, 33)); };
    EXPECT_EQ(gather("yY"), 3);
    EXPECT_EQ(questions, (std::vector<std::string>{"Use defects from LINE1.SPC <Y/N> ",
                                                   "Use defects from LINE2.SPC <Y/N> "}));
    EXPECT_EQ(name(0), "Scratch");
    EXPECT_EQ(quantity(0), 1 + 4 + 16);
    EXPECT_EQ(name(1), "Dent");
    EXPECT_EQ(quantity(1), 2 + 8 + 32 + 64);
    EXPECT_EQ(name(2), "dent");
    EXPECT_EQ(quantity(2), 128);
    // Read, never written.
    EXPECT_EQ(read_file("LINE1.SPC"), line1);
    EXPECT_EQ(read_file("LINE2.SPC"), line2);
}

TEST_F(ParetoGather, AnsweringNoLeavesAFileOutAndAKeptListIsCountedAfresh) {
    write_file("A.SPC", test::attributes_file_with({"Crack"}, {{date(3, 5), {7}}}));
    write_file("B.SPC", test::attributes_file_with({"Burr"}, {{date(3, 5), {9}}}));
    block = test::pareto_block_of({{"Burr", 500, 3}, {"Old", 40, 2}});
    block.start_date = date(3, 1);
    block.end_date = date(3, 31);
    EXPECT_EQ(gather("x{ESC}y"), 2);  // x rings the bell and asks again
    EXPECT_EQ(test::console().bells, 1);
    EXPECT_EQ(name(0), "Burr");
    EXPECT_EQ(quantity(0), 9);
    EXPECT_EQ(block.entries[0].weight, 3);
    EXPECT_EQ(name(1), "Old");
    EXPECT_EQ(quantity(1), 0);
    EXPECT_EQ(block.entries[1].weight, 2);
    EXPECT_EQ(name(2), "         ");  // slot never used: nothing came from A
}

TEST_F(ParetoGather, F8ShowsTheInformationOfTheFileAskedAbout) {
    Bytes a = test::attributes_file_with({"Crack"}, {{date(3, 5), {7}}});
    std::memcpy(&a[2], "LATHE 4", 8);  // header value 1
    write_file("ATT.SPC", a);
    std::vector<std::string> window;
    test::console().on_wait = [&window] {
        if (test::screen_row(2).find("File Information") == std::string::npos) return;
        for (int row = 3; row <= 4; ++row) window.push_back(test::screen_row(row).substr(2, 33));
    };
    EXPECT_EQ(gather("{F8}{ESC}y"), 1);
    // The name of the file shown, not that of the Pareto file (PAR).
    ASSERT_EQ(window.size(), 2u);
    EXPECT_EQ(window[0], "File:        ATT.SPC             ");
    EXPECT_EQ(window[1].substr(10, 13), ":  LATHE 4   ");
    EXPECT_EQ(quantity(0), 7);
}

TEST_F(ParetoGather, DamagedOrForeignFilesAreSkippedWithoutAWord) {
    Bytes count_50 = test::attributes_file_with({"Crack"}, {{date(3, 5), {100}}});
    count_50[482 + 8] = 50;  // defect_count far beyond ten
    write_file("COUNT50.SPC", count_50);
    write_file("EMPTY.SPC", Bytes{});
    const std::string text = "These are not the samples of a data file.\r\n";
    write_file("TEXT.SPC", Bytes(text.begin(), text.end()));
    write_file("SHORT.SPC", Bytes(100, 0x02));  // a header cut short
    write_file("GOOD.SPC", test::attributes_file_with({"Crack"}, {{date(3, 7), {20}}}));
    // Five samples said, two there: an attributes file that lacks records is refused with the
    // one message of the gathering and gives nothing.
    write_file("CUT.SPC", test::attributes_file_with({"Crack"}, {{date(3, 5), {7}}, {date(3, 6), {1}}}, 5));
    std::vector<std::string> questions;
    test::console().on_wait = [&] {
        const std::string row = test::screen_row(23);
        if (row.find_first_not_of(' ') != std::string::npos) messages.push_back(row.substr(5, 20));
        else questions.push_back(test::screen_row(24).substr(19, 33));
    };
    // The message and one question, in the order of the directory search.
    EXPECT_EQ(gather("yy"), 1);
    EXPECT_EQ(quantity(0), 20);
    EXPECT_EQ(messages, std::vector<std::string>{"SPC file read error."});
    EXPECT_EQ(questions, std::vector<std::string>{"Use defects from  GOOD.SPC <Y/N> "});
}

TEST_F(ParetoGather, AFullListKeepsCountingTheNamesItHolds) {
    // Four files of ten names each: the list fills with the first six names of the last file;
    // the names after them are left out, but "N01" there still adds its count.
    for (int f = 0; f < 4; ++f) {
        std::vector<std::string> names;
        std::vector<int32_t> counts;
        for (int i = 0; i < 10; ++i) {
            char n[8];
            std::snprintf(n, sizeof n, "N%02d", f * 10 + i + 1);
            names.push_back(n);
            counts.push_back(1);
        }
        if (f == 3) names[9] = "N01";
        char file[16];
        std::snprintf(file, sizeof file, "F%d.SPC", f);
        write_file(file, test::attributes_file_with(names, {{date(3, 5), counts}}));
    }
    EXPECT_EQ(gather("yyyy "), PARETO_MAX_ENTRIES);
    EXPECT_EQ(name(35), "N36");
    EXPECT_EQ(name(0), "N01");
    EXPECT_EQ(quantity(0), 2);
    EXPECT_EQ(messages, std::vector<std::string>{"Defect list full: others left out"});
}

TEST_F(ParetoGather, NoFilesGivesTheNamedSlotsOnly) {
    EXPECT_EQ(gather(""), 0);
    block = test::pareto_block_of({{"Kept", 12}});
    EXPECT_EQ(gather(""), 1);
    EXPECT_EQ(quantity(0), 0);
}

}  // namespace
