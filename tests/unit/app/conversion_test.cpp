// The conversion of earlier files: the earlier records decoded and mapped, and whole files
// converted, refused or left alone, checked on the bytes of NAME.spc and NAME.old. The earlier
// files are built here byte by byte at the offsets of the earlier layout.
#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>

#include "data_file_fixture.h"
#include "maintenance/conversion.h"
#include "maintenance/earlier_format.h"

namespace {

using test::Bytes;

// Little-endian puts into a byte buffer that grows as needed.
struct Earlier {
    // Image of the file built so far. The put methods write at absolute offsets, so fields may be
    // set in any order and a later put overwrites an earlier one.
    Bytes bytes;
    // Only ever lengthens the buffer, and the new bytes are zero, so gaps between the fields that
    // are set read as zero. Each put calls it first, because the writes that follow index the
    // vector directly.
    void grow(std::size_t end) {
        if (bytes.size() < end) bytes.resize(end, 0);
    }
    // Negative values end up in two's complement: -3 becomes FD FF, low byte first.
    void i16(std::size_t at, int v) {
        grow(at + 2);
        bytes[at] = uint8_t(v);
        bytes[at + 1] = uint8_t(unsigned(v) >> 8);
    }
    // The cast to unsigned before the shift keeps sign bits out of the arithmetic; the cast to
    // uint8_t then keeps just the byte wanted.
    void i32(std::size_t at, int32_t v) {
        grow(at + 4);
        for (int i = 0; i < 4; ++i) bytes[at + std::size_t(i)] = uint8_t(uint32_t(v) >> (8 * i));
    }
    void f64(std::size_t at, double v) {
        grow(at + 8);
        uint64_t bits = test::double_bits(v);
        for (int i = 0; i < 8; ++i) bytes[at + std::size_t(i)] = uint8_t(bits >> (8 * i));
    }
    // Copies the terminating zero too, but leaves whatever follows it in the field as it was. That
    // matters where a field was filled with other bytes beforehand.
    void text(std::size_t at, const char* s) {
        grow(at + std::strlen(s) + 1);
        std::memcpy(&bytes[at], s, std::strlen(s) + 1);
    }
    void fill(std::size_t at, std::size_t n, uint8_t v) {
        grow(at + n);
        std::fill_n(bytes.begin() + long(at), n, v);
    }
};

// The last value has 20 characters, which with its terminator exactly fills a 21-byte field, and
// the third is empty, so both extremes of length go through the conversion.
const char* const VALUES[6] = {"PISTON 7", "RING", "", "LATHE 2", "A.B.", "12345678901234567890"};

// The part shared by all three kinds: the kind in bytes 0 and 1, then six text fields of 21 bytes.
// 2 + 6 * 21 = 128, which is why the kind-specific builders place everything from offset 128 on.
Earlier earlier_common(int kind) {
    Earlier e;
    e.i16(0, kind);
    e.grow(128);
    for (int i = 0; i < 6; ++i) e.text(2 + 21 * std::size_t(i), VALUES[i]);
    return e;
}

// Starts from a zeroed header, so the bytes after each copied text are zero and the encoded result
// can be compared byte for byte.
SpcFileHeader expected_common(int type_mark) {
    SpcFileHeader h{};
    h.type_mark = int16_t(type_mark);
    for (int i = 0; i < 6; ++i) std::strcpy(h.header_values[i], VALUES[i]);
    return h;
}

// Two samples of three readings, decimals 2: the readings as stored doubles (1234.0 is 12.34).
Bytes earlier_variables_file() {
    // The variables header takes 0x57 = 87 bytes from offset 128, its last double starting at
    // 0x4F, so the records begin at 215.
    Earlier e = earlier_common(1);
    e.text(128, "mm");
    e.i16(128 + 0x0B, 0);
    e.i16(128 + 0x0D, 2);
    e.f64(128 + 0x0F, 12.3);
    e.f64(128 + 0x17, 12.0);
    e.f64(128 + 0x1F, 12.6);
    e.i16(128 + 0x27, 3);
    e.i16(128 + 0x29, 15);
    e.i16(128 + 0x2B, 0);
    // Counts readings, not samples: two samples of three give 6. It has to agree with the records
    // written below.
    e.i16(128 + 0x2D, 6);
    e.f64(128 + 0x2F, 12.31);
    e.f64(128 + 0x37, 0.2);
    e.f64(128 + 0x3F, 12.5);
    e.f64(128 + 0x47, 12.1);
    e.f64(128 + 0x4F, 0.51);
    // Each record has ten slots whatever the sample size. The 99s lie beyond the three readings in
    // use and must not reach the converted file; 40000 is too large for an int16 and must come out
    // as 32767.
    const double readings[2][10] = {{1234, 1240, 1229, 99, 99, 99, 99, 99, 99, 99},
                                    {-5, 0, 40000, 0, 0, 0, 0, 0, 0, 0}};
    // In stored order: note, sample number, hour, minute, month, day, two-digit year.
    const int heads[2][7] = {{0, 1, 14, 5, 3, 14, 88}, {-3, 2, 23, 59, 12, 31, 99}};
    for (std::size_t k = 0; k < 2; ++k) {
        // A record is ten doubles and seven int16 values, 80 + 14 = 94 bytes, so the second starts
        // at 309 and the file ends at 403.
        const std::size_t at = 215 + 94 * k;
        for (std::size_t j = 0; j < 10; ++j) e.f64(at + 8 * j, readings[k][j]);
        for (std::size_t i = 0; i < 7; ++i) e.i16(at + 80 + 2 * i, heads[k][i]);
    }
    return e.bytes;
}

Bytes expected_variables_file() {
    // Fields not set here stay zero, and the whole-file comparison holds the converter to that as
    // well. The bytes come from the program's own encoders, so what is tested is the mapping of
    // values, not the encoding itself.
    VariablesHeader v{};
    std::strcpy(v.units, "mm");
    v.decimals = 2;
    v.nominal = 12.3;
    v.lower_spec = 12.0;
    v.upper_spec = 12.6;
    v.sample_size = 3;
    v.interval = 15;
    v.reading_count = 6;
    v.mean_xbar = 12.31;
    v.mean_range = 0.2;
    v.ucl_x = 12.5;
    v.lcl_x = 12.1;
    v.ucl_r = 0.51;
    Bytes bytes;
    test::append(bytes, encode_spc_file_header(expected_common(1)));
    test::append(bytes, encode_variables_header(v));
    // The final 2 is the width in bytes of a stored reading, not the number of decimals. Records
    // shrink to a head plus three int16 values, seconds are zero and the year gains 1900.
    Bytes r1 = test::variables_record({0, 1, {14, 5, 0}, {3, 14, 1988}}, {1234, 1240, 1229}, 2);
    Bytes r2 = test::variables_record({-3, 2, {23, 59, 0}, {12, 31, 1999}}, {-5, 0, 32767}, 2);
    bytes.insert(bytes.end(), r1.begin(), r1.end());
    bytes.insert(bytes.end(), r2.begin(), r2.end());
    return bytes;
}

const char* const DEFECTS[3] = {"Scratch", "Dent", "Hole"};

Bytes earlier_attributes_file() {
    // The attributes header is 70 bytes of numbers and ten name slots of 33 bytes, 400 in all, so
    // the records start at 128 + 400 = 528.
    Earlier e = earlier_common(2);
    e.i16(128, 30);
    e.i16(130, 2);
    e.i16(132, 3);
    // The six nonzero averages all differ, so one landing in the wrong field of the converted
    // header shows up in the comparison.
    const double averages[8] = {0.125, 6.25, 1.5, 0.03, 5.17, 0.0, 13.27, 0.0};
    for (std::size_t i = 0; i < 8; ++i) e.f64(128 + 6 + 8 * i, averages[i]);
    for (std::size_t i = 0; i < 10; ++i) e.fill(128 + 70 + 33 * i, 33, 0xEE);  // only names are read
    // Overwrites the start of the first three slots. The other seven keep no terminator at all, so
    // reading a name past the defect count would bring in filler.
    for (std::size_t i = 0; i < 3; ++i) e.text(128 + 70 + 33 * i, DEFECTS[i]);
    // The third number is the total of all defects in the sample: 5 = 3 + 1 + 1 in the first
    // record, 2 = 0 + 2 + 0 in the second.
    const int32_t counts[2][3] = {{50, 4, 5}, {48, 0, 2}};
    // The 7s stand past the three defects in use and must be dropped.
    const int16_t defects[2][10] = {{3, 1, 1, 7, 7, 7, 7, 7, 7, 7}, {0, 2, 0, 0, 0, 0, 0, 0, 0, 0}};
    const int heads[2][7] = {{0, 1, 8, 15, 3, 14, 89}, {NOTE_DELETED_EMPTY, 2, 8, 30, 3, 14, 89}};
    for (std::size_t k = 0; k < 2; ++k) {
        // 46 bytes a record: three int32 counts, ten int16 defect counts and seven int16 head
        // values, 12 + 20 + 14.
        const std::size_t at = 528 + 46 * k;
        for (std::size_t i = 0; i < 3; ++i) e.i32(at + 4 * i, counts[k][i]);
        for (std::size_t i = 0; i < 10; ++i) e.i16(at + 12 + 2 * i, defects[k][i]);
        for (std::size_t i = 0; i < 7; ++i) e.i16(at + 32 + 2 * i, heads[k][i]);
    }
    return e.bytes;
}

Bytes expected_attributes_file() {
    AttributesHeader a{};
    // Nothing the earlier builder writes supplies this value; the conversion has to set it to 1
    // itself.
    a.default_size = 1;
    a.interval = 30;
    a.group_count = 2;
    a.defect_count = 3;
    a.p_bar = 0.125f;
    a.np_bar = 6.25f;
    a.np_ucl = 13.27f;
    std::strcpy(a.defects[0].name, "Combined");
    // Slot 0 is the combined entry, so the earlier names move up by one: "Scratch" goes from 0 to
    // 1. The single earlier c and u averages are repeated in slots 0 to 3, while the upper limit
    // goes to slot 0 alone.
    for (int i = 0; i <= 3; ++i) {
        if (i > 0) std::strcpy(a.defects[i].name, DEFECTS[i - 1]);
        a.defects[i].c_bar = 1.5f;
        a.defects[i].u_bar = 0.03f;
    }
    a.defects[0].c_ucl = 5.17f;
    // Unused names hold one space rather than an empty string.
    for (int i = 4; i <= 10; ++i) std::strcpy(a.defects[i].name, " ");
    Bytes bytes;
    test::append(bytes, encode_spc_file_header(expected_common(2)));
    test::append(bytes, encode_attributes_header(a));
    // The earlier total moves to the front of the defect counts, {5, 3, 1, 1}, matching the
    // combined slot of the header. The deleted mark in the second sample's note is carried over
    // unchanged.
    test::append(bytes, encode_attributes_sample({50, 4, {5, 3, 1, 1}, {0, 1, {8, 15, 0}, {3, 14, 1989}}}));
    test::append(bytes, encode_attributes_sample(
                            {48, 0, {2, 0, 2, 0}, {NOTE_DELETED_EMPTY, 2, {8, 30, 0}, {3, 14, 1989}}}));
    return bytes;
}

// The first date is `start_month`/`start_day`/88, the last 12/31/88.
Bytes earlier_pareto_file(int start_month = 1, int start_day = 1) {
    Earlier e = earlier_common(3);
    // The dates are stored as pairs, start before end: both days, then both months, then both
    // years. With the default 1/1 start a swap of day and month would go unnoticed, hence the
    // parameters.
    const int dates[6] = {start_day, 31, start_month, 12, 88, 88};  // days, months, years
    for (std::size_t i = 0; i < 6; ++i) e.i16(128 + 2 * i, dates[i]);
    // Entries are 33 bytes each from offset 12: the name, an int32 at 27 and an int16 at 31. There
    // is room for 36, since 12 + 36 * 33 = 1200, where the entry count stands.
    e.grow(128 + 1202);
    e.text(128 + 12, "Scratch");
    e.i32(128 + 12 + 27, 12);
    e.i16(128 + 12 + 31, 2);
    e.text(128 + 12 + 33, "Dent on the cover");
    e.i32(128 + 12 + 33 + 27, 5);
    e.i16(128 + 12 + 33 + 31, 1);
    e.i16(128 + 1200, 2);
    return e.bytes;
}

Bytes expected_pareto_file(int start_month = 1, int start_day = 1) {
    ParetoBlock p{};
    p.start_date = {int16_t(start_month), int16_t(start_day), 1988};
    p.end_date = {12, 31, 1988};
    p.entries[0] = {"Scratch", 12, 2};
    p.entries[1] = {"Dent on the cover", 5, 1};
    p.entry_count = 2;
    Bytes bytes;
    test::append(bytes, encode_spc_file_header(expected_common(3)));
    test::append(bytes, encode_pareto_block(p));
    return bytes;
}

// --- the earlier records -------------------------------------------------------------------

TEST(EarlierRecords, DatesTimesAndReadings) {
    struct Case {
        int hour, minute, month, day, year;
        TimeValue time;
        DateValue date;
    };
    const Case cases[] = {
        {14, 5, 3, 14, 88, {14, 5, 0}, {3, 14, 1988}},
        {0, 0, 1, 1, 0, {0, 0, 0}, {1, 1, 1900}},  // two-digit years are all of the 1900s
        {25, 0, 0, 0, 99, {25, 0, 0}, {0, 0, 1999}},  // no time, no date recorded
    };
    for (const Case& c : cases) {
        Earlier e;
        // Exactly the size of one record; the copy below writes as many bytes as the buffer holds,
        // so it must not be longer than the array.
        e.grow(94);
        e.f64(0, 1234.0);
        // Slot 9, the last of the ten, at 9 * 8 = 72.
        e.f64(72, -0.5);
        const int head[7] = {-12, 40, c.hour, c.minute, c.month, c.day, c.year};
        for (std::size_t i = 0; i < 7; ++i) e.i16(80 + 2 * i, head[i]);
        EarlierVariablesRecordBytes bytes;
        std::copy(e.bytes.begin(), e.bytes.end(), bytes.begin());
        const VariablesSample s = convert_earlier_variables_record(bytes);
        EXPECT_EQ(s.head.note, -12);
        EXPECT_EQ(s.head.sample_no, 40);
        EXPECT_EQ(s.head.time.hour, c.time.hour);
        EXPECT_EQ(s.head.time.minute, c.time.minute);
        EXPECT_EQ(s.head.time.second, 0);
        EXPECT_EQ(s.head.date.month, c.date.month);
        EXPECT_EQ(s.head.date.day, c.date.day);
        EXPECT_EQ(s.head.date.year, c.date.year);
        // Compared by bits because this step must pass readings through untouched; the fraction in
        // -0.5 would reveal rounding to an integer.
        EXPECT_EQ(test::double_bits(s.values[0]), test::double_bits(1234.0));
        EXPECT_EQ(test::double_bits(s.values[9]), test::double_bits(-0.5));
    }
}

TEST(EarlierRecords, AveragesBecomeFloats) {
    struct Case {
        double earlier;
        float current;
    };
    // 0.1 has no exact form and must round to the nearest float; 1e300 is beyond the float range
    // and must stop at the largest finite value, not become infinity.
    const Case cases[] = {{0.125, 0.125f}, {0.1, 0.1f}, {-3.75, -3.75f}, {1e300, FLT_MAX}, {-1e300, -FLT_MAX}};
    for (const Case& c : cases) {
        Earlier e;
        e.grow(400);
        // All eight averages get the same value, so this checks the narrowing of each, while their
        // order is checked by the whole attributes file.
        for (std::size_t i = 0; i < 8; ++i) e.f64(6 + 8 * i, c.earlier);
        EarlierAttributesHeaderBytes bytes;
        std::copy(e.bytes.begin(), e.bytes.end(), bytes.begin());
        const AttributesHeader a = convert_earlier_attributes_header(bytes);
        for (float v : {a.p_bar, a.np_bar, a.np_ucl, a.np_lcl, a.defects[0].c_bar, a.defects[0].u_bar,
                        a.defects[0].c_ucl, a.defects[0].c_lcl})
            EXPECT_EQ(v, c.current) << c.earlier;
        EXPECT_EQ(a.p_ucl_avg_n, 0.0f);
        EXPECT_EQ(a.defect_count, 0);
        // With a defect count of zero, even the first ordinary name slot counts as unused.
        EXPECT_STREQ(a.defects[1].name, " ");
    }
}

// --- whole files ---------------------------------------------------------------------------

class Convert : public test::DataFileTest {
protected:
    void SetUp() override {
        // Must come first: it creates the directory that write_file needs and sets the file name
        // to ABC. Replacing that with OTHER afterwards means a conversion can find ABC only
        // through the name typed at the prompt.
        test::DataFileTest::SetUp();
        std::strcpy(g_settings.file_name, "OTHER");
        write_file("ABC.not", notes);
    }
    const Bytes notes = Bytes(2 + 132 * 3, 0x4E);
};

TEST_F(Convert, EachKindToTheCurrentBytesKeepingTheOriginal) {
    struct Case {
        const char* what;
        Bytes earlier, current;
    };
    const Case cases[] = {
        {"variables", earlier_variables_file(), expected_variables_file()},
        {"attributes", earlier_attributes_file(), expected_attributes_file()},
        {"Pareto", earlier_pareto_file(), expected_pareto_file()},
        // A first date whose month and day differ: each lands in its own field.
        {"Pareto from 3/14/88", earlier_pareto_file(3, 14), expected_pareto_file(3, 14)},
    };
    for (const Case& c : cases) {
        write_file("ABC.spc", c.earlier);
        write_file("ABC.old", Bytes(10, 1));  // an older backup is replaced
        messages.clear();
        // Exactly the keys a successful run takes. One more wait, such as for a message, would
        // have no key left, and Y being the last key is what makes the fixture record row 24 at
        // the question.
        test::type("abc{ENTER}Y");
        EXPECT_EQ(convert_old_file(), 1);
        EXPECT_EQ(last_wait_row24.substr(9, 50), "CAUTION: VARDEK->VARDEK II. Ok to continue? <Y/N> ") << c.what;
        EXPECT_TRUE(messages.empty()) << c.what;
        EXPECT_TRUE(test::console().keys.empty()) << c.what;
        EXPECT_EQ(read_file("ABC.spc"), c.current) << c.what;
        EXPECT_EQ(read_file("ABC.old"), c.earlier) << c.what;
        EXPECT_EQ(read_file("ABC.not"), notes) << c.what;
        EXPECT_FALSE(exists("ABC.$$$")) << c.what;
    }
}

TEST_F(Convert, RefusedFilesAreLeftAlone) {
    struct Case {
        const char* what;
        Bytes bytes;
        const char* message;
    };
    Bytes size_0 = earlier_variables_file();
    // Patches only the low byte of the int16; the high byte is already zero, so the byte is the
    // whole value. The later patches of sizes and counts rely on the same.
    size_0[128 + 0x27] = 0;
    Bytes size_11 = earlier_variables_file();
    // One more than the ten reading slots of a record.
    size_11[128 + 0x27] = 11;
    Bytes moving_0 = earlier_variables_file();  // the two records as single readings
    moving_0[128 + 0x27] = 1;
    moving_0[128 + 0x2D] = 2;
    Bytes names_11 = earlier_attributes_file();
    // One more than the ten name slots.
    names_11[132] = 11;
    Bytes entries_37 = earlier_pareto_file();
    // One more than the 36 entries that fit before the count.
    entries_37[128 + 1200] = 37;
    Bytes short_record = earlier_variables_file();
    short_record.pop_back();
    Bytes missing_group = earlier_attributes_file();
    // Drops one whole 46-byte record, so the file ends on a record boundary and only the group
    // count of 2 shows that something is missing.
    missing_group.resize(missing_group.size() - 46);
    Bytes kind_7 = earlier_variables_file();
    kind_7[0] = 7;
    Bytes current_variables;
    test::append(current_variables, encode_spc_file_header(new_spc_file_header(-1)));
    VariablesHeader v = new_variables_header();
    v.sample_size = 1;
    test::append(current_variables, encode_variables_header(v));
    Bytes current_attributes;
    test::append(current_attributes, encode_spc_file_header(new_spc_file_header(KIND_ATTRIBUTES)));
    test::append(current_attributes, encode_attributes_header(new_attributes_header()));
    Bytes current_pareto;
    test::append(current_pareto, encode_spc_file_header(new_spc_file_header(KIND_PARETO)));
    test::append(current_pareto, encode_pareto_block(new_pareto_block()));
    Bytes short_current = expected_attributes_file();
    // Cuts into the last record. The file must still be reported as current, so recognising the
    // format may not depend on its records being complete.
    short_current.resize(short_current.size() - 10);
    const Case cases[] = {
        {"sample size 0", size_0, "SPC file read error."},
        {"sample size 11", size_11, "SPC file read error."},
        {"single readings without a moving size", moving_0, "SPC file read error."},
        {"11 defect names", names_11, "SPC file read error."},
        {"37 Pareto entries", entries_37, "SPC file read error."},
        {"a record cut short", short_record, "SPC file read error."},
        {"a record missing", missing_group, "SPC file read error."},
        {"an unknown kind", kind_7, "Wrong type of SPC File."},
        {"a header cut short", Bytes(100, 1), "SPC file read error."},
        {"a current variables file", current_variables, "File already in VARDEK II format."},
        {"a current attributes file", current_attributes, "File already in VARDEK II format."},
        {"a current Pareto file", current_pareto, "File already in VARDEK II format."},
        {"converted once already", expected_variables_file(), "File already in VARDEK II format."},
        {"a current file with a record cut short", short_current, "File already in VARDEK II format."},
    };
    // Differs from the file under test in every case, so a backup overwritten by mistake would be
    // noticed.
    const Bytes backup = earlier_pareto_file();
    for (const Case& c : cases) {
        for (bool with_backup : {false, true}) {
            write_file("ABC.spc", c.bytes);
            std::filesystem::remove(path("ABC.old"));
            if (with_backup) write_file("ABC.old", backup);
            messages.clear();
            // The y answers the question and the x dismisses the message. A message already
            // showing while y was awaited would be recorded twice and fail the comparison below.
            test::type("abc{ENTER}yx");
            convert_old_file();
            EXPECT_EQ(messages, std::vector<std::string>{c.message}) << c.what;
            EXPECT_TRUE(test::console().keys.empty()) << c.what;
            EXPECT_EQ(read_file("ABC.spc"), c.bytes) << c.what;
            EXPECT_EQ(exists("ABC.old"), with_backup) << c.what;
            if (with_backup) {
                EXPECT_EQ(read_file("ABC.old"), backup) << c.what << ": the backup is kept";
            }
            EXPECT_FALSE(exists("ABC.$$$")) << c.what;
        }
    }
}

TEST_F(Convert, NoAndAMissingFileChangeNothing) {
    const Bytes earlier = earlier_variables_file();
    write_file("ABC.spc", earlier);
    test::type("abc{ENTER}n");
    convert_old_file();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(read_file("ABC.spc"), earlier);
    EXPECT_FALSE(exists("ABC.old"));

    // No answer to the question is typed here: a missing file must be reported before the user is
    // asked to confirm, so the single x is used up by the message.
    test::type("xyz{ENTER}x");
    convert_old_file();
    EXPECT_EQ(messages, std::vector<std::string>{"Can't open SPC File."});
    EXPECT_FALSE(exists("XYZ.old"));
    EXPECT_TRUE(test::console().keys.empty());
}

// Every write, flush, close and rename of a conversion failing in turn: the failure is shown
// once, and either the whole conversion has happened or NAME.spc is the original and no
// backup is left that was not there before.
TEST_F(Convert, AFailedWriteLosesNothing) {
    struct Case {
        const char* what;
        Bytes earlier, current;
    };
    const Case cases[] = {
        {"variables", earlier_variables_file(), expected_variables_file()},
        {"attributes", earlier_attributes_file(), expected_attributes_file()},
        {"Pareto", earlier_pareto_file(), expected_pareto_file()},
    };
    for (const Case& c : cases) {
        for (bool with_backup : {false, true}) {
            bool completed = false;
            int failures = 0;
            // Makes the first write fail, then the second, and so on, until n exceeds the number
            // of writes a conversion makes and a run ends without a message.
            for (long n = 1; !completed; ++n) {
                // Ends the test if a conversion keeps failing, which would otherwise loop for
                // ever.
                ASSERT_LT(n, 100) << c.what;
                pc::MachineConfig config;
                config.fail_write = n;
                // A fresh machine for each n, on the same directory. It resets the file name to
                // ABC, so OTHER has to be set again.
                start(config);
                std::strcpy(g_settings.file_name, "OTHER");
                // Goes straight to the host directory, not through the machine, so preparing the
                // files does not use up the write chosen to fail.
                write_file("ABC.spc", c.earlier);
                std::filesystem::remove(path("ABC.old"));
                const Bytes backup(7, 0x42);
                if (with_backup) write_file("ABC.old", backup);
                test::type("abc{ENTER}Yx");
                convert_old_file();
                const std::string at = std::string(c.what) + ", write " + std::to_string(n);
                EXPECT_FALSE(exists("ABC.$$$")) << at;
                if (messages.empty()) {
                    completed = true;
                    EXPECT_EQ(read_file("ABC.spc"), c.current) << at;
                    EXPECT_EQ(read_file("ABC.old"), c.earlier) << at;
                    continue;
                }
                ++failures;
                EXPECT_EQ(messages.size(), 1u) << at;
                EXPECT_EQ(read_file("ABC.spc"), c.earlier) << at;
                if (!with_backup) {
                    EXPECT_FALSE(exists("ABC.old")) << at;
                } else {
                    const Bytes old = read_file("ABC.old");
                    // Depending on n, the failure comes before or after the copy of the original
                    // has taken the place of the old backup. Both are acceptable because NAME.spc
                    // itself is intact.
                    EXPECT_TRUE(old == backup || old == c.earlier) << at;
                }
                test::console().keys.clear();
            }
            // Without this the test would pass even if the failure setting had no effect, since
            // the first run would then complete at once with no failures counted.
            EXPECT_GE(failures, 4) << c.what << ": the copy, the new file, each flushed and renamed";
        }
    }
}

}  // namespace
