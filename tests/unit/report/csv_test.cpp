// The report command's CSV codecs: rows with the line they start on, the separator found from
// the header, quoting both ways, and the stored form of a coded reading computed from its
// decimal text.
#include <gtest/gtest.h>

#include <climits>

#include "report/csv_import.h"
#include "report/csv_text.h"

namespace {

using namespace report;

TEST(CsvText, RowsKnowTheirLinesAndTheSeparatorComesFromTheHeader) {
    std::string error;
    const auto t = parse_csv("a;b\n1;\"x\ny\"\n\n2;3\n", error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->header, (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(t->rows.size(), 2u);
    EXPECT_EQ(t->rows[0].line, 2);
    EXPECT_EQ(t->rows[0].fields[1], "x\ny");
    EXPECT_EQ(t->rows[1].line, 5);  // after the quoted line end and the blank line
    // A lone CR ends a row and a line, as the parser reads it.
    const auto cr = parse_csv("a\r1\r\n2\r3\n", error);
    ASSERT_TRUE(cr) << error;
    ASSERT_EQ(cr->rows.size(), 3u);
    EXPECT_EQ(cr->rows[0].line, 2);
    EXPECT_EQ(cr->rows[1].line, 3);
    EXPECT_EQ(cr->rows[2].line, 4);
    EXPECT_FALSE(parse_csv("a,b\n1,\"open\n", error));
    EXPECT_FALSE(parse_csv("", error));
}

TEST(CsvText, FieldsAreQuotedWhereNeededAndReadBack) {
    const std::vector<std::string> fields = {"plain", "a,b", "say \"hi\"", " padded", "semi;colon", "",
                                             "tab\t"};
    const std::string row = csv_row(fields);
    EXPECT_EQ(row, "plain,\"a,b\",\"say \"\"hi\"\"\",\" padded\",\"semi;colon\",,\"tab\t\"\n");
    std::string error;
    const auto t = parse_csv("h1,h2,h3,h4,h5,h6,h7\n" + row, error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->rows[0].fields, fields);
}

struct CodedCase {
    const char* text;
    int decimals, base;
    long long limit;
    std::optional<long long> stored;
};

TEST(CodedReading, ComputedFromTheDigitsNotFromADouble) {
    const CodedCase cases[] = {
        {"74.030", 3, 74, 32767, 30},     // (74.030 - 74) x 1000 in doubles is 30.000000000001137
        {"74.03", 3, 74, 32767, 30},
        {"73.967", 3, 74, 32767, -33},
        {"-0.5", 0, 0, 32767, -1},        // halves away from zero
        {"0.49", 0, 0, 32767, 0},
        {"33.595", 2, 33, 32767, 60},
        {"1.5", 3, 0, 32767, 1500},
        {"40", 3, 0, 32767, std::nullopt},  // 40000 does not fit an int16 slot
        {"40", 3, 0, INT_MAX, 40000},
        {"-32.767", 3, 0, 32767, -32767},
        {"1e3", 0, 1, 32767, std::nullopt},
        {"", 2, 0, 32767, std::nullopt},
        {".", 2, 0, 32767, std::nullopt},
        {"12a", 2, 0, 32767, std::nullopt},
    };
    for (const CodedCase& c : cases)
        EXPECT_EQ(coded_reading(c.text, c.decimals, c.base, c.limit), c.stored) << c.text;
}

TEST(Import, LongFormGroupsConsecutiveRowsAndRefusesUnevenSamples) {
    std::string error;
    const auto t = parse_csv("s,x\n1,1.5\n1,2.5\n2,3\n2,4\n", error);
    ImportOptions o;
    o.values = {"x"};
    o.sample = "s";
    const auto f = import_table(*t, o, error);
    ASSERT_TRUE(f) << error;
    EXPECT_EQ(import_summary(*f), "2 samples of 2 readings");
    EXPECT_EQ(f->variables[1].values[1], 4.0);
    EXPECT_EQ(f->headers.variables.lower_spec, 1.5);
    EXPECT_EQ(f->headers.variables.upper_spec, 4.0);
    const auto uneven = parse_csv("s,x\n1,1\n1,2\n2,3\n", error);
    EXPECT_FALSE(import_table(*uneven, o, error));
    EXPECT_EQ(error, "line 4: a sample of 1 readings, the first had 2");
}

}  // namespace
