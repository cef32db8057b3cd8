// The printed data listings: the rows of a block byte for byte, the marks, the decimals of
// plain reals, the moving window of single readings, blocks of five with a short last one,
// the page rule of each kind, and a read failure that ends the listing without a form feed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "pareto_fixture.h"
#include "printer_fixture.h"
#include "reports/data_listing.h"
#include "variables_files.h"

namespace {

using test::Bytes;

class DataListing : public test::PrinterTest {
protected:
    void TearDown() override {
        if (file_) pc::dos_close(file_);
        PrinterTest::TearDown();
    }

    pc::DosFile* open(const Bytes& bytes) {
        write_file("ABC.spc", bytes);
        file_ = pc::dos_open("D:\\ABC.spc", pc::OpenMode::read);
        EXPECT_NE(file_, nullptr);
        return file_;
    }

    // What followed the 17-line heading, with CR LF read as "\n".
    std::string body() {
        std::string text = printed();
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        std::size_t at = 0;
        for (int i = 0; i < 17; ++i) at = text.find('\n', at) + 1;
        return text.substr(at);
    }

    void list_variables(const VariablesHeader& h, const std::vector<std::vector<double>>& groups,
                        int first, int last, const std::vector<int16_t>& notes = {}) {
        open(test::variables_file(h, groups, notes));
        test::type(" ");  // "Ready Printer. Press any key."
        list_variables_data(file_, new_spc_file_header(KIND_VARIABLES), h, first, last);
    }

    pc::DosFile* file_ = nullptr;
};

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(text.substr(at, end - at));
    return lines;
}

TEST_F(DataListing, VariablesBlockShowsMarksReadingsMeansAndRanges) {
    list_variables(test::make_header(10, 1, 2, 2, 3), {{5, 15}, {0, -20}, {100, 101}}, 1, 3,
                   {0, -3, 2});
    const std::string col = "  08:30:00    ";
    EXPECT_EQ(body(), "  Sample  1             2   DEL.      3   NOTE    \n"
                      "    Time" + col + col + col + "\n" +
                      "    Date  05/17/89      05/17/89      05/17/89    \n\n"
                      "    1     10.5          10.0          20.0          \n"
                      "    2     11.5          8.0           20.1          \n"
                      "    Xbar  11.00         9.00          20.05         \n"
                      "    Range 1.0           2.0           0.1           \n\n\n\n"
                      "\f");
}

TEST_F(DataListing, PlainRealsGetSixDecimalsAndSingleReadingsAMovingWindow) {
    list_variables(test::make_header(0, 0, 2, 2, 1), {{1.5, 2.25}}, 1, 1);
    std::vector<std::string> lines = lines_of(body());
    EXPECT_EQ(lines[4], "    1     1.50          ");
    EXPECT_EQ(lines[6], "    Xbar  1.875         ");
    EXPECT_EQ(lines[7], "    Range 0.75          ");

    // Moving size 3: no window before the third sample, so the mean is the base and the
    // range 0; then the mean and range of the last three readings.
    std::filesystem::remove(path("printer.out"));
    pc::dos_close(file_);
    list_variables(test::make_header(33, 2, 1, 3, 4), test::singles({105, 140, 59, 296}), 1, 4);
    lines = lines_of(body());
    EXPECT_EQ(lines[5], "    Xbar  33.00         33.00         34.013        34.65         ");
    EXPECT_EQ(lines[6], "    Range 0.00          0.00          0.81          2.37          ");
}

TEST_F(DataListing, VariablesPagesBreakBeforeABlockThatDoesNotFit) {
    // Size 5: blocks of 14 lines; 18 + 3 x 14 = 60 leaves 6, so the fourth block begins page 2.
    // Groups 1 to 22: blocks of 5, 5, 5, 5 and 2.
    std::strcpy(g_settings.file_name, "ABC");
    const auto groups = std::vector<std::vector<double>>(test::PISTON_RINGS.begin(),
                                                         test::PISTON_RINGS.begin() + 22);
    list_variables(test::make_header(74, 3, 5, 2, 22), groups, 1, 22);
    const std::string text = body();
    const std::string continuation =
        "\f\n\n\n\n\n     ABC" + std::string(57, ' ') + "Pg.  2    \n\n";
    const std::size_t at = text.find(continuation);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.begin() + at, '\n'), 3 * 14);
    EXPECT_EQ(text.substr(at + continuation.size(), 8), "  Sample");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 2);  // the page and the end
    EXPECT_EQ(text.back(), '\f');
    const std::vector<std::string> lines = lines_of(text);
    EXPECT_EQ(lines[lines.size() - 10], "    1     73.988        74.004        ");  // groups 21, 22
}

class AttributesListing : public DataListing {
protected:
    void list(int defects, int groups, int first, int last, int group_count = -1,
              const std::string& keys = " ") {
        std::vector<std::string> names;
        for (int d = 1; d <= defects; ++d) names.push_back("Defect " + std::to_string(d));
        std::vector<test::DefectSample> samples;
        for (int g = 0; g < groups; ++g)
            samples.push_back({{3, 14, 1989}, std::vector<int32_t>(std::size_t(defects), g + 1)});
        const Bytes bytes = test::attributes_file_with(names, samples, group_count);
        open(bytes);
        AttributesHeaderBytes h;
        std::copy(bytes.begin() + 482, bytes.begin() + 981, h.begin());
        test::type(keys);
        list_attributes_data(file_, new_spc_file_header(KIND_ATTRIBUTES),
                             decode_attributes_header(h), first, last);
    }
};

TEST_F(AttributesListing, BlocksOfFiveWithTheCountsOfEachDefect) {
    list(2, 12, 1, 12);
    const std::vector<std::string> lines = lines_of(body());
    // Three blocks of 13 lines: 5, 5 and 2 samples.
    ASSERT_EQ(lines.size(), 3u * 13u);
    EXPECT_EQ(lines[0], "Sample      1             2             3             4             5           ");
    EXPECT_EQ(lines[4], "Size              50            50            50            50            50    ");
    EXPECT_EQ(lines[5], "Defective          0             0             0             0             0    ");
    EXPECT_EQ(lines[6], "Defects            2             4             6             8            10    ");
    EXPECT_EQ(lines[7], "Defect 1           1             2             3             4             5    ");
    EXPECT_EQ(lines[2 * 13 + 8], "Defect 2          11            12    ");
    EXPECT_EQ(lines[2 * 13 + 8].size(), 38u);
}

TEST_F(AttributesListing, TenDefectsBeginANewPageWhenFewerThanTwentyLinesRemain) {
    // 21 lines a block: 18 + 21 + 21 = 60 leaves 6; the third block begins page 2.
    list(10, 15, 1, 15);
    const std::string text = body();
    const std::size_t at = text.find('\f');
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.begin() + at, '\n'), 2 * 21);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 2);
}

TEST_F(AttributesListing, AReadFailureEndsTheListingWithoutAFormFeed) {
    list(1, 7, 1, 10, 10, "  ");  // ten samples said, seven there; a key for the message
    const std::string text = body();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 0);
    EXPECT_EQ(lines_of(text).size(), 12u);  // the first block only
    EXPECT_EQ(messages, std::vector<std::string>{"SPC file read error."});
}

}  // namespace
