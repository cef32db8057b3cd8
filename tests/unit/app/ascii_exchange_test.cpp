// The ASCII exchange: the reading tokens and the stored form of imported readings, the layout
// rules and the layout screen, the lines of the export, and the export and import handlers
// checked on the bytes of the files they leave.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <fstream>
#include <sstream>

#include "data_file_fixture.h"
#include "maintenance/ascii_exchange.h"
#include "pc/dos.h"

namespace {

using test::Bytes;

// Starts from new_variables_header() and overrides just the three fields that decide how a reading
// is coded and how many make a sample. A stored reading v stands for base + v / 10^decimals, so
// with base 74 and decimals 3 a stored 30 is 74.030.
VariablesHeader variables_header(int16_t base, int16_t decimals, int16_t sample_size) {
    VariablesHeader h = new_variables_header();
    h.base = base;
    h.decimals = decimals;
    h.sample_size = sample_size;
    return h;
}

// The names go to defects[1] onwards, since the counts of a sample are numbered from 1 and its
// place 0 holds the total. They are copied without a length check, so a name must fit the header's
// name field.
AttributesHeader attributes_header(std::vector<const char*> names) {
    AttributesHeader h = new_attributes_header();
    h.defect_count = int16_t(names.size());
    // A value that differs from the sizes written in the texts: where a test expects size 7, the
    // layout left the size out and the new sample's own value survived.
    h.default_size = 7;
    for (std::size_t i = 0; i < names.size(); ++i) std::strcpy(h.defects[i + 1].name, names[i]);
    return h;
}

// Items not listed keep their defaults, so layout_of({1}) is {1,1,2,3,4,5,6,7}. Item 0 is a YES/NO
// switch for reading numbers or defect names; items 1 to 7 are the places in the line of sample
// number, time, date, readings or counts, size, defectives and total, where 0 leaves the field
// out. The list must not be longer than ASCII_LAYOUT_ITEMS.
AsciiLayout layout_of(std::vector<int16_t> items) {
    AsciiLayout layout = default_ascii_layout();
    for (std::size_t i = 0; i < items.size(); ++i) layout.item[i] = items[i];
    return layout;
}

// Reads samples until no token is left. The loop ends because each read moves past at least one
// token, so a layout passed here must give a place to at least one field.
std::vector<VariablesSample> read_all(std::string_view text, const AsciiLayout& layout,
                                      const VariablesHeader& header) {
    AsciiText t = ascii_text(text);
    std::vector<VariablesSample> samples;
    while (skip_to_token(t, KIND_VARIABLES)) {
        // The new sample goes in before it is read, so whatever the layout leaves out keeps the
        // defaults of new_variables_sample(), such as 00:00:00 and 1/1/1986.
        samples.push_back(new_variables_sample());
        read_variables_sample(t, layout, header, samples.back());
    }
    return samples;
}

std::string read_text(const std::string& path) {
    // Binary mode keeps the CR LF pairs and the closing Ctrl-Z as they are in the file, which the
    // tests on line ends and end of text depend on. A file that cannot be opened gives an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::string DATA_DIR = std::string(VARDEK_SOURCE_DIR) + "/tests/data/";

// The piston ring diameters of the CSV in thousandths of a millimetre above 74, parsed from
// the decimal text (so without any floating point), in file order.
std::vector<int> piston_thousandths() {
    std::istringstream csv(read_text(DATA_DIR + "pistonrings.csv"));
    std::string line;
    // The first line holds the column titles and is dropped.
    std::getline(csv, line);
    std::vector<int> values;
    while (std::getline(csv, line)) {
        std::istringstream fields(line);
        std::string sample, reading, diameter;
        std::getline(fields, sample, ',');
        std::getline(fields, reading, ',');
        std::getline(fields, diameter, ',');
        const std::size_t point = diameter.find('.');
        // 74.030 gives 74 * 1000 + 30 - 74000 = 30, and 73.992 gives 73000 + 992 - 74000 = -8.
        // This holds only for exactly three digits after the point: 74.03 would count as 3
        // thousandths.
        values.push_back(std::stoi(diameter.substr(0, point)) * 1000 +
                         std::stoi(diameter.substr(point + 1)) - 74000);
    }
    return values;
}

// --- the reading tokens and the stored form --------------------------------------------------

TEST(ImportedReading, RoundsUpBeyondTheNoiseOfTheArithmetic) {
    // One reading as it is parsed from text, the coding of the file it goes to, and the number
    // expected in storage: (x - base) * 10^decimals, taken up to the next integer unless the
    // excess is mere rounding noise.
    struct Case {
        double x;
        int16_t base, decimals;
        double stored;
    };
    const Case cases[] = {
        {74.030, 74, 3, 30},   // 30.000000000001137 in doubles: exact, not one unit high
        {73.992, 74, 3, -8},   // -7.99999999999... is -8 as well
        {10.18, 0, 2, 1018},   // 1018.0000000000001
        {10.31, 0, 2, 1031},   // 1030.9999999999998
        {12.34, 0, 1, 124},    // decimals beyond the file's round up
        {0.05, 0, 1, 1},
        {-5.5, 0, 1, -55},
        {-0.05, 0, 1, 0},
        {103, 100, 0, 3},
        {12.5, 0, 0, 12.5},    // no coding: the reading itself
        {0, 74, 3, -74000},    // stored form of 0, saturated only when written
        // The noise allowed is a fraction of one unit of the last decimal, whatever the size
        // of the reading: half a unit above an integer still rounds up.
        {12345.678905, 0, 5, 1234567891},  // 1234567890.5
        {21474.83646, 0, 5, 2147483646},   // 2147483645.9999998
        {1.000000001, 0, 9, 1000000001},   // 1000000001.0000001
        {-12345.678905, 0, 5, -1234567890},
    };
    // Rounding is towards plus infinity, not away from zero: 12345.678905 with 5 decimals is
    // 1234567890.5 and becomes 1234567891, while its negative becomes -1234567890. With base and
    // decimals both 0 no rounding takes place and 12.5 stays 12.5.
    for (const Case& c : cases) {
        // The bits are compared, not the values, so a negative zero would fail. -0.05 with one
        // decimal is -0.5, which std::ceil would turn into -0.0, yet the table asks for a plain 0.
        EXPECT_EQ(test::double_bits(imported_reading(c.x, variables_header(c.base, c.decimals, 1))),
                  test::double_bits(c.stored))
            << c.x << " base " << c.base << " decimals " << c.decimals;
    }
}

// Each text holds exactly one sample. The table fixes how characters are split into tokens, what a
// missing or odd token becomes, and which fields keep the values of a new sample.
TEST(ReadingTokens, VariablesSamples) {
    const AsciiLayout DEFAULT = default_ascii_layout();
    // Only the readings have a place, so every token of the text is a reading and the time and
    // date stay at 00:00:00 and 1/1/1986.
    const AsciiLayout VALUES_ONLY = layout_of({0, 0, 0, 0, 1});
    // With item 0 at 1 an observation number stands before each reading and is skipped: "1 10.25 2
    // 10.31" gives 1025 and 1031, not four readings.
    const AsciiLayout NUMBERED_VALUES = layout_of({1, 0, 0, 0, 1});
    struct Case {
        const char* what;
        std::string text;
        AsciiLayout layout;
        VariablesHeader header;
        std::vector<double> stored;
        TimeValue time;
        DateValue date;
    };
    // Some rows traced: twenty digits give a token of 17, the 8 after it is dropped and 90 is the
    // next reading. 8:5 gives minute 0 and 3/4/5 gives day 0 and year 2000, so the parts are taken
    // at fixed places in the token and not by splitting at the separators. A missing reading
    // counts as 0, which base 74 with three decimals stores as (0 - 74) * 1000 = -74000. Two-digit
    // years 89 and 49 become 1989 and 2049.
    const Case cases[] = {
        {"a line of the export", "1 08:00:00 03/14/89 74.030 74.002 74.019 73.992 74.008 \r\n",
         DEFAULT, variables_header(74, 3, 5), {30, 2, 19, -8, 8}, {8, 0, 0}, {3, 14, 1989}},
        {"a sign starts the next reading", "1-2", VALUES_ONLY, variables_header(0, 0, 2),
         {1, -2}, {0, 0, 0}, {1, 1, 1986}},
        {"any other character separates", "x=1; 08:15:00, 12/31/49 | 7.5,a8", DEFAULT,
         variables_header(0, 0, 2), {7.5, 8}, {8, 15, 0}, {12, 31, 2049}},
        {"observation numbers before the readings", "1 10.25 2 10.31 3 10.18", NUMBERED_VALUES,
         variables_header(0, 2, 3), {1025, 1031, 1018}, {0, 0, 0}, {1, 1, 1986}},
        {"a reading token holds 17 characters, the next one is dropped", "12345678901234567890",
         VALUES_ONLY, variables_header(0, 0, 2), {12345678901234567.0, 90}, {0, 0, 0}, {1, 1, 1986}},
        {"a time or date shorter than its token", "1 8:5 3/4/5 1", DEFAULT,
         variables_header(0, 0, 1), {1}, {8, 0, 0}, {3, 0, 2000}},
        {"the text ends inside a sample", "1 08:00:00 03/14/89 74.030 74.002", DEFAULT,
         variables_header(74, 3, 5), {30, 2, -74000, -74000, -74000}, {8, 0, 0}, {3, 14, 1989}},
        {"Ctrl-Z ends the text", "1.5\x1a 2.5", VALUES_ONLY, variables_header(0, 0, 2), {1.5, 0},
         {0, 0, 0}, {1, 1, 1986}},
        {"lone points and signs read as 0", ". -", VALUES_ONLY, variables_header(0, 0, 2),
         {0, 0}, {0, 0, 0}, {1, 1, 1986}},
        {"a four-digit year", "1 08:00:00 03/14/1989 7.5", DEFAULT, variables_header(0, 0, 1),
         {7.5}, {8, 0, 0}, {3, 14, 1989}},
        {"a four-digit year of this century", "1 23:59:59 12/31/2049 7.5 8", DEFAULT,
         variables_header(0, 0, 2), {7.5, 8}, {23, 59, 59}, {12, 31, 2049}},
        {"no time and no date as the export writes them", "1 25:00:00 00/00/00 7.5", DEFAULT,
         variables_header(0, 0, 1), {7.5}, {25, 0, 0}, {0, 0, 2000}},
    };
    for (const Case& c : cases) {
        const std::vector<VariablesSample> samples = read_all(c.text, c.layout, c.header);
        // A token left over by the first sample would start a second one, so this count also
        // proves that the whole text was used. It is an ASSERT because samples[0] is read next.
        ASSERT_EQ(samples.size(), 1u) << c.what;
        const VariablesSample& s = samples[0];
        for (std::size_t j = 0; j < c.stored.size(); ++j)
            EXPECT_EQ(test::double_bits(s.values[j]), test::double_bits(c.stored[j])) << c.what << " reading " << j + 1;
        EXPECT_EQ(s.head.time.hour, c.time.hour) << c.what;
        EXPECT_EQ(s.head.time.minute, c.time.minute) << c.what;
        EXPECT_EQ(s.head.time.second, c.time.second) << c.what;
        EXPECT_EQ(s.head.date.month, c.date.month) << c.what;
        EXPECT_EQ(s.head.date.day, c.date.day) << c.what;
        EXPECT_EQ(s.head.date.year, c.date.year) << c.what;
        EXPECT_EQ(s.head.note, 0) << c.what;
    }
}

// Checks the reader against a second route to the same numbers: the text file goes through the
// token reader and floating point, the CSV through integers alone. Any reading one unit off would
// show here.
TEST(ReadingTokens, EveryPistonRingReadingIsStoredExactly) {
    const std::string text = read_text(DATA_DIR + "PISTON.dat");
    const std::vector<VariablesSample> samples =
        read_all(text, default_ascii_layout(), variables_header(74, 3, 5));
    const std::vector<int> expected = piston_thousandths();
    ASSERT_EQ(samples.size(), 40u) << "trailing line ends and Ctrl-Z make no sample";
    ASSERT_EQ(expected.size(), 200u);
    // The CSV lists the readings sample by sample, five to a sample, so reading j of sample k is
    // at k * 5 + j.
    for (std::size_t k = 0; k < samples.size(); ++k)
        for (int j = 0; j < 5; ++j)
            EXPECT_EQ(samples[k].values[j], expected[k * 5 + std::size_t(j)]) << "sample " << k + 1;
    // The samples are a quarter of an hour apart from 08:00 on, so the fortieth is 39 quarters
    // later, at 17:45.
    EXPECT_EQ(samples[39].head.time.hour, 17);
    EXPECT_EQ(samples[39].head.time.minute, 45);
}

// The same text is read with its line ends turned into blanks and with its blanks turned into line
// ends. Equal results show that a sample ends when its fields are filled, not where a line ends.
TEST(ReadingTokens, LineBreaksDoNotMatter) {
    const std::string text = read_text(DATA_DIR + "PISTON.dat");
    std::string one_line = text, one_token_a_line = text;
    for (char& ch : one_line)
        if (ch == '\r' || ch == '\n') ch = ' ';
    for (char& ch : one_token_a_line)
        if (ch == ' ') ch = '\n';
    const VariablesHeader header = variables_header(74, 3, 5);
    const auto reference = read_all(text, default_ascii_layout(), header);
    for (const std::string* variant : {&one_line, &one_token_a_line}) {
        const auto samples = read_all(*variant, default_ascii_layout(), header);
        ASSERT_EQ(samples.size(), reference.size());
        // memcmp covers the whole struct, the readings beyond the sample size included. It works
        // because both samples start from new_variables_sample() and are filled in the same way.
        for (std::size_t k = 0; k < samples.size(); ++k)
            EXPECT_EQ(std::memcmp(&samples[k], &reference[k], sizeof samples[k]), 0) << k;
    }
}

// The counterpart for attributes samples, where counts, size, defectives and total can each be
// left out or moved, and where a defect name in quotes may stand before each count.
TEST(ReadingTokens, AttributesSamples) {
    struct Case {
        const char* what;
        std::string text;
        AsciiLayout layout;
        int defect_count;
        int32_t size, defectives;
        std::vector<int32_t> defects;  // [0] the total
    };
    // Some rows traced: with size and total at place 0 the size stays 7 and the total becomes 3 +
    // 1 = 4. Digits inside the quotes of "Hole 2" are no count, so the counts are 5 and 6 and the
    // total 11. INT32_MAX + 3 is held at INT32_MAX. If 03/14/1989 were cut after eight characters,
    // the 89 left over would be taken as the size and push 5, 2 and 3 one field on.
    const Case cases[] = {
        {"names, counts, size, defectives, total",
         "1 08:15:00 03/14/89 \"Scratch\" 3 \"Dent\" 1 50 4 4 ", layout_of({1}), 2, 50, 4, {4, 3, 1}},
        {"without names", "1 08:15:00 03/14/89 3 1 50 4 4", default_ascii_layout(), 2, 50, 4, {4, 3, 1}},
        {"fields left out keep a new sample's values; the total is the counts' sum",
         "2 08:00:00 03/14/89 3 1 4", layout_of({0, 1, 2, 3, 4, 0, 5, 0}), 2, 7, 4, {4, 3, 1}},
        {"a name with digits and spaces", "\"Hole 2\" 5 \"x\"6", layout_of({1, 0, 0, 0, 1, 0, 0, 0}),
         2, 7, 0, {11, 5, 6}},
        {"counts are held to 32 bits, and so is their sum", "99999999999999999 3",
         layout_of({0, 0, 0, 0, 1, 0, 0, 0}), 2, 7, 0, {INT32_MAX, INT32_MAX, 3}},
        {"a total given stands as given", "3 1 9", layout_of({0, 0, 0, 0, 1, 0, 0, 2}), 2, 7, 0,
         {9, 3, 1}},
        {"nine digits and more are read whole", "123456789 1234567890 98765432101",
         layout_of({0, 0, 0, 0, 0, 1, 2, 3}), 0, 123456789, 1234567890, {INT32_MAX}},
        {"a four-digit year keeps the fields after it in place", "03/14/1989 5 2 3",
         layout_of({0, 0, 0, 1, 0, 2, 3, 4}), 0, 5, 2, {3}},
    };
    for (const Case& c : cases) {
        // The names in the header play no part in reading, as counts are assigned by their order
        // in the text. The header matters for how many counts there are.
        std::vector<const char*> names(std::size_t(c.defect_count), "D");
        const AttributesHeader header = attributes_header(names);
        AsciiText t = ascii_text(c.text);
        // The reader is moved to the first token before each sample is read. The same call after
        // the read shows whether anything is left.
        ASSERT_TRUE(skip_to_token(t, KIND_ATTRIBUTES)) << c.what;
        AttributesSample s = new_attributes_sample(header.default_size);
        read_attributes_sample(t, c.layout, header, s);
        EXPECT_FALSE(skip_to_token(t, KIND_ATTRIBUTES)) << c.what << ": one sample only";
        EXPECT_EQ(s.size, c.size) << c.what;
        EXPECT_EQ(s.defectives, c.defectives) << c.what;
        for (std::size_t i = 0; i < c.defects.size(); ++i) EXPECT_EQ(s.defects[i], c.defects[i]) << c.what << " " << i;
    }
}

// --- layout rules --------------------------------------------------------------------------

TEST(AsciiLayout, ClashesFoundByTheSaveCheck) {
    // clashes is how many fields repeat a place taken by an earlier one. field is the last of
    // them, counted from 1 over all items, so the date, item[3], is field 4 and the total,
    // item[7], is field 8; it is 0 when there is no clash.
    struct Case {
        const char* what;
        int kind;
        std::vector<int16_t> items;
        int clashes, field;
    };
    // Item 0 is a switch and takes no part in the check: the last row has 1 both there and at the
    // sample number without a clash. The same row repeats 4 in the items for size, defectives and
    // total, which kind -1 does not look at.
    const Case cases[] = {
        {"the defaults", 1, {}, 0, 0},
        {"time and date both at 2", 1, {0, 1, 2, 2, 4}, 1, 4},
        {"three at 1: two clashes, the last on the date", 1, {0, 1, 1, 1, 4}, 2, 4},
        {"0 may repeat", 1, {0, 0, 0, 0, 1}, 0, 0},
        {"attributes: size and total at 7", 2, {0, 1, 2, 3, 4, 7, 6, 7}, 1, 8},
        {"variables ignore the attribute items", -1, {1, 1, 2, 3, 4, 4, 4, 4}, 0, 0},
    };
    for (const Case& c : cases) {
        // Set anew for each row, so a result from the row before cannot pass for this one.
        int field = 0;
        EXPECT_EQ(layout_clashes(layout_of(c.items), ascii_layout_items(c.kind), &field), c.clashes) << c.what;
        EXPECT_EQ(field, c.field) << c.what;
    }
}

TEST(AsciiLayout, FileBytes) {
    const AsciiLayoutBytes bytes = encode_ascii_layout(layout_of({1, 4, 3, 2, 1, 0, 6, 300}));
    // Eight 16-bit numbers with the low byte first, 16 bytes in all. 300 is 0x012C and so is
    // written as 2C 01: encoding does not limit the values, only decoding does.
    const Bytes expected = {1, 0, 4, 0, 3, 0, 2, 0, 1, 0, 0, 0, 6, 0, 0x2C, 1};
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), expected);

    // A short file replaces only the items it holds; a place that is no digit is 0.
    AsciiLayout layout = default_ascii_layout();
    // Seven bytes hold three whole items and half of a fourth: 1 is kept, -1 and 12 are no single
    // digit and become 0, and the lone 9 is ignored, so item 3 keeps its default.
    const uint8_t short_file[] = {1, 0, 0xFF, 0xFF, 12, 0, 9};
    decode_ascii_layout(short_file, sizeof short_file, layout);
    const int16_t after[] = {1, 0, 0, 3, 4, 5, 6, 7};
    for (int i = 0; i < ASCII_LAYOUT_ITEMS; ++i) EXPECT_EQ(layout.item[i], after[i]) << i;
}

// --- lines of the export -----------------------------------------------------------------------

TEST(ExportLines, Variables) {
    // -1e300 with six decimals takes 309 characters: the sign, 301 digits, the point and six
    // decimals. The rest of the line adds 12, so 400 is enough.
    char huge[400];
    // The expected line is printed rather than spelled out because of its 301 digits. The second
    // reading, 2.5e-7, is below half of the sixth decimal and so prints as 0.000000.
    std::snprintf(huge, sizeof huge, "%.6f 0.000000 \r\n", -1e300);
    const std::string huge_line = huge;
    VariablesSample s = new_variables_sample();
    s.head = SampleHead{0, 1, {8, 15, 0}, {3, 14, 1989}};
    struct Case {
        const char* what;
        VariablesHeader header;
        std::vector<double> stored;
        AsciiLayout layout;
        const char* line;
    };
    // Coding is undone on the way out: 1025 with two decimals is 10.25, -5 is -0.05, and 3 with
    // base 100 is 103. With base and decimals both 0 the stored number is the reading itself and
    // is printed with six decimals. Every field is followed by a blank, the last one too, and a
    // layout without fields still gives a line end.
    const Case cases[] = {
        {"the default layout", variables_header(0, 2, 3), {1025, 1031, 1018}, default_ascii_layout(),
         "1 08:15:00 03/14/89 10.25 10.31 10.18 \r\n"},
        {"reading numbers", variables_header(0, 2, 3), {1025, 1031, 1018}, layout_of({1, 0, 0, 0, 1}),
         "1 10.25 2 10.31 3 10.18 \r\n"},
        {"time first, then readings, nothing else", variables_header(0, 2, 1), {-5},
         layout_of({0, 0, 1, 0, 2}), "08:15:00 -0.05 \r\n"},
        {"no base, no decimals: six decimals", variables_header(0, 0, 1), {12.5}, layout_of({0, 0, 0, 0, 1}),
         "12.500000 \r\n"},
        {"base 100, no decimals: whole numbers", variables_header(100, 0, 1), {3}, layout_of({0, 0, 0, 0, 1}),
         "103 \r\n"},
        {"no field at all", variables_header(0, 0, 1), {3}, layout_of({0, 0, 0, 0, 0}), "\r\n"},
        {"a long number", variables_header(0, 0, 2), {-1e300, 2.5e-7}, layout_of({0, 0, 0, 0, 1}),
         huge_line.c_str()},
    };
    for (const Case& c : cases) {
        // s is shared by the rows, so readings of an earlier row remain behind the new ones. After
        // the three readings of the second row, the row with sample size 1 would show 1031 and
        // 1018 if the line went past the header's sample size.
        for (std::size_t j = 0; j < c.stored.size(); ++j) s.values[j] = c.stored[j];
        std::string line;
        append_variables_line(c.layout, c.header, s, line);
        EXPECT_EQ(line, c.line) << c.what;
    }
}

// Checks the order of the fields and the placing of names before their counts. By default the two
// counts come first, then size 50, defectives 4 and total 4.
TEST(ExportLines, Attributes) {
    const AttributesHeader header = attributes_header({"Scratch", "Dent"});
    AttributesSample s = new_attributes_sample(50);
    // The note marks the sample as deleted, yet the line is the same as for any other: the text
    // has no place for the note, and a deleted sample is written as well.
    s.head = SampleHead{NOTE_DELETED_EMPTY, 1, {8, 15, 0}, {3, 14, 1989}};
    s.defectives = 4;
    s.defects[0] = 4;
    s.defects[1] = 3;
    s.defects[2] = 1;
    struct Case {
        AsciiLayout layout;
        const char* line;
    };
    const Case cases[] = {
        {default_ascii_layout(), "1 08:15:00 03/14/89 3 1 50 4 4 \r\n"},
        {layout_of({1}), "1 08:15:00 03/14/89 \"Scratch\" 3 \"Dent\" 1 50 4 4 \r\n"},
        {layout_of({1, 0, 0, 1, 2, 0, 0, 3}), "03/14/89 \"Scratch\" 3 \"Dent\" 1 4 \r\n"},
    };
    for (const Case& c : cases) {
        std::string line;
        append_attributes_line(c.layout, header, s, line);
        EXPECT_EQ(line, c.line);
    }
}

// A sample without a time (hour 25) or a date (month 0) is written with the mark alone, in
// digits, whatever its other parts hold.
TEST(ExportLines, NoTimeAndNoDate) {
    // With no defect types the line has no counts, so the three numbers after the date are the
    // size 5, the defectives 1 and the total 0.
    const AttributesHeader header = attributes_header({});
    // The rows with a day but no month, or with minutes of -1 at hour 25, show that the mark
    // decides alone: printing -1 as a minute would break the two-digit parts that the import
    // relies on.
    const struct {
        const char* what;
        SampleHead head;
        const char* line;
    } cases[] = {
        {"no date, year 0", {0, 1, {8, 15, 0}, {0, 0, 0}}, "1 08:15:00 00/00/00 5 1 0 \r\n"},
        {"no date, a day and a year", {0, 1, {8, 15, 0}, {0, 14, 1989}}, "1 08:15:00 00/00/00 5 1 0 \r\n"},
        {"no time, minutes and seconds -1", {0, 1, {25, -1, -1}, {3, 14, 1989}},
         "1 25:00:00 03/14/89 5 1 0 \r\n"},
        {"no time, no date", {0, 1, {25, 30, 0}, {0, 0, 0}}, "1 25:00:00 00/00/00 5 1 0 \r\n"},
        {"a time and a date as ever", {0, 1, {0, 0, 0}, {12, 31, 2049}}, "1 00:00:00 12/31/49 5 1 0 \r\n"},
    };
    for (const auto& c : cases) {
        AttributesSample s = new_attributes_sample(5);
        s.defectives = 1;
        s.head = c.head;
        std::string line;
        append_attributes_line(default_ascii_layout(), header, s, line);
        EXPECT_EQ(line, c.line) << c.what;
    }
}

// Each sample written by the export and read back by the import is the sample it was, but
// for what the text does not carry: the note, and the parts of a missing time or date (no
// time reads back as 25:00:00, no date as month 0, day 0, year 2000).
TEST(ExchangeRoundTrip, AttributesSamplesComeBackAsTheyWent) {
    const AttributesHeader header = attributes_header({"Scratch", "Dent"});
    // Builds a sample with two defect counts and their sum in place 0, as the total must agree
    // with what the text carries. The sum has to fit 32 bits: 1000000000 + 234567890 does.
    auto sample = [](SampleHead head, int32_t size, int32_t defectives, int32_t a, int32_t b) {
        AttributesSample s{size, defectives, {a + b, a, b}, head};
        return s;
    };
    // back is the sample expected after the round trip. It differs from sample only where the text
    // cannot tell: in the "neither" row the note 12, the minutes 7 and the year 1899 are lost.
    // Nothing checks the counts against the size, so 18 defects in a size of 5 come through.
    const struct {
        const char* what;
        AttributesSample sample, back;
    } cases[] = {
        {"an ordinary sample", sample({0, 1, {8, 15, 0}, {3, 14, 1989}}, 50, 4, 3, 1),
         sample({0, 1, {8, 15, 0}, {3, 14, 1989}}, 50, 4, 3, 1)},
        {"no date", sample({0, 1, {8, 30, 0}, {0, 0, 0}}, 50, 2, 1, 1),
         sample({0, 1, {8, 30, 0}, {0, 0, 2000}}, 50, 2, 1, 1)},
        {"no time", sample({0, 1, {25, -1, -1}, {3, 14, 1989}}, 50, 3, 2, 1),
         sample({0, 1, {25, 0, 0}, {3, 14, 1989}}, 50, 3, 2, 1)},
        {"neither", sample({12, 1, {25, 7, 7}, {0, 31, 1899}}, 48, 0, 0, 0),
         sample({0, 1, {25, 0, 0}, {0, 0, 2000}}, 48, 0, 0, 0)},
        {"the year 1999", sample({0, 1, {23, 59, 59}, {12, 31, 1999}}, 5, 5, 9, 9),
         sample({0, 1, {23, 59, 59}, {12, 31, 1999}}, 5, 5, 9, 9)},
        {"the year 2000", sample({0, 1, {0, 0, 0}, {1, 1, 2000}}, 5, 0, 0, 0),
         sample({0, 1, {0, 0, 0}, {1, 1, 2000}}, 5, 0, 0, 0)},
        {"the year 2049", sample({0, 1, {0, 0, 1}, {2, 29, 2049}}, 5, 0, 0, 0),
         sample({0, 1, {0, 0, 1}, {2, 29, 2049}}, 5, 0, 0, 0)},
        {"large counts", sample({0, 1, {9, 0, 0}, {3, 14, 1989}}, 2000000000, 123456789, 1000000000, 234567890),
         sample({0, 1, {9, 0, 0}, {3, 14, 1989}}, 2000000000, 123456789, 1000000000, 234567890)},
    };
    // Once without and once with the defect names, since names in quotes take another path through
    // the writer and the reader.
    for (const AsciiLayout& layout : {default_ascii_layout(), layout_of({1})}) {
        for (const auto& c : cases) {
            std::string text;
            append_attributes_line(layout, header, c.sample, text);
            // The line stands twice and is followed by Ctrl-Z. The second copy comes back right
            // only if reading the first stops exactly at its last field.
            AsciiText t = ascii_text(text + text + "\x1a");
            for (int copy = 1; copy <= 2; ++copy) {
                ASSERT_TRUE(skip_to_token(t, KIND_ATTRIBUTES)) << c.what;
                AttributesSample back = new_attributes_sample(header.default_size);
                read_attributes_sample(t, layout, header, back);
                back.head.sample_no = 1;  // the import numbers the samples itself
                // The encoded records are compared, which takes in all fields that reach a data
                // file and leaves out any padding of the struct.
                EXPECT_EQ(encode_attributes_sample(back), encode_attributes_sample(c.back))
                    << c.what << ", copy " << copy << ": " << text;
            }
            EXPECT_FALSE(skip_to_token(t, KIND_ATTRIBUTES)) << c.what << ": two samples only";
        }
    }
}

TEST(ExchangeRoundTrip, VariablesSamplesComeBackAsTheyWent) {
    // Two decimals and two readings, one of them negative and below 1: -5 is written as -0.05 and
    // must be read back as -5, sign and leading zeros included.
    const VariablesHeader header = variables_header(0, 2, 2);
    const struct {
        const char* what;
        SampleHead head, back;
    } cases[] = {
        {"a time and a date", {0, 1, {8, 15, 0}, {3, 14, 1989}}, {0, 1, {8, 15, 0}, {3, 14, 1989}}},
        {"no date", {0, 1, {8, 15, 0}, {0, 0, 0}}, {0, 1, {8, 15, 0}, {0, 0, 2000}}},
        {"no time", {0, 1, {25, -1, -1}, {3, 14, 1989}}, {0, 1, {25, 0, 0}, {3, 14, 1989}}},
    };
    for (const auto& c : cases) {
        VariablesSample sample = new_variables_sample();
        sample.head = c.head;
        sample.values[0] = 1025;
        sample.values[1] = -5;
        std::string text;
        append_variables_line(default_ascii_layout(), header, sample, text);
        // The text is doubled here too, so a sample that took one token too many or too few would
        // spoil the second one or change the number of samples.
        const std::vector<VariablesSample> back = read_all(text + text, default_ascii_layout(), header);
        ASSERT_EQ(back.size(), 2u) << c.what << ": " << text;
        for (const VariablesSample& b : back) {
            EXPECT_EQ(std::memcmp(&b.head.time, &c.back.time, sizeof b.head.time), 0) << c.what;
            EXPECT_EQ(std::memcmp(&b.head.date, &c.back.date, sizeof b.head.date), 0) << c.what;
            EXPECT_EQ(b.values[0], 1025) << c.what;
            EXPECT_EQ(b.values[1], -5) << c.what;
        }
    }
}

// --- the layout screen ----------------------------------------------------------------------

Bytes layout_bytes(std::vector<int16_t> items) {
    // The list is filled up with the defaults first, so the result has the full 16 bytes of a
    // layout file however few items are given.
    const AsciiLayoutBytes bytes = encode_ascii_layout(layout_of(items));
    return Bytes(bytes.begin(), bytes.end());
}

// Adds nothing to the common fixture; it gives these tests a group name of their own. The layout
// file they work on is ABC.fmt, after the current file name.
class LayoutScreen : public test::DataFileTest {};

// Drives the screen by typed keys and checks four results together: the return value, the number
// of bells, the caller's layout and the file on disk.
TEST_F(LayoutScreen, EditsChecksAndKeepsTheLayout) {
    struct Case {
        const char* what;
        int kind;
        std::vector<int16_t> file;  // ABC.fmt before, none when empty
        const char* keys;
        // -68 means accepted with F10; -27 means left with ESC.
        int result, bells;
        std::vector<int16_t> layout;  // the caller's layout afterwards
    };
    // An accepted digit moves on to the next field, so "{DOWN}00" clears both the sample number
    // and the time. A refused one rings and stays: with variables, 5 is beyond the last place 4.
    // On a clash F10 rings and goes to the later field, which is why the 0 typed after it lands on
    // the date. In the UP row the bell sounds twice, for the 8 and for the total sharing place 5
    // with the size.
    const Case cases[] = {
        {"F10 keeps the defaults", 1, {}, "{F10}", -68, 0, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"SPACE changes NO to YES", 1, {}, " {F10}", -68, 0, {1, 1, 2, 3, 4, 5, 6, 7}},
        {"a place of 5 rings and is typed again", 1, {}, "{DOWN}50{F10}", -68, 1, {0, 0, 2, 3, 4, 5, 6, 7}},
        {"two at one place: the bell, then the later one", 1, {}, "{DOWN}{DOWN}{DOWN}2{F10}0{F10}", -68, 1,
         {0, 1, 2, 0, 4, 5, 6, 7}},
        {"0 may repeat", 1, {}, "{DOWN}00{F10}", -68, 0, {0, 0, 0, 3, 4, 5, 6, 7}},
        {"UP wraps to the last field; total and size at 5 clash", 2, {}, "{UP}85{F10}7{F10}", -68, 2,
         {0, 1, 2, 3, 4, 5, 6, 7}},
        {"the layout file is offered", 1, {1, 4, 3, 2, 1, 0, 0, 0}, "{F10}", -68, 0, {1, 4, 3, 2, 1, 0, 0, 0}},
        {"a short layout file", 1, {1, 0}, "{F10}", -68, 0, {1, 0, 2, 3, 4, 5, 6, 7}},
        {"ESC drops the changes", 1, {1, 4, 3, 2, 1, 0, 0, 0}, "{DOWN}0{ESC}", -27, 0, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"ESC leaves a place beyond the variables fields", 1, {0, 7, 2, 3, 4, 5, 6, 7}, "{DOWN}{ESC}", -27, 0,
         {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        // A row that ends with F10 leaves a layout file, which would otherwise be offered to the
        // next row in place of the defaults.
        std::filesystem::remove(path("ABC.fmt"));
        Bytes before;
        if (!c.file.empty()) {
            before = layout_bytes(c.file);
            // Two bytes an item: the row {1, 0} becomes a file of 4 bytes, and the items it does
            // not hold come from the defaults.
            before.resize(c.file.size() * 2);
            write_file("ABC.fmt", before);
        }
        test::console().bells = 0;
        test::type(c.keys);
        AsciiLayout layout = default_ascii_layout();
        // The defaults passed in are also what the ESC rows expect back: the layout read from
        // ABC.fmt reaches the caller only when it is accepted.
        EXPECT_EQ(edit_ascii_layout(c.kind, &layout), c.result) << c.what;
        // Keys left over would mean that the screen closed early, for instance because F10 was
        // accepted despite a clash.
        EXPECT_TRUE(test::console().keys.empty()) << c.what;
        EXPECT_EQ(test::console().bells, c.bells) << c.what;
        for (int i = 0; i < ASCII_LAYOUT_ITEMS; ++i) EXPECT_EQ(layout.item[i], c.layout[std::size_t(i)]) << c.what << " item " << i;
        // Accepting leaves a full 16-byte file, even where there was none or a short one. ESC
        // leaves the old file byte for byte and creates none.
        if (c.result == -68) {
            EXPECT_EQ(read_file("ABC.fmt"), layout_bytes(c.layout)) << c.what;
        } else {
            EXPECT_EQ(exists("ABC.fmt"), !c.file.empty()) << c.what;
            if (!c.file.empty()) {
                EXPECT_EQ(read_file("ABC.fmt"), before) << c.what;
            }
        }
    }
}

TEST_F(LayoutScreen, DrawsTheItemsOfTheKind) {
    write_file("ABC.fmt", layout_bytes({1, 4, 3, 2, 1}));
    std::vector<std::string> rows;
    // The window is gone when edit_ascii_layout returns, so the rows are copied while it waits for
    // a key. The check for empty keeps the first picture and ignores later waits.
    test::console().on_wait = [&rows] {
        if (rows.empty())
            for (int r = 4; r <= 13; ++r) rows.push_back(test::screen_row(r).substr(18, 19));
    };
    test::type("{ESC}");
    AsciiLayout layout = default_ascii_layout();
    edit_ascii_layout(KIND_ATTRIBUTES, &layout);
    ASSERT_EQ(rows.size(), 10u);
    // 0xCD is the double horizontal line of the PC character set, so the name is written over the
    // frame and the frame goes on after it.
    EXPECT_EQ(rows[0].substr(4, 8), "ABC\xcd\xcd\xcd\xcd\xcd") << "the name on the top frame";
    const char* items[] = {"Defect Name   YES  ", "Sample Number 4    ", "Time          3    ",
                           "Date          2    ", "Indvl Defects 1    ", "Sample Size   5    ",
                           "Defectives    6    ", "Total Defects 7    "};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(rows[std::size_t(i) + 1], items[i]);
    EXPECT_EQ(rows[9].substr(2, 15), "SPACE TO CHANGE");
    // Looks at one column more on either side than the copied part, columns 17 to 37, so that the
    // borders of the window are covered as well.
    EXPECT_EQ(test::screen_row(5).substr(17, 21), std::string(21, ' ')) << "the screen is put back";
}

// The layout file is replaced whole, and only when the layout differs from it: a failed write
// is shown once and keeps the old file, and the accepted layout still holds for this run.
TEST_F(LayoutScreen, WritesTheLayoutFileOnlyWhenItChanges) {
    struct Case {
        const char* what;
        const char* keys;
        std::vector<std::string> messages;
        std::vector<int16_t> layout;
    };
    // Both rows run with the first write set to fail. The first passes without a message because
    // no write is tried. In the second the blank turns YES into NO, the write fails, and x answers
    // the message.
    const Case cases[] = {
        {"unchanged: nothing written", "{F10}", {}, {1, 4, 3, 2, 1, 0, 0, 0}},
        {"changed: the write fails", " {F10}x", {"Error writting to file."}, {0, 4, 3, 2, 1, 0, 0, 0}},
    };
    const Bytes before = layout_bytes({1, 4, 3, 2, 1, 0, 0, 0});
    for (const Case& c : cases) {
        pc::MachineConfig config;
        config.fail_write = 1;
        start(config);
        write_file("ABC.fmt", before);
        test::type(c.keys);
        AsciiLayout layout = default_ascii_layout();
        // The result is that of F10 even when the write failed, so the caller goes on with the
        // layout just accepted.
        EXPECT_EQ(edit_ascii_layout(KIND_VARIABLES, &layout), -68) << c.what;
        EXPECT_EQ(messages, c.messages) << c.what;
        for (int i = 0; i < ASCII_LAYOUT_ITEMS; ++i) EXPECT_EQ(layout.item[i], c.layout[std::size_t(i)]) << c.what;
        EXPECT_EQ(read_file("ABC.fmt"), before) << c.what;
        // A failed replacement must not leave its temporary file behind.
        EXPECT_FALSE(exists("ABC.$$$")) << c.what;
    }
}

// When there is no memory for the window the screen ends with the same -27 as ESC, so a caller
// needs no case of its own for it. The x answers the message.
TEST_F(LayoutScreen, NoMemoryForTheWindow) {
    pc::MachineConfig config;
    config.fail_alloc = 1;
    start(config);
    test::type("x");
    AsciiLayout layout = default_ascii_layout();
    EXPECT_EQ(edit_ascii_layout(KIND_VARIABLES, &layout), -27);
    EXPECT_EQ(messages, std::vector<std::string>{"Insufficient memory."});
    EXPECT_FALSE(exists("ABC.fmt"));
}

// --- the export --------------------------------------------------------------------------------

Bytes text_bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A variables file with base 0, decimals 2 and three readings a sample: sample 2 is deleted.
Bytes variables_file() {
    VariablesHeader v = variables_header(0, 2, 3);
    // The header counts readings, not samples: two samples of three make 6.
    v.reading_count = 6;
    Bytes bytes;
    test::append(bytes, encode_spc_file_header(new_spc_file_header(KIND_VARIABLES)));
    test::append(bytes, encode_variables_header(v));
    Bytes r1 = test::variables_record({0, 1, {8, 15, 0}, {3, 14, 1989}}, {1025, 1031, 1018}, 2);
    // The deleted sample keeps its readings in the record, and the export is expected to write
    // them: 10.00, -0.05 and 0.00.
    Bytes r2 = test::variables_record({NOTE_DELETED_EMPTY, 2, {8, 30, 0}, {3, 14, 1989}}, {1000, -5, 0}, 2);
    bytes.insert(bytes.end(), r1.begin(), r1.end());
    bytes.insert(bytes.end(), r2.begin(), r2.end());
    return bytes;
}

Bytes attributes_file() {
    AttributesHeader a = attributes_header({"Scratch", "Dent"});
    // Here the header counts samples, unlike the variables header, which counts readings.
    a.group_count = 2;
    Bytes bytes;
    test::append(bytes, encode_spc_file_header(new_spc_file_header(KIND_ATTRIBUTES)));
    test::append(bytes, encode_attributes_header(a));
    AttributesSample s{50, 4, {4, 3, 1}, {0, 1, {8, 15, 0}, {3, 14, 1989}}};
    test::append(bytes, encode_attributes_sample(s));
    // The second sample has a note, no time (hour 25) and a year after 1999, so one file covers
    // the special forms of the line: 25:00:00 and 12/31/01.
    s = AttributesSample{48, 0, {12, 2, 10}, {5, 2, {25, 0, 0}, {12, 31, 2001}}};
    test::append(bytes, encode_attributes_sample(s));
    return bytes;
}

class Export : public test::DataFileTest {
protected:
    void SetUp() override {
        test::DataFileTest::SetUp();
        // The current name differs from the one the tests type, so an export that ignored the
        // typed name would not find ABC.spc, and the name in force afterwards proves that the
        // typed one was taken.
        std::strcpy(g_settings.file_name, "OTHER");
    }
};

// Runs the whole handler: the name prompt, the layout screen, then the text. The data file must
// come out unchanged, and the layout is kept under the same name.
TEST_F(Export, WritesEverySampleInTheLayout) {
    struct Case {
        const char* what;
        Bytes data;
        const char* keys;
        std::string text;
        std::vector<int16_t> layout;
    };
    // In the second row the blank turns on the reading numbers and 3102 gives places to the sample
    // number, time, date and readings in turn: time first, then the numbered readings, then the
    // sample number, and no date. In the last row 0012003 does the same for the seven places of
    // attributes and leaves the date, the named counts and the total.
    const Case cases[] = {
        {"variables, the default layout", variables_file(), "abc{ENTER}{F10}",
         "1 08:15:00 03/14/89 10.25 10.31 10.18 \r\n2 08:30:00 03/14/89 10.00 -0.05 0.00 \r\n\x1a",
         {0, 1, 2, 3, 4, 5, 6, 7}},
        {"variables: numbers, time, readings, sample number", variables_file(), "abc{ENTER} {DOWN}3102{F10}",
         "08:15:00 1 10.25 2 10.31 3 10.18 1 \r\n08:30:00 1 10.00 2 -0.05 3 0.00 2 \r\n\x1a",
         {1, 3, 1, 0, 2, 5, 6, 7}},
        {"attributes, the default layout", attributes_file(), "abc{ENTER}{F10}",
         "1 08:15:00 03/14/89 3 1 50 4 4 \r\n2 25:00:00 12/31/01 2 10 48 0 12 \r\n\x1a",
         {0, 1, 2, 3, 4, 5, 6, 7}},
        {"attributes: names, date, counts, total", attributes_file(), "abc{ENTER} {DOWN}0012003{F10}",
         "03/14/89 \"Scratch\" 3 \"Dent\" 1 4 \r\n12/31/01 \"Scratch\" 2 \"Dent\" 10 12 \r\n\x1a",
         {1, 0, 0, 1, 2, 0, 0, 3}},
    };
    for (const Case& c : cases) {
        // Without this the layout accepted in the row before would be offered, and the rows that
        // press F10 at once would not get the defaults.
        std::filesystem::remove(path("ABC.fmt"));
        write_file("ABC.spc", c.data);
        // An older text is there each time, so the check below also shows that it is replaced and
        // not added to.
        write_file("ABC.dat", text_bytes("an older text"));
        messages.clear();
        test::type(c.keys);
        EXPECT_EQ(export_ascii(), 1);
        EXPECT_TRUE(messages.empty()) << c.what;
        EXPECT_TRUE(test::console().keys.empty()) << c.what;
        const Bytes text = read_file("ABC.dat");
        EXPECT_EQ(std::string(text.begin(), text.end()), c.text) << c.what;
        EXPECT_EQ(read_file("ABC.fmt"), layout_bytes(c.layout)) << c.what;
        EXPECT_EQ(read_file("ABC.spc"), c.data) << c.what;
        EXPECT_STREQ(g_settings.file_name, "ABC");
    }
}

// ESC on the layout, a file it refuses or a sample it cannot read: NAME.dat stays as it was.
TEST_F(Export, KeepsAnExistingTextWhenItWritesNothing) {
    struct Case {
        const char* what;
        Bytes data;
        const char* keys;
        std::vector<std::string> messages;
    };
    // The common header takes 482 bytes and the kind header follows. Byte 0x27 of that is the low
    // byte of the sample size, so clearing it turns 3 into 0.
    Bytes size_0 = variables_file();
    size_0[482 + 0x27] = 0;
    Bytes missing_sample = variables_file();
    // One byte missing from the last record is enough for the file to be refused.
    missing_sample.resize(missing_sample.size() - 1);
    Bytes missing_group = attributes_file();
    missing_group.resize(missing_group.size() - 1);
    Bytes pareto;
    test::append(pareto, encode_spc_file_header(new_spc_file_header(KIND_PARETO)));
    test::append(pareto, encode_pareto_block(new_pareto_block()));
    // The last x of a row answers the message. These rows have no key for the layout screen, so
    // they also show that the file is refused before it opens: the screen would leave keys waiting
    // or write no message.
    const Case cases[] = {
        {"ESC on the layout", variables_file(), "abc{ENTER}{DOWN}0{ESC}", {}},
        {"a Pareto file", pareto, "abc{ENTER}x", {"Wrong type of SPC File."}},
        {"sample size 0", size_0, "abc{ENTER}x", {"SPC file read error."}},
        // Shorter than its count: refused before the layout.
        {"a variables sample cut short", missing_sample, "abc{ENTER}x", {"SPC file read error."}},
        {"an attributes sample cut short", missing_group, "abc{ENTER}x", {"SPC file read error."}},
    };
    // A text that the export could not have written, as an instrument might leave under the same
    // name; losing it would lose readings.
    const Bytes instrument_file = text_bytes("1 2 3\r\n\x1a");
    for (const Case& c : cases) {
        write_file("ABC.spc", c.data);
        write_file("ABC.dat", instrument_file);
        messages.clear();
        test::type(c.keys);
        export_ascii();
        EXPECT_EQ(messages, c.messages) << c.what;
        EXPECT_TRUE(test::console().keys.empty()) << c.what;
        EXPECT_EQ(read_file("ABC.dat"), instrument_file) << c.what;
        EXPECT_EQ(read_file("ABC.spc"), c.data) << c.what;
    }
    // Now with no text and no layout file to begin with: ESC must create neither.
    std::filesystem::remove(path("ABC.dat"));
    std::filesystem::remove(path("ABC.fmt"));
    test::type("abc{ENTER}{ESC}");
    export_ascii();
    EXPECT_FALSE(exists("ABC.dat")) << "ESC creates no text file";
    EXPECT_FALSE(exists("ABC.fmt")) << "nor a layout file";

    messages.clear();
    test::type("xyz{ENTER}x");
    export_ascii();
    EXPECT_EQ(messages, std::vector<std::string>{"Can't open SPC File."});
    EXPECT_FALSE(exists("XYZ.dat"));
}

// --- the import ----------------------------------------------------------------------------------

struct OpenFile {
    // Opens for reading and writing, as the import adds records and updates the header in the same
    // file. file is null when the open fails.
    explicit OpenFile(const std::string& name) : file(pc::dos_open(name, pc::OpenMode::read_write)) {}
    // Closing at the end of the scope is why the tests put the import in a block of its own: the
    // bytes on disk are read back after the file is closed.
    ~OpenFile() {
        if (file) pc::dos_close(file);
    }
    pc::DosFile* file;
};

// The low byte comes first, and the cast restores the sign: F8 FF is 0xFFF8, which becomes -8.
int16_t le16(const Bytes& bytes, std::size_t at) { return int16_t(bytes[at] | bytes[at + 1] << 8); }

class Import : public test::DataFileTest {
protected:
    // The import's own help line at the wait for the last key, without its trailing blanks;
    // empty when the last key was taken by something else.
    std::string added_line() const {
        // Only the last wait is looked at, so a message shown after the import's own line makes
        // this empty.
        if (last_wait_row24.find("added.") == std::string::npos) return "";
        return last_wait_row24.substr(0, last_wait_row24.find_last_not_of(' ') + 1);
    }
    // A data file of `samples` records of sample size 5, base 74, decimals 3 (26 bytes each).
    VariablesHeader make_piston_file(int samples) {
        VariablesHeader v = variables_header(74, 3, 5);
        // Five readings a sample; the import divides by the sample size to know where the next
        // record goes and which number it gets.
        v.reading_count = uint16_t(samples * 5);
        v.nominal = 74.0;
        v.lower_spec = 73.9;
        v.upper_spec = 74.1;
        Bytes bytes;
        test::append(bytes, encode_spc_file_header(new_spc_file_header(KIND_VARIABLES)));
        test::append(bytes, encode_variables_header(v));
        for (int k = 1; k <= samples; ++k) {
            // The last reading is the sample's own number, so the records differ and one written
            // to the wrong place would be noticed.
            Bytes r = test::variables_record(test::head(0, int16_t(k)), {1, 2, 3, 4, double(k)}, 2);
            bytes.insert(bytes.end(), r.begin(), r.end());
        }
        write_file("ABC.spc", bytes);
        return v;
    }
    void copy_piston_text(const std::string& name) {
        std::filesystem::copy_file(DATA_DIR + "PISTON.dat", path(name),
                                   std::filesystem::copy_options::overwrite_existing);
    }
};

// The full path of the piston data: text, token reader, record on disk. The header in memory is
// updated along with the file, and the caller goes on with it.
TEST_F(Import, EveryPistonRingReadingReachesTheFile) {
    VariablesHeader header = make_piston_file(0);
    copy_piston_text("PISTON.dat");
    // The name of the text file, F10 for its layout as offered, and x for the closing line that
    // waits for a key.
    test::type("piston{ENTER}{F10}x");
    {
        OpenFile data("D:\\ABC.spc");
        import_variables_ascii(data.file, header);
    }
    EXPECT_EQ(added_line(), "                        40 samples added.  Press any key.");
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(test::console().keys.empty());
    EXPECT_STREQ(g_settings.file_name, "ABC") << "the data file's name is put back";
    EXPECT_EQ(header.reading_count, 200);
    const Bytes after = read_file("ABC.spc");
    // 482 bytes of common header and 113 of variables header make 595. A record has 16 bytes of
    // note, number, time and date and then 2 bytes for each of the five readings, 26 in all.
    ASSERT_EQ(after.size(), 595u + 40 * 26);
    const std::vector<int> expected = piston_thousandths();
    for (int k = 0; k < 40; ++k) {
        const std::size_t at = 595 + std::size_t(k) * 26;
        EXPECT_EQ(le16(after, at), 0) << "note";
        EXPECT_EQ(le16(after, at + 2), k + 1) << "sample number";
        // Four samples an hour from 08:00: record 5 has k / 4 = 1 and k % 4 = 1, which is 09:15.
        EXPECT_EQ(le16(after, at + 4), 8 + (k / 4)) << "hour";
        EXPECT_EQ(le16(after, at + 6), (k % 4) * 15) << "minute";
        EXPECT_EQ(le16(after, at + 14), 1989) << "year";
        for (int j = 0; j < 5; ++j)
            EXPECT_EQ(le16(after, at + 16 + 2 * std::size_t(j)), expected[std::size_t(k * 5 + j)]) << k + 1;
    }
    EXPECT_EQ(read_file("PISTON.fmt"), layout_bytes({0, 1, 2, 3, 4, 5, 6, 7})) << "the text file's layout";
}

TEST_F(Import, AppendsAfterTheLastSampleAndNumbersOn) {
    VariablesHeader header = make_piston_file(10);
    const Bytes before = read_file("ABC.spc");
    // The digits typed below take the time and date out, so a sample is a number and five
    // readings. The first is ordinary. In the second, 1 to 4 lie far below the base. The third has
    // only its number before Ctrl-Z ends the text.
    write_file("IN.dat", text_bytes("7 74.001 74.002 74.003 74.004 74.005\r\n8 73.999 1 2 3 4\r\n9\x1a"));
    test::type("in{ENTER}{DOWN}{DOWN}00{F10}x");
    {
        OpenFile data("D:\\ABC.spc");
        import_variables_ascii(data.file, header);
    }
    EXPECT_EQ(added_line(), "                        3 samples added.  Press any key.");
    EXPECT_EQ(header.reading_count, 65);
    const Bytes after = read_file("ABC.spc");
    ASSERT_EQ(after.size(), 595u + 13 * 26);
    // Compared from the first record on, since the header before it changes with the reading
    // count.
    EXPECT_TRUE(std::equal(before.begin() + 595, before.end(), after.begin() + 595)) << "samples 1 to 10 untouched";
    // A reading must fit 16 bits in the file. 1 is stored as (1 - 74) * 1000 = -73000, and a
    // missing one as -74000; both are held at -32767.
    const int readings[3][5] = {{1, 2, 3, 4, 5}, {-1, -32767, -32767, -32767, -32767}, {-32767, -32767, -32767, -32767, -32767}};
    for (int k = 0; k < 3; ++k) {
        const std::size_t at = 595 + std::size_t(10 + k) * 26;
        EXPECT_EQ(le16(after, at + 2), 11 + k) << "numbered on, whatever the text says";
        EXPECT_EQ(le16(after, at + 4), 0) << "no time in the layout: 00:00:00";
        EXPECT_EQ(le16(after, at + 10), 1) << "no date in the layout: 1/1/1986";
        EXPECT_EQ(le16(after, at + 14), 1986);
        for (int j = 0; j < 5; ++j) EXPECT_EQ(le16(after, at + 16 + 2 * std::size_t(j)), readings[k][j]) << k << j;
    }
}

// The text names its first defect "Hole" where the file has "Scratch". The count still goes to the
// first defect: names are passed over, and the order decides.
TEST_F(Import, AttributesCountsGoToTheFilesDefects) {
    AttributesHeader header = attributes_header({"Scratch", "Dent"});
    Bytes bytes;
    test::append(bytes, encode_spc_file_header(new_spc_file_header(KIND_ATTRIBUTES)));
    test::append(bytes, encode_attributes_header(header));
    write_file("ABC.spc", bytes);
    write_file("ABC.dat", text_bytes("1 08:15:00 03/14/89 \"Hole\" 3 \"Dent\" 1 50 4 4 \r\n"
                                     "2 08:30:00 03/14/89 \"Hole\" 0 \"Dent\" 2 51 2 2 \r\n\x1a"));
    // ENTER takes the name offered, which is that of the data file, and the blank tells the layout
    // that names stand before the counts.
    test::type("{ENTER} {F10}x");
    {
        OpenFile data("D:\\ABC.spc");
        import_attributes_ascii(data.file, header);
    }
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(header.group_count, 2);
    const Bytes after = read_file("ABC.spc");
    ASSERT_EQ(after.size(), 981u + 2 * 68);
    AttributesSampleBytes record;
    // Copies the second record, which runs to the end of the file. The size check before it
    // matters: it makes sure that exactly one record of 68 bytes is copied.
    std::copy(after.begin() + 981 + 68, after.end(), record.begin());
    const AttributesSample s = decode_attributes_sample(record);
    EXPECT_EQ(s.size, 51);
    EXPECT_EQ(s.defectives, 2);
    EXPECT_EQ(s.defects[0], 2);
    EXPECT_EQ(s.defects[1], 0);
    EXPECT_EQ(s.defects[2], 2);
    EXPECT_EQ(s.head.sample_no, 2);
    EXPECT_EQ(s.head.time.minute, 30);
}

TEST_F(Import, StopsAtTheLargestFile) {
    struct Case {
        const char* what;
        int samples;
        const char* text;
        int added;
        std::vector<std::string> messages;
    };
    // A file holds at most MAX_SAMPLES - 1 samples. From MAX_SAMPLES - 3 two of five fit; the
    // other three are dropped with the message. The message also comes when the last free place is
    // used with nothing left over, but not when a full file meets a text without samples.
    const Case cases[] = {
        {"two of five fit", MAX_SAMPLES - 3, "1 2 3 4 5", 2, {"Maximum file size reached."}},
        {"the last one fits", MAX_SAMPLES - 2, "1", 1, {"Maximum file size reached."}},
        {"a full file takes none", MAX_SAMPLES - 1, "1 2", 0, {"Maximum file size reached."}},
        {"a file fuller than that takes none", MAX_SAMPLES, "1", 0, {"Maximum file size reached."}},
        {"a full file and no text", MAX_SAMPLES - 1, " \r\n", 0, {}},
    };
    for (const Case& c : cases) {
        VariablesHeader header = variables_header(0, 0, 1);
        // With sample size 1 the reading count equals the number of samples. The records
        // themselves are not put into the file: the header alone tells the import how full it is.
        header.reading_count = uint16_t(c.samples);
        Bytes bytes;
        test::append(bytes, encode_spc_file_header(new_spc_file_header(KIND_VARIABLES)));
        test::append(bytes, encode_variables_header(header));
        write_file("ABC.spc", bytes);
        write_file("ABC.dat", text_bytes(c.text));
        messages.clear();
        // The sample number, time and date go to 0, so each token of the text is a sample of its
        // own.
        test::type("{ENTER}{DOWN}000{F10}");
        // One key for the message if there is one, and one below for the closing line. Since no
        // key may be left at the end, a message too many or too few is noticed.
        if (!c.messages.empty()) test::type("x");
        test::type("x");
        {
            OpenFile data("D:\\ABC.spc");
            import_variables_ascii(data.file, header);
        }
        EXPECT_EQ(messages, c.messages) << c.what;
        EXPECT_EQ(header.reading_count, c.samples + c.added) << c.what;
        EXPECT_EQ(added_line(), "                        " + std::to_string(c.added) + " sample" +
                                 (c.added == 1 ? "" : "s") + " added.  Press any key.")
            << c.what;
        EXPECT_TRUE(test::console().keys.empty()) << c.what;
    }
}

// In none of these cases may the data file or its header change, and the name of the data file
// must be back in force afterwards, also when the import gives up early.
TEST_F(Import, NothingToRead) {
    struct Case {
        const char* what;
        const char* text;  // nullptr: no text file
        const char* keys;
        std::vector<std::string> messages;
        const char* help_line;  // the last one shown
    };
    const std::string none = "                        0 samples added.  Press any key.";
    // The text after Ctrl-Z is split off as a literal of its own, because "\x1a12" would be read
    // as one long hexadecimal escape. In the last row four zeros take every field out of the
    // layout; the import then has to stop by itself, as no token would ever be used up.
    const Case cases[] = {
        {"no text file", nullptr, "in{ENTER}x", {"Can't open ASCII (.dat) file"}, ""},
        {"an empty text file", "", "in{ENTER}{F10}x", {}, none.c_str()},
        {"separators and Ctrl-Z only", " ,;\r\n\x1a" "12", "in{ENTER}{F10}x", {}, none.c_str()},
        {"ESC on the layout", "1 2 3", "in{ENTER}{ESC}", {}, ""},
        {"a layout that reads nothing", "1 2 3", "in{ENTER}{DOWN}0000{F10}x", {}, none.c_str()},
    };
    for (const Case& c : cases) {
        VariablesHeader header = make_piston_file(2);
        std::filesystem::remove(path("IN.dat"));
        if (c.text) write_file("IN.dat", text_bytes(c.text));
        messages.clear();
        test::type(c.keys);
        {
            OpenFile data("D:\\ABC.spc");
            import_variables_ascii(data.file, header);
        }
        EXPECT_EQ(messages, c.messages) << c.what;
        EXPECT_EQ(added_line(), c.help_line) << c.what;
        EXPECT_EQ(header.reading_count, 10) << c.what;
        EXPECT_EQ(read_file("ABC.spc").size(), 595u + 2 * 26) << c.what;
        EXPECT_STREQ(g_settings.file_name, "ABC") << c.what;
        EXPECT_TRUE(test::console().keys.empty()) << c.what;
    }
}

// Every write, flush, close and rename of an import through the data file job failing in turn,
// into a file of 10 samples and into a new one: the file always holds its first samples
// unchanged and then only whole imported ones, as many as its kind header counts, or, when
// the new file could not be saved, no file at all; a shortfall is shown once.
TEST_F(Import, AFailedWriteLeavesTheSamplesBeforeIt) {
    // 300 samples: written in three runs.
    constexpr int IMPORTED = 300;
    // k % 90 + 10 has two digits for every k, so the first reading runs from 74.010 to 74.099 and
    // neighbouring samples differ. That lets the comparison below notice a record that is missing
    // or out of place.
    std::string lines;
    for (int k = 1; k <= IMPORTED; ++k)
        lines += std::to_string(k) + " 74.0" + std::to_string(k % 90 + 10) + " 74.001 73.999 74 74.5\r\n";
    const Bytes text = text_bytes(lines + "\x1a");
    // The keys go through the menu of import_ascii: the kind, the data file, then the text and its
    // layout. The x keys at the end answer whatever messages appear, which differs with the write
    // that fails.
    const char* const EXISTING_FILE = "vabc{ENTER}{F10}yin{ENTER}{DOWN}{DOWN}00{F10}xxxx";
    // For a new file the header is typed in as well, with base 74, three decimals and the same
    // limits as make_piston_file.
    const char* const NEW_FILE = "vabc{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}74{ENTER}73.9{ENTER}"
                                 "74.1{ENTER}mm{ENTER}74{ENTER}3{ENTER}{PGDN}yin{ENTER}{DOWN}{DOWN}00{F10}xxxx";
    for (int before : {10, 0}) {
        // Sets up the machine and the files afresh, so the number of the failing write counts from
        // the start of each run; 0 lets all writes succeed. Keys not used are cleared, or they
        // would go to the next run.
        auto run = [&](long fail_write) {
            pc::MachineConfig config;
            config.fail_write = fail_write;
            start(config);
            std::filesystem::remove(path("ABC.spc"));
            if (before) make_piston_file(before);
            write_file("IN.dat", text);
            test::type(before ? EXISTING_FILE : NEW_FILE);
            EXPECT_EQ(import_ascii(), 1);
            test::console().keys.clear();
        };
        // The run without a failure gives the bytes against which all the others are measured.
        run(0);
        const Bytes complete = read_file("ABC.spc");
        ASSERT_EQ(complete.size(), 595u + std::size_t(before + IMPORTED) * 26);
        ASSERT_TRUE(messages.empty());
        int shortfalls = 0;
        for (long n = 1; n <= 24; ++n) {
            run(n);
            const std::string at = std::to_string(before) + " samples before, write " + std::to_string(n);
            EXPECT_FALSE(exists("ABC.$$$")) << at;
            if (!before && !exists("ABC.spc")) {  // the save of the new file failed
                EXPECT_EQ(messages.size(), 1u) << at;
                continue;
            }
            const Bytes after = read_file("ABC.spc");
            ASSERT_GE(after.size(), 595u + std::size_t(before) * 26) << at;
            const long count_at = 482 + 0x2D;
            // The count is read from the bytes on disk, not from memory, because the file as it
            // was left is what the next program start will see. Divided by the sample size of 5 it
            // gives the samples.
            const int samples = uint16_t(after[std::size_t(count_at)] | after[std::size_t(count_at) + 1] << 8) / 5;
            EXPECT_GE(samples, before) << at;
            EXPECT_LE(samples, before + IMPORTED) << at;
            EXPECT_LE(messages.size(), 1u) << at;
            if (samples < before + IMPORTED) {
                ++shortfalls;
                EXPECT_EQ(messages.size(), 1u) << at << ": the shortfall is shown";
            }
            const std::size_t end = 595 + std::size_t(samples) * 26;
            // The file may be longer than its count tells: records written before the header could
            // be updated are not counted and do no harm. It must not be shorter.
            ASSERT_GE(after.size(), end) << at;
            if (before) {
                // The common header is compared only where the file existed before; a new file
                // gets its own in each run.
                EXPECT_TRUE(std::equal(after.begin(), after.begin() + 482, complete.begin())) << at;
            }
            // The two bytes of the count are left out here and below, as they rightly differ when
            // the import fell short.
            EXPECT_TRUE(std::equal(after.begin() + 482, after.begin() + count_at, complete.begin() + 482)) << at;
            EXPECT_TRUE(std::equal(after.begin() + count_at + 2, after.begin() + long(end),
                                   complete.begin() + count_at + 2))
                << at << ": the counted samples are those of the complete import";
            EXPECT_FALSE(exists("IN.$$$")) << at;
        }
        // Shows that the failures really struck at different points. With fewer, the loop could
        // pass without having tested the writes of the records and of the count.
        EXPECT_GE(shortfalls, 4) << "three runs of records and the header after them";
    }
}

}  // namespace
