// The .spc records: new-file bytes, field offsets, exact round trips, the deletion mark, and the
// width, length, position and saturation arithmetic of the readings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "data_file_fixture.h"
#include "datafile/spc_format.h"

namespace {

using test::double_bits;

using Bytes = std::vector<uint8_t>;

// The encoders return arrays whose type includes their size. Turning them into one vector type
// lets a file header and the header of its kind be joined and compared as a single file.
template <std::size_t N>
Bytes to_vector(const std::array<uint8_t, N>& bytes) {
    return Bytes(bytes.begin(), bytes.end());
}

// The closing NUL is not copied, so the byte after the text keeps the value it had, here 0. The
// text must fit in the vector, which does not grow.
void fill(Bytes& bytes, std::size_t at, const char* text) {
    std::memcpy(bytes.data() + at, text, std::strlen(text));
}

// The reading helpers assemble numbers low byte first, independently of the machine's own byte
// order and of the decoders under test.
uint16_t u16_at(const Bytes& b, std::size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
uint32_t u32_at(const Bytes& b, std::size_t at) {
    // Each byte is widened before it is shifted; left as an int, a top byte of 0x80 or more would
    // be shifted into the sign bit.
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}
uint64_t u64_at(const Bytes& b, std::size_t at) {
    return uint64_t(u32_at(b, at)) | uint64_t(u32_at(b, at + 4)) << 32;
}
// Comparing the bits instead of the values makes the check exact, with no rounding tolerance.
uint32_t float_bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// Bytes with distinct values, NULs among them, so that every byte of a field is seen.
template <std::size_t N>
std::array<uint8_t, N> patterned() {
    std::array<uint8_t, N> bytes{};
    // The values repeat after 256 bytes, and byte 219 is 1536, which is stored as 0.
    for (std::size_t i = 0; i < N; ++i) bytes[i] = uint8_t(i * 7 + 3);
    return bytes;
}

TEST(NewFiles, VariablesFileIs595BytesOfTheNewFileValues) {
    Bytes file = to_vector(encode_spc_file_header(new_spc_file_header(KIND_VARIABLES)));
    Bytes kind = to_vector(encode_variables_header(new_variables_header()));
    file.insert(file.end(), kind.begin(), kind.end());

    // The size is 482 bytes of common header plus 113 for the variables header. The common part is
    // a two-byte kind and six header values of 80 bytes: 2 + 480 = 482.
    Bytes expected(595, 0);
    expected[0] = 1;
    // A new header value is 20 spaces followed by zeros, not an empty string.
    for (int i = 0; i < 6; ++i) fill(expected, 2 + 80 * i, "                    ");
    fill(expected, 482, "          ");
    expected[482 + 0x27] = 5;
    EXPECT_EQ(file, expected);
}

TEST(NewFiles, AttributesFileIs981BytesOfTheNewFileValues) {
    Bytes file = to_vector(encode_spc_file_header(new_spc_file_header(KIND_ATTRIBUTES)));
    Bytes kind = to_vector(encode_attributes_header(new_attributes_header()));
    file.insert(file.end(), kind.begin(), kind.end());

    // The attributes header adds 499 bytes to the common 482. It holds eleven defect slots of 41
    // bytes from 0x22, ending at 0x1E5: slot 0 is named Combined and slots 1 to 10 start with a
    // single space.
    Bytes expected(981, 0);
    expected[0] = 2;
    for (int i = 0; i < 6; ++i) fill(expected, 2 + 80 * i, "                    ");
    expected[482] = 1;  // default_size
    fill(expected, 482 + 0x22, "Combined");
    for (int slot = 1; slot <= 10; ++slot) expected[482 + 0x22 + 41 * slot] = ' ';
    EXPECT_EQ(file, expected);
}

TEST(NewFiles, ParetoBlockAndHeader) {
    Bytes block = to_vector(encode_pareto_block(new_pareto_block()));
    // A block is two dates of 6 bytes, 36 entries of 41 bytes and a two-byte entry count: 12 +
    // 1476 + 2 = 1490.
    Bytes expected(1490, 0);
    for (int d = 0; d < 2; ++d) {
        expected[6 * d + 0] = 1;
        expected[6 * d + 2] = 1;
        // Both dates start as 1/1/1980, and the year is split into its low and high bytes because
        // it does not fit in one.
        expected[6 * d + 4] = 1980 & 0xFF;
        expected[6 * d + 5] = 1980 >> 8;
    }
    for (int e = 0; e < 36; ++e) {
        fill(expected, 12 + 41 * e, "         ");
        expected[12 + 41 * e + 39] = 1;  // weight
    }
    EXPECT_EQ(block, expected);

    Bytes header = to_vector(encode_spc_file_header(new_spc_file_header(KIND_PARETO)));
    Bytes expected_header(482, 0);
    expected_header[0] = 3;
    // For this kind a new header value is one space, where the other two kinds have twenty.
    for (int i = 0; i < 6; ++i) expected_header[2 + 80 * i] = ' ';
    EXPECT_EQ(header, expected_header);
}

TEST(Codecs, FieldsSitAtTheirOffsets) {
    VariablesHeader v = new_variables_header();
    v.base = -2;
    // The two bytes of the value differ, so a swapped byte order would give 0x0403 and fail.
    v.decimals = 0x0304;
    v.nominal = 1.5;
    v.reading_count = 0xFEDC;
    v.manual_scale = 0x0102;
    v.r_upper_bound = -7.25;
    Bytes vb = to_vector(encode_variables_header(v));
    EXPECT_EQ(u16_at(vb, 0x0B), 0xFFFE);
    EXPECT_EQ(u16_at(vb, 0x0D), 0x0304);
    EXPECT_EQ(u64_at(vb, 0x0F), double_bits(1.5));
    EXPECT_EQ(u16_at(vb, 0x2D), 0xFEDC);
    EXPECT_EQ(u16_at(vb, 0x57), 0x0102);
    EXPECT_EQ(u64_at(vb, 0x69), double_bits(-7.25));

    AttributesHeader a = new_attributes_header();
    a.default_size = 0x01020304;
    a.group_count = 0xABCD;
    a.defect_count = 7;
    a.np_lcl = 2.5f;
    a.defects[10].c_lcl = -3.5f;
    a.defects[3].u_bar = 0.25f;
    a.manual_scale = 1;
    a.n_bar = 42.0f;
    Bytes ab = to_vector(encode_attributes_header(a));
    EXPECT_EQ(u32_at(ab, 0x000), 0x01020304u);
    EXPECT_EQ(u16_at(ab, 0x006), 0xABCD);
    EXPECT_EQ(u16_at(ab, 0x008), 7);
    EXPECT_EQ(u32_at(ab, 0x01E), float_bits(2.5f));
    // A slot is found at 0x22 + 41 * slot and its limits at fixed offsets inside it, so the
    // highest slot also checks the 41-byte spacing.
    EXPECT_EQ(u32_at(ab, 0x022 + 41 * 10 + 0x1F), float_bits(-3.5f));
    EXPECT_EQ(u32_at(ab, 0x022 + 41 * 3 + 0x0F), float_bits(0.25f));
    EXPECT_EQ(u16_at(ab, 0x1E5), 1);
    EXPECT_EQ(u32_at(ab, 0x1EF), float_bits(42.0f));

    AttributesSample s{};
    s.defectives = 9;
    s.defects[10] = 0x7FFFFFFF;
    // Hour 25 goes through unchanged: the codec stores what it is given and leaves checking a time
    // to its callers.
    s.head = SampleHead{NOTE_DELETED_EMPTY, 12, {25, 0, 0}, {3, 4, 1999}};
    Bytes sb = to_vector(encode_attributes_sample(s));
    EXPECT_EQ(u32_at(sb, 0x04), 9u);
    // The eleven defect counts are four bytes each and start at 0x08, so count 10 is at 0x30. The
    // 16-byte sample head follows at 0x34 and completes the 68 bytes.
    EXPECT_EQ(u32_at(sb, 0x30), 0x7FFFFFFFu);
    EXPECT_EQ(u16_at(sb, 0x34), uint16_t(NOTE_DELETED_EMPTY));
    EXPECT_EQ(u16_at(sb, 0x36), 12);
    EXPECT_EQ(u16_at(sb, 0x38), 25);  // hour
    EXPECT_EQ(u16_at(sb, 0x3E), 3);   // month
    EXPECT_EQ(u16_at(sb, 0x42), 1999);

    ParetoBlock p = new_pareto_block();
    p.end_date.year = 1991;
    p.entries[35].quantity = 0x11223344;
    p.entries[35].weight = -5;
    p.entry_count = 36;
    Bytes pb = to_vector(encode_pareto_block(p));
    EXPECT_EQ(u16_at(pb, 10), 1991);
    // Inside an entry the quantity is at 35 and the weight at 39. A weight of -5 is stored in
    // two's complement as 0xFFFB.
    EXPECT_EQ(u32_at(pb, 12 + 41 * 35 + 35), 0x11223344u);
    EXPECT_EQ(u16_at(pb, 12 + 41 * 35 + 39), 0xFFFB);
    EXPECT_EQ(u16_at(pb, 1488), 36);

    // An unknown kind is encoded as it stands, -1 becoming 0xFFFF, so a caller has to check the
    // kind for itself.
    SpcFileHeader h = new_spc_file_header(-1);
    std::strcpy(h.header_values[5], "LAST");
    Bytes hb = to_vector(encode_spc_file_header(h));
    EXPECT_EQ(u16_at(hb, 0), 0xFFFF);
    EXPECT_EQ(std::memcmp(hb.data() + 2 + 80 * 5, "LAST\0", 5), 0);
}

// Every byte comes back, including those after a string's NUL; decoding the re-encoded bytes
// then gives the same record again.
TEST(Codecs, RoundTripsAreExact) {
    auto spc = patterned<482>();
    EXPECT_EQ(encode_spc_file_header(decode_spc_file_header(spc)), spc);
    auto var = patterned<113>();
    EXPECT_EQ(encode_variables_header(decode_variables_header(var)), var);
    auto par = patterned<1490>();
    EXPECT_EQ(encode_pareto_block(decode_pareto_block(par)), par);
    auto head = patterned<16>();
    EXPECT_EQ(encode_sample_head(decode_sample_head(head)), head);
    auto sample = patterned<68>();
    EXPECT_EQ(encode_attributes_sample(decode_attributes_sample(sample)), sample);

    // The reserved bytes of each defect slot are the one thing not read.
    auto att = patterned<499>();
    // The expected bytes are the input with the last six bytes of each slot cleared (0x23 + 6 =
    // 41), since decoding leaves them zero. Loading and saving an attributes header therefore
    // clears those bytes in the file.
    auto expected = att;
    for (int slot = 0; slot <= 10; ++slot)
        std::memset(expected.data() + 0x22 + 41 * slot + 0x23, 0, 6);
    const AttributesHeader decoded = decode_attributes_header(att);
    for (const DefectSlot& slot : decoded.defects)
        for (uint8_t b : slot.reserved) EXPECT_EQ(b, 0);
    EXPECT_EQ(encode_attributes_header(decoded), expected);
    // Once those bytes are zero, a further round trip changes nothing.
    EXPECT_EQ(encode_attributes_header(decode_attributes_header(expected)), expected);

    // A double that is a NaN with a payload, and the string bytes after a NUL, survive.
    VariablesHeader v = new_variables_header();
    // memcpy is needed because a string copy would stop at the NUL after ab and leave out the
    // bytes this check is about.
    std::memcpy(v.units, "ab\0xyzxyzx", 11);
    uint64_t nan_bits = 0x7FF8000000012345ull;
    std::memcpy(&v.ucl_x, &nan_bits, 8);
    VariablesHeader back = decode_variables_header(encode_variables_header(v));
    EXPECT_EQ(std::memcmp(back.units, "ab\0xyzxyzx", 11), 0);
    // A NaN is not equal even to itself, so only a comparison of the bits can show that its
    // payload came through.
    EXPECT_EQ(double_bits(back.ucl_x), nan_bits);
}

TEST(DeletionMark, TogglesBetweenInUseAndDeleted) {
    struct Case {
        int16_t note, toggled;
        bool deleted;
    };
    // A deleted record keeps its note number with the sign changed, 12 becoming -12, so restoring
    // it also brings back the note. Zero has no negative, so a record without a note uses
    // NOTE_DELETED_EMPTY instead.
    const Case cases[] = {
        {0, NOTE_DELETED_EMPTY, false},
        {NOTE_DELETED_EMPTY, 0, true},
        {12, -12, false},
        {-12, 12, true},
        {6553, -6553, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toggle_deleted(c.note), c.toggled) << c.note;
        EXPECT_EQ(is_deleted(c.note), c.deleted) << c.note;
        EXPECT_EQ(toggle_deleted(toggle_deleted(c.note)), c.note) << c.note;
    }
}

TEST(Readings, WidthLengthAndPosition) {
    struct Case {
        int16_t base, decimals, sample_size;
        int width, length;
    };
    // Each record is a 16-byte head plus one reading per sample item: 8 * 5 + 16 = 56, and 2 * 10
    // + 16 = 36. With base 0, no decimals give 8-byte readings, 1 to 4 decimals give 2 bytes and 5
    // give 4. The two cases with another base give 4.
    const Case cases[] = {
        {0, 0, 5, 8, 56},  {100, 0, 5, 4, 36}, {0, 2, 5, 2, 26}, {0, 4, 1, 2, 18},
        {0, 5, 10, 4, 56}, {-3, 9, 2, 4, 24}, {0, 1, 10, 2, 36}, {0, 0, 10, 8, 96},
    };
    for (const Case& c : cases) {
        VariablesHeader h = new_variables_header();
        h.base = c.base;
        h.decimals = c.decimals;
        h.sample_size = c.sample_size;
        EXPECT_EQ(reading_width(h), c.width) << c.base << " " << c.decimals;
        EXPECT_EQ(variables_record_length(h), c.length) << c.base << " " << c.decimals;
        EXPECT_EQ(variables_record_position(h, 1), 595);
        // Records count from 1 and follow the 595 bytes of headers, so record 4 has three records
        // before it. Changing the base, decimals or sample size moves the later records.
        EXPECT_EQ(variables_record_position(h, 4), 595 + 3 * c.length);
    }
    EXPECT_EQ(attributes_record_position(1), 981);
    // This position, 446517, is far beyond 16 bits, so the arithmetic has to be done in a wider
    // type.
    EXPECT_EQ(attributes_record_position(6553), 981 + 6552L * 68);
}

TEST(Readings, TruncatedTowardZeroAndSaturated) {
    struct Case {
        double value;
        int16_t as16;
        int32_t as32;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The limits are symmetric: -32768 becomes -32767 in 16 bits, though it passes unchanged in
    // 32, and -3e9 stops at -2147483647. Fractions are cut off, so -12.7 gives -12, and a NaN
    // gives 0. Limiting has to come before the conversion, because converting a double that does
    // not fit an integer type is undefined in C++.
    const Case cases[] = {
        {40000.0, 32767, 40000},  // 400.00 at decimals 2
        {-40000.0, -32767, -40000},
        {-12.7, -12, -12},
        {12.9, 12, 12},
        {1e6, 32767, 1000000},
        {32767.9, 32767, 32767},
        {-32768.0, -32767, -32768},
        {3e9, 32767, 2147483647},
        {-3e9, -32767, -2147483647},
        {inf, 32767, 2147483647},
        {-inf, -32767, -2147483647},
        {nan, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(saturate_int16(c.value), c.as16) << c.value;
        EXPECT_EQ(saturate_int32(c.value), c.as32) << c.value;
    }
}

// The set-up screens refuse a typed value that an int16 field cannot hold, at both edges.
TEST(HeaderFields, Int16FieldsHoldTheirRangeOnly) {
    // Here -32768 is accepted, unlike in saturate_int16, which stops at -32767: this asks whether
    // the field can hold the value, not how a reading is limited.
    for (long v : {-32768L, -1L, 0L, 32767L}) EXPECT_TRUE(fits_int16(v)) << v;
    for (long v : {-32769L, 32768L, -99999L, 99999L}) EXPECT_FALSE(fits_int16(v)) << v;
}

}  // namespace
