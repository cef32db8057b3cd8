// The variables entry grid driven by keys over a data file: the widths and formats of its
// columns, the file's bytes the moment a sample is committed, the sample limit, refused
// readings and keys, single readings with their moving window, the automatic time stamp, and
// failures of the file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data_file_fixture.h"
#include "datafile/sample_io.h"
#include "entry/entry_grid.h"
#include "entry/variables_entry.h"
#include "pc/dos.h"
#include "ui/globals.h"

namespace {

using test::Bytes;

// Drives the variables entry grid with scripted keys and compares the data file's bytes, the
// messages and the screen with what those keys should produce. A header from spec goes through
// data_file into ABC.spc; run then opens that file, queues the keys, calls enter_variables_data
// and closes the file, after which the tests read it back. The header's reading count and the
// number of records must agree at the start, so both are built from the same sample count. Hooks
// on the console's wait have to be set before run, as they take their snapshots during the call.
VariablesHeader spec(int16_t base, int16_t decimals, int16_t n, long samples, int16_t moving = 0) {
    VariablesHeader v = new_variables_header();
    v.base = base;
    v.decimals = decimals;
    v.sample_size = n;
    v.moving_size = moving;
    v.nominal = 5.0;
    v.lower_spec = 1.0;
    v.upper_spec = 9.0;
    v.reading_count = uint16_t(samples * n);
    return v;
}

// A file of `samples` records, sample k holding the readings k, k + 1, ...
Bytes data_file(const VariablesHeader& v, long samples) {
    Bytes bytes;
    test::append(bytes, encode_spc_file_header(new_spc_file_header(KIND_VARIABLES)));
    test::append(bytes, encode_variables_header(v));
    // The remainder keeps readings small however many samples there are: sample 8 starts at 8,
    // sample 9 at 0 and sample 10 at 1. The test with 6553 samples relies on this to stay inside
    // its reading slots.
    for (long k = 1; k <= samples; ++k) {
        std::vector<double> values;
        for (int j = 0; j < v.sample_size; ++j) values.push_back(double(k % 9 + j));
        Bytes r = test::variables_record(test::head(0, int16_t(k)), values, reading_width(v));
        bytes.insert(bytes.end(), r.begin(), r.end());
    }
    return bytes;
}

class VariablesEntry : public test::DataFileTest {
protected:
    // Runs the grid over ABC.spc with the keys (after "n" to the negatives question).
    int run(VariablesHeader& v, const std::string& keys, const char* negatives = "n") {
        pc::DosFile* file = pc::dos_open("D:\\ABC.spc", pc::OpenMode::read_write);
        EXPECT_NE(file, nullptr);
        const SpcFileHeader header = new_spc_file_header(KIND_VARIABLES);
        // Both strings are queued before the call because the grid reads its keys until it ends.
        // The answer to the negatives question must come first.
        test::type(negatives);
        test::type(keys);
        const int result = enter_variables_data(file, header, v);
        pc::dos_close(file);
        // A key left over means that the grid ended sooner than the script expected, which the
        // result alone would not show.
        EXPECT_TRUE(test::console().keys.empty()) << "keys left: " << test::console().keys.size();
        return result;
    }
    VariablesHeader stored_header() {
        const Bytes bytes = read_file("ABC.spc");
        VariablesHeaderBytes raw;
        // The variables header takes bytes 482 to 594, 113 bytes straight after the file header;
        // records begin at 595.
        std::copy(bytes.begin() + 482, bytes.begin() + 595, raw.begin());
        return decode_variables_header(raw);
    }
};

TEST(GridColumns, WidthsOfColumnsAndFields) {
    struct Case {
        int16_t base, decimals;
        int column_width, per_page, field_without, field_with;
    };
    const Case cases[] = {
        {0, 0, 12, 6, 9, 9},  {0, 2, 9, 8, 2, 3},    {100, 0, 9, 8, 8, 8},
        {0, 4, 9, 8, 4, 5},   {0, 8, 9, 8, 8, 8},    {0, 9, 12, 6, 9, 10},
    };
    for (const Case& c : cases) {
        const VariablesHeader v = spec(c.base, c.decimals, 5, 0);
        EXPECT_EQ(variables_column_width(v), c.column_width) << c.base << " " << c.decimals;
        EXPECT_EQ(grid_samples_per_page(variables_column_width(v)), c.per_page);
        EXPECT_EQ(reading_field_width(v, false), c.field_without) << c.decimals;
        EXPECT_EQ(reading_field_width(v, true), c.field_with) << c.decimals;
    }
}

TEST(GridColumns, MeanAndRangeFormats) {
    struct Case {
        int16_t base, decimals;
        bool negatives;
        double mean, range;
        const char* mean_text;
        const char* range_text;
    };
    const Case cases[] = {
        {0, 0, false, 12.3456789, 0.5, "12.345679", " 0.500000"},
        {0, 2, false, 7.3333, 9, " 7.3", " 9"},
        {0, 2, true, -3.3333, 19, " -3.3", "19"},
        {100, 0, false, 17.25, 4, "    17.2", "       4"},
    };
    for (const Case& c : cases) {
        const VariablesHeader v = spec(c.base, c.decimals, 3, 0);
        char text[40];
        format_grid_mean(v, c.negatives, c.mean, text, sizeof text);
        EXPECT_STREQ(text, c.mean_text) << c.decimals;
        format_grid_range(v, c.range, text, sizeof text);
        EXPECT_STREQ(text, c.range_text) << c.decimals;
    }
}

// Every number of a column right-aligned in its field, the field never wider than the
// column's cells (8 in a column of 9, 11 in one of 12); a number wider than the cells loses
// decimals so that its digits are seen.
TEST(GridColumns, EveryNumberShowsItsDigitsInItsCells) {
    struct Case {
        int16_t base, decimals;
        bool negatives;
        double reading, mean, range;
        const char* reading_text;
        const char* mean_text;
        const char* range_text;
    };
    const Case cases[] = {
        // A base without decimals: the fields of 9 become the 8 cells.
        {100, 0, false, 5, 17.26, 4, "       5", "    17.3", "       4"},
        {100, 0, true, -5, -2.54, 12, "      -5", "    -2.5", "      12"},
        {100, 0, false, 12345678, 12345677.5, 9, "12345678", "12345678", "       9"},
        // Reals in 11 cells: 6 decimals in 9 characters, fewer when the number is wider.
        {0, 0, false, 12.345678, 1.5, 0.5, "12.345678", " 1.500000", " 0.500000"},
        {0, 0, true, 12345.6, -123456.7, 99999.5, "12345.60000", "-123456.700", "99999.50000"},
        // Fields narrower than the cells stay as they are.
        {0, 2, false, 5, 7.3333, 9, " 5", " 7.3", " 9"},
        {0, 2, true, -12, -3.3333, 19, "-12", " -3.3", "19"},
        {0, 5, false, 0, 0, 0, "    0", "    0.0", "    0"},
        // Means of 9 characters and more in 8 cells: 1 decimal while it fits, else none.
        {0, 7, false, 9999999, 9999998.4, 9999999, "9999999", " 9999998", "9999999"},
        {0, 7, true, -9999999, -1234.56, 12345678, "-9999999", " -1234.6", "12345678"},
        {0, 8, true, -9999999, 12345678.44, 3, "-9999999", "12345678", "       3"},
        // Decimals 9: columns of 12, 11 cells.
        {0, 9, true, -999999999, 123456789.4, 5, "-999999999", "123456789.4", "        5"},
    };
    for (const Case& c : cases) {
        const VariablesHeader v = spec(c.base, c.decimals, 3, 0);
        char text[40];
        format_grid_reading(v, c.negatives, c.reading, text, sizeof text);
        EXPECT_STREQ(text, c.reading_text) << c.base << " " << c.decimals << " " << c.negatives;
        format_grid_mean(v, c.negatives, c.mean, text, sizeof text);
        EXPECT_STREQ(text, c.mean_text) << c.base << " " << c.decimals << " " << c.negatives;
        format_grid_range(v, c.range, text, sizeof text);
        EXPECT_STREQ(text, c.range_text) << c.base << " " << c.decimals << " " << c.negatives;
    }
}

// Whatever the file, the widest reading the field takes (all nines, or a sign and nines) and
// a mean of such readings fit the cells of the column with every digit of the number.
TEST(GridColumns, TheWidestTypedReadingFitsItsColumn) {
    for (int16_t base : {0, 100})
        for (int16_t decimals = 0; decimals <= 9; ++decimals)
            for (bool negatives : {false, true}) {
                const VariablesHeader v = spec(base, decimals, 3, 0);
                const int cells = variables_column_width(v) - 1;
                const int field = reading_field_width(v, negatives);
                const std::string what = std::to_string(base) + " " + std::to_string(decimals) +
                                         (negatives ? " with negatives" : "");
                EXPECT_LE(field, cells) << what;
                const std::string nines(std::size_t(field), '9');
                const std::string widest[] = {nines, negatives ? "-" + nines.substr(1) : nines};
                for (const std::string& typed : widest) {
                    char text[40];
                    const double reading = std::stod(typed);
                    format_grid_reading(v, negatives, reading, text, sizeof text);
                    std::string shown = text;
                    EXPECT_LE(shown.size(), std::size_t(cells)) << what << " " << typed;
                    EXPECT_EQ(shown.substr(shown.find_first_not_of(' '), typed.size()), typed) << what;
                    format_grid_mean(v, negatives, reading - 0.25, text, sizeof text);
                    shown = text;
                    EXPECT_LE(shown.size(), std::size_t(cells)) << what << " mean of " << typed;
                    const std::string digits = typed.substr(0, typed.size() - 1);
                    EXPECT_EQ(shown.substr(shown.find_first_not_of(' '), digits.size()), digits)
                        << what << " mean " << shown;
                }
            }
}

TEST(GridColumns, ReadingsMustFitTheirSlot) {
    EXPECT_TRUE(reading_fits(spec(0, 4, 5, 0), 32767));
    EXPECT_TRUE(reading_fits(spec(0, 4, 5, 0), -32767));
    EXPECT_FALSE(reading_fits(spec(0, 4, 5, 0), 32768));
    EXPECT_FALSE(reading_fits(spec(0, 4, 5, 0), 99999));
    // The lowest value accepted in a two-byte slot is -32767, so -32768 is refused although an
    // int16 could hold it. The next two lines show that other codings take much larger readings.
    EXPECT_FALSE(reading_fits(spec(0, 1, 5, 0), -32768));
    EXPECT_TRUE(reading_fits(spec(0, 5, 5, 0), 99999));
    EXPECT_TRUE(reading_fits(spec(10, 0, 5, 0), -999999999));
}

TEST(AutoTimeStamp, StepsFromThePreviousSampleOrTakesTheClock) {
    // The interval is in minutes and carries into the date: 23:50 on 12/31/1988 plus 15 gives
    // 00:05 on 01/01/1989, and 23:00 on 02/28/1988 plus 120 gives 01:00 on the leap day. A
    // previous hour of 25 or a zero date cannot be stepped from, so the clock is used.
    struct Case {
        SampleHead previous;
        int interval;
        TimeValue time;
        DateValue date;
    };
    // The machine's clock is fixed at 08:00:00 on 03/14/89.
    const Case cases[] = {
        {{0, 1, {23, 50, 0}, {12, 31, 1988}}, 15, {0, 5, 0}, {1, 1, 1989}},
        {{0, 1, {10, 30, 15}, {2, 28, 1988}}, 90, {12, 0, 15}, {2, 28, 1988}},
        {{0, 1, {23, 0, 0}, {2, 28, 1988}}, 120, {1, 0, 0}, {2, 29, 1988}},
        {{0, 1, {25, 0, 0}, {5, 17, 1989}}, 15, {8, 0, 0}, {3, 14, 1989}},   // no time
        {{0, 1, {9, 0, 0}, {0, 0, 0}}, 15, {8, 0, 0}, {3, 14, 1989}},       // no date
    };
    pc::MachineConfig config;
    config.clock_fixed = true;
    config.clock = {1989, 3, 14, 8, 0, 0};
    test::fresh_machine(config);
    for (const Case& c : cases) {
        // The starting stamp differs from each expected one, so a head left unstamped fails. Its
        // sample number 2 must survive, although the previous head carries 1.
        SampleHead head{0, 2, {0, 0, 0}, {1, 1, 1986}};
        auto_time_stamp(c.previous, c.interval, &head);
        EXPECT_EQ(head.time.hour, c.time.hour) << c.previous.time.hour;
        EXPECT_EQ(head.time.minute, c.time.minute);
        EXPECT_EQ(head.time.second, c.time.second);
        EXPECT_EQ(head.date.month, c.date.month) << c.previous.date.month;
        EXPECT_EQ(head.date.day, c.date.day);
        EXPECT_EQ(head.date.year, c.date.year);
        EXPECT_EQ(head.sample_no, 2);
    }
}

TEST_F(VariablesEntry, ACommittedSampleIsInTheFileAtOnce) {
    VariablesHeader v = spec(0, 2, 2, 3);
    const Bytes start = data_file(v, 3);
    write_file("ABC.spc", start);
    Bytes seen;
    int waits = 0;
    // The count includes the answer to the negatives question: n, two ENTERs and four digits are
    // seven keys, so the eighth wait is the one for ESC.
    test::console().on_wait = [&] {
        // The 8th key is the first of sample 5, after sample 4 was completed.
        if (++waits == 8) seen = read_file("ABC.spc");
    };
    // The two ENTERs pass the fields ahead of the readings. With 2 decimals and no negatives a
    // reading field is two characters wide, so 12 and 34 complete themselves without ENTER.
    EXPECT_EQ(run(v, "{ENTER}{ENTER}1234{ESC}"), 0);
    // A record is a 16-byte head followed by two readings of 2 bytes each, 20 bytes in all.
    ASSERT_EQ(seen.size(), start.size() + 20);
    // Offset 0x2D in the variables header is the low byte of the count, enough for a value this
    // small: 3 samples of 2 make 6, and the new sample makes 8.
    EXPECT_EQ(seen[482 + 0x2D], 8) << "reading_count counts the new sample";
    Bytes record(seen.end() - 20, seen.end());
    EXPECT_EQ(record[2], 4);                  // sample number 4
    EXPECT_EQ(record[16], 12);                // readings 12 and 34 as int16
    EXPECT_EQ(record[18], 34);
    EXPECT_EQ(read_file("ABC.spc"), seen) << "nothing more is written on leaving";
}

TEST_F(VariablesEntry, AnUntypedSampleIsNeverWritten) {
    VariablesHeader v = spec(0, 2, 2, 8);
    const Bytes start = data_file(v, 8);
    write_file("ABC.spc", start);
    // On the new sample PgDn and RIGHT are refused; UP, ENTER, then F10 before the readings.
    EXPECT_EQ(run(v, "{PGDN}{RIGHT}{ENTER}{ENTER}{PGDN}{F10}"), 0);
    // One bell for each PGDN and one for RIGHT.
    EXPECT_EQ(test::console().bells, 3);
    EXPECT_EQ(read_file("ABC.spc"), start);
    EXPECT_EQ(v.reading_count, 16);
}

TEST_F(VariablesEntry, AReadingTooLargeForItsSlotIsRefused) {
    VariablesHeader v = spec(0, 4, 1, 2, 2);
    write_file("ABC.spc", data_file(v, 2));
    // Negatives allowed: a five-character field, whose 40000 an int16 cannot hold.
    EXPECT_EQ(run(v, "{ENTER}{ENTER}40000x-1234{ENTER}{F10}", "y"), 0);
    EXPECT_EQ(messages, std::vector<std::string>{"Invalid entry.  Try again."});
    const Bytes bytes = read_file("ABC.spc");
    // Two records were there and one is added, each a 16-byte head and one 2-byte reading. The
    // refused 40000 leaves no record of its own.
    ASSERT_EQ(bytes.size(), 595u + 3u * 18u);
    // The reading lies low byte first at offset 16 of the third record. The cast to int16_t brings
    // the sign back.
    EXPECT_EQ(int16_t(bytes[595 + 2 * 18 + 16] | bytes[595 + 2 * 18 + 17] << 8), -1234);
}

TEST_F(VariablesEntry, SingleReadingsShowTheirMovingWindowFromTheFile) {
    VariablesHeader v = spec(0, 1, 1, 0, 3);
    write_file("ABC.spc", data_file(v, 0));
    std::vector<std::string> means;
    // Each wait stores the mean row as it stands before the next key, so the last entry is taken
    // while F10 is awaited, after the third reading was committed. The 26 characters are three
    // columns of 8 with two separators.
    test::console().on_wait = [&] { means.push_back(test::screen_row(20).substr(8, 26)); };
    EXPECT_EQ(run(v, "{ENTER}{ENTER}4{ENTER}{ENTER}8{ENTER}{ENTER}6{F10}"), 0);
    // Nothing before the third sample; then the mean of readings 4, 8, 6 over the window.
    EXPECT_EQ(means.back(), std::string("        ") + "\xBA" + "        \xBA" + "6.0     ");
    // The third column starts at 8 + 2 * 9 = 26. The range over the window of 4, 8 and 6 is 8 - 4
    // = 4.
    EXPECT_EQ(test::screen_row(21).substr(26, 8), "4       ");
    EXPECT_EQ(stored_header().reading_count, 3);
}

// Correcting the reading of sample 3 of five single readings 4, 8, 6, 9, 3 to 1 changes the
// moving statistics of the samples whose windows hold it; each column shows its own at once.
TEST_F(VariablesEntry, ACorrectedReadingRedrawsTheMovingWindowsThatHoldIt) {
    struct Case {
        int16_t moving;
        const char* means[3];   // samples 3, 4, 5 after the correction
        const char* ranges[3];
    };
    const Case cases[] = {
        // (4+8+1)/3, (8+1+9)/3, (1+9+3)/3; ranges 8-1, 9-1, 9-1
        {3, {"4.3", "6.0", "4.3"}, {"7", "8", "8"}},
        // (8+1)/2, (1+9)/2, (9+3)/2 (sample 5's window no longer holds sample 3)
        {2, {"4.5", "5.0", "6.0"}, {"7", "8", "6"}},
    };
    for (const Case& c : cases) {
        VariablesHeader v = spec(0, 1, 1, 5, c.moving);
        Bytes bytes;
        test::append(bytes, encode_spc_file_header(new_spc_file_header(KIND_VARIABLES)));
        test::append(bytes, encode_variables_header(v));
        const double readings[] = {4, 8, 6, 9, 3};
        for (int16_t k = 1; k <= 5; ++k) {
            const Bytes r = test::variables_record(test::head(0, k), {readings[k - 1]}, 2);
            bytes.insert(bytes.end(), r.begin(), r.end());
        }
        write_file("ABC.spc", bytes);
        std::string mean_row, range_row;
        test::console().on_wait = [&] {
            mean_row = test::screen_row(20);
            range_row = test::screen_row(21);
        };
        // From the new sample 6 back to sample 3, its reading typed, down past it to sample 4.
        EXPECT_EQ(run(v, "{LEFT}{LEFT}{LEFT}{ENTER}{ENTER}1{ENTER}{F10}"), 0) << c.moving;
        for (int i = 0; i < 3; ++i) {
            const std::size_t col = std::size_t(9 + (i + 2) * 9 - 1);  // columns of samples 3..5
            EXPECT_EQ(mean_row.substr(col, 3), c.means[i]) << "moving " << c.moving << " sample " << i + 3;
            EXPECT_EQ(range_row.substr(col, 1), c.ranges[i]) << "moving " << c.moving << " sample " << i + 3;
        }
    }
}

// A file with a base and no decimals: the readings typed, their mean and their range are
// seen right-aligned in the 8 cells of their column, as they are typed and once it is left.
TEST_F(VariablesEntry, CodedReadingsWithoutDecimalsAreSeenInTheirColumn) {
    VariablesHeader v = spec(100, 0, 2, 0);
    write_file("ABC.spc", data_file(v, 0));
    std::vector<std::string> first_reading;
    test::console().on_wait = [&] { first_reading.push_back(test::screen_row(9).substr(8, 9)); };
    EXPECT_EQ(run(v, "{ENTER}{ENTER}-5{ENTER}12{ENTER}{F10}", "y"), 0);
    // Typed into the field (the wait for the ENTER after "-5", the sixth key), then shown as
    // the grid shows it; the column line stays.
    ASSERT_EQ(first_reading.size(), 10u);
    EXPECT_EQ(first_reading[5], "-5      \xBA");
    EXPECT_EQ(test::screen_row(9).substr(8, 9), "      -5\xBA");
    EXPECT_EQ(test::screen_row(10).substr(8, 9), "      12\xBA");
    EXPECT_EQ(test::screen_row(20).substr(8, 9), "     3.5\xBA");
    EXPECT_EQ(test::screen_row(21).substr(8, 9), "      17\xBA");
}

TEST_F(VariablesEntry, TheLastSampleAFileCanHoldEndsTheGrid) {
    struct Case {
        long samples;
        const char* keys;
        long left;
    };
    const Case cases[] = {
        {6553, "", 6553},                     // full already: the grid ends at once
        {6552, "{ENTER}{ENTER}5", 6553},      // committing the 6553rd
    };
    for (const Case& c : cases) {
        VariablesHeader v = spec(0, 1, 1, c.samples, 2);
        write_file("ABC.spc", data_file(v, c.samples));
        // The fixture collects messages across both cases, so the list is emptied before each one.
        messages.clear();
        // The final x answers the message. In the full file it follows the negatives answer
        // directly, as no sample can be entered.
        EXPECT_EQ(run(v, std::string(c.keys) + "x"), 0) << c.samples;
        EXPECT_EQ(messages, std::vector<std::string>{"Maximum file size reached."}) << c.samples;
        EXPECT_EQ(stored_header().reading_count, c.left) << c.samples;
        EXPECT_EQ(read_file("ABC.spc").size(), std::size_t(595 + 18 * c.left)) << c.samples;
    }
}

// Completing a sample writes its record, then the header's count: whichever fails, the
// failure is shown once, the grid ends, and the file counts only what it holds.
TEST_F(VariablesEntry, AFailedWriteEndsTheGridWithTheFileConsistent) {
    // Write 1 is the new record and write 2 the header's count, so each half of the commit fails
    // once.
    for (long fail : {1L, 2L}) {
        pc::MachineConfig config;
        config.fail_write = fail;
        start(config);
        VariablesHeader v = spec(0, 2, 2, 3);
        const Bytes start_bytes = data_file(v, 3);
        write_file("ABC.spc", start_bytes);
        EXPECT_EQ(run(v, "{ENTER}{ENTER}1234x"), -1) << fail;
        EXPECT_EQ(messages, std::vector<std::string>{"Error writting to file."}) << fail;
        EXPECT_EQ(stored_header().reading_count, 6) << fail;
        // The count in memory must stay at 6 like the stored one, or the caller would go on with a
        // sample that the file does not count.
        EXPECT_EQ(v.reading_count, 6) << fail;
        const Bytes bytes = read_file("ABC.spc");
        // Just the original length is compared, because when the second write fails the new record
        // may already lie behind the counted ones.
        EXPECT_TRUE(std::equal(start_bytes.begin(), start_bytes.end(), bytes.begin())) << fail;
    }
}

// F9 and F2 show PLOT and AUTO reversed while on; F8 opens the file information over the grid
// and ESC gives the grid back.
TEST_F(VariablesEntry, TogglesAndTheInformationWindow) {
    g_settings.colours[COL_DATA_ENTRY] = ColourTriple{14, 1, 11};
    VariablesHeader v = spec(0, 2, 2, 3);
    write_file("ABC.spc", data_file(v, 3));
    struct Seen {
        bool plot, autos;
        std::string row2;
    };
    std::vector<Seen> seen;
    test::console().on_wait = [&] {
        // The reversed attribute is read from a word on the same bar instead of being written as a
        // constant, so the check follows the colours set above.
        const unsigned char reversed = test::cell_attr(25, 4);  // "HELP"
        seen.push_back({test::cell_attr(25, 68) == reversed, test::cell_attr(25, 12) == reversed,
                        test::screen_row(3).substr(40, 36)});
    };
    EXPECT_EQ(run(v, "{F9}{F2}{F8}{ESC}{F9}{F2}{F10}"), 0);
    ASSERT_EQ(seen.size(), 8u);
    // Entry i is the state while key i is awaited, with the negatives question as wait 0. F9 is
    // key 1, so PLOT is on from wait 2 until key 5 turns it off; AUTO follows one step later with
    // keys 2 and 6.
    const bool plot[] = {false, false, true, true, true, true, false, false};
    const bool autos[] = {false, false, false, true, true, true, true, false};
    for (std::size_t i = 1; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].plot, plot[i]) << "wait " << i;
        EXPECT_EQ(seen[i].autos, autos[i]) << "wait " << i;
    }
    // Wait 4 falls between F8 and ESC, with the window open. Waits 3 and 5 are the grid just
    // before and just after it.
    EXPECT_NE(seen[4].row2.find("File:        ABC.SPC"), std::string::npos) << seen[4].row2;
    EXPECT_EQ(seen[5].row2, seen[3].row2) << "the grid comes back";
    EXPECT_EQ(g_plot_mode, 0);
    EXPECT_EQ(g_auto_mode, 0);
}

TEST_F(VariablesEntry, NoMemoryForTheGridCopy) {
    pc::MachineConfig config;
    config.fail_alloc = 1;
    start(config);
    VariablesHeader v = spec(0, 2, 2, 3);
    write_file("ABC.spc", data_file(v, 3));
    pc::DosFile* file = pc::dos_open("D:\\ABC.spc", pc::OpenMode::read_write);
    // A single key is queued, for the message. The call fails before it asks about negatives,
    // which is why run, with its answer to that question, is not used here.
    test::type("x");
    EXPECT_EQ(enter_variables_data(file, new_spc_file_header(KIND_VARIABLES), v), -1);
    pc::dos_close(file);
    EXPECT_EQ(messages, std::vector<std::string>{"Insufficient memory."});
}

}  // namespace
