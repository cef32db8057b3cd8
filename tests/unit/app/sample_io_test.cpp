// The variables sample transfer in both directions at each reading width, its failures, and
// the checked reading of a data file's headers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "data_file_fixture.h"
#include "datafile/sample_io.h"
#include "pc/dos.h"

namespace {

using test::Bytes;

// The header counts readings, not samples: 3 samples of 4 give a reading_count of 12. Base and
// decimals together decide the width at which readings are stored.
VariablesHeader coded_header(int16_t base, int16_t decimals, int16_t sample_size, int samples) {
    VariablesHeader h = new_variables_header();
    h.base = base;
    h.decimals = decimals;
    h.sample_size = sample_size;
    h.reading_count = uint16_t(samples * sample_size);
    return h;
}

// The common header takes 482 bytes and the variables header ends at 595, which is why the
// transfers below give 595 as the position of the first record.
Bytes file_start(const VariablesHeader& h) {
    Bytes bytes;
    test::append(bytes, encode_spc_file_header(new_spc_file_header(KIND_VARIABLES)));
    test::append(bytes, encode_variables_header(h));
    return bytes;
}

// Copying the bytes keeps the exact pattern, which is needed to build a NaN with a chosen payload.
double from_bits(uint64_t u) {
    double d;
    std::memcpy(&d, &u, 8);
    return d;
}

struct Coding {
    int16_t base, decimals;
    int width;
    std::vector<double> stored[3];  // the stored readings of three samples of four
};

// One coding for each width of 2, 4 and 8 bytes, with values at the ends of each range. Reading
// applies neither base nor decimals: a stored 1234 at two decimals comes back as 1234, not 12.34.
const Coding CODINGS[] = {
    {0, 2, 2, {{1234, -5, 32767, -32768}, {0, 1, -1, 100}, {7, 8, 9, 10}}},
    {100, 0, 4, {{123456, -70000, 0, 2147483647}, {-2147483647, 1, 2, 3}, {4, 5, 6, 7}}},
    {0, 0, 8, {{12.34, -0.1, 1e300, 5e-324}, {-0.0, 1.0 / 3, 2, 3}, {from_bits(0x7FF8000000000123ull), 1, 2, 3}}},
};

class SampleTransfer : public test::DataFileTest {};

TEST_F(SampleTransfer, ReadsARunOfRecordsAtEachWidth) {
    for (const Coding& c : CODINGS) {
        const VariablesHeader h = coded_header(c.base, c.decimals, 4, 3);
        const int length = variables_record_length(h);
        // A record is a head of 16 bytes and then the readings, so four of them make 24, 32 or 48
        // bytes.
        ASSERT_EQ(length, 16 + 4 * c.width);
        Bytes bytes = file_start(h);
        for (int i = 0; i < 3; ++i) {
            const auto note = int16_t(i == 1 ? -7 : 0);
            Bytes record = test::variables_record(test::head(note, int16_t(i + 1)), c.stored[i], c.width);
            bytes.insert(bytes.end(), record.begin(), record.end());
        }
        bytes.push_back(0xEE);  // bytes beyond the counted records are not read
        write_file("ABC.spc", bytes);

        pc::DosFile* file = pc::dos_open("D:\\ABC.spc", pc::OpenMode::read);
        ASSERT_NE(file, nullptr);
        VariablesSample samples[4];
        // 99.0 marks every slot before the read, so that slots 4 to 9, beyond the sample size of
        // 4, can be shown to be untouched. The fourth sample is a guard in the same way, as three
        // records are asked for.
        for (auto& s : samples) std::fill(std::begin(s.values), std::end(s.values), 99.0);
        samples[3].head.note = 555;
        ASSERT_EQ(transfer_samples(file, h, samples, 595, length, 3, TRANSFER_READ), 0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(samples[i].head.sample_no, i + 1);
            EXPECT_EQ(samples[i].head.note, i == 1 ? -7 : 0);
            EXPECT_EQ(samples[i].head.date.year, 1989);
            EXPECT_EQ(samples[i].head.time.minute, 30);
            // Compared by bits because a NaN is unequal to itself and -0.0 equals 0.0, so a plain
            // comparison would fail on the first and miss a lost sign on the second.
            for (int j = 0; j < 4; ++j)
                EXPECT_EQ(test::double_bits(samples[i].values[j]), test::double_bits(c.stored[i][j])) << c.width << " " << i << " " << j;
            for (int j = 4; j < 10; ++j) EXPECT_EQ(samples[i].values[j], 99.0) << "slots past the sample size are left";
        }
        EXPECT_EQ(samples[3].head.note, 555) << "nothing past count";

        // One record from the middle of the run.
        VariablesSample one{};
        // Sample numbers count from 1 here, so number 3 starts two records after the first: 595 +
        // 2 * 24 = 643 at the two-byte width.
        ASSERT_EQ(transfer_samples(file, h, &one, variables_record_position(h, 3), length, 1, TRANSFER_READ), 0);
        EXPECT_EQ(one.head.sample_no, 3);
        EXPECT_EQ(test::double_bits(one.values[0]), test::double_bits(c.stored[2][0]));
        pc::dos_close(file);
        EXPECT_TRUE(messages.empty());
    }
}

TEST_F(SampleTransfer, WritesTruncatedSaturatedRecordsInOneRun) {
    struct Case {
        int16_t decimals, base;
        int width;
        std::vector<double> in[2];
        std::vector<double> stored[2];
    };
    // A signalling NaN with its sign set. Arithmetic on it could change its bits, so it shows that
    // eight-byte readings are moved as they are.
    const double nan_payload = from_bits(0xFFF0000000000001ull);
    // Integer widths cut the fraction toward zero, -12.7 to -12 and -0.5 to 0, and saturate evenly
    // on both sides: -40000 becomes -32767, not -32768, although the read test accepts a stored
    // -32768. Eight-byte readings pass unchanged. Decimals come before base in these rows, unlike
    // in CODINGS.
    const Case cases[] = {
        // 40000 is 400.00 at two decimals: it does not fit an int16 and is stored as 32767.
        {2, 0, 2, {{-12.7, 1e6, 40000, -40000}, {12.99, -0.5, 32767, -32767}},
         {{-12, 32767, 32767, -32767}, {12, 0, 32767, -32767}}},
        {0, 100, 4, {{1.9, -3e9, 2147483647.5, 70000}, {-1.9, 0, 1, 2}},
         {{1, -2147483647, 2147483647, 70000}, {-1, 0, 1, 2}}},
        {0, 0, 8, {{0.1, -0.0, nan_payload, 1e-310}, {1e308, -1e-5, 2, 3}},
         {{0.1, -0.0, nan_payload, 1e-310}, {1e308, -1e-5, 2, 3}}},
    };
    for (const Case& c : cases) {
        const VariablesHeader h = coded_header(c.base, c.decimals, 4, 2);
        const int length = variables_record_length(h);
        write_file("ABC.spc", file_start(h));
        pc::DosFile* file = pc::dos_open("D:\\ABC.spc", pc::OpenMode::read_write);
        ASSERT_NE(file, nullptr);
        VariablesSample samples[2]{};
        for (int i = 0; i < 2; ++i) {
            samples[i].head = test::head(int16_t(i == 0 ? 12 : NOTE_DELETED_EMPTY), int16_t(i + 1));
            std::copy(c.in[i].begin(), c.in[i].end(), samples[i].values);
            samples[i].values[9] = 1e9;  // past the sample size: not written
        }
        ASSERT_EQ(transfer_samples(file, h, samples, 595, length, 2, TRANSFER_WRITE), 0);

        VariablesSample back[2]{};
        // Reads through the same open file with the position given again, so the result does not
        // depend on where the write left the file pointer.
        ASSERT_EQ(transfer_samples(file, h, back, 595, length, 2, TRANSFER_READ), 0);
        pc::dos_close(file);

        // The expected bytes are built without transfer_samples, so an error made alike in writing
        // and reading still shows. Comparing the whole file also proves that the headers are
        // unchanged and nothing follows the second record.
        Bytes expected = file_start(h);
        for (int i = 0; i < 2; ++i) {
            Bytes record = test::variables_record(samples[i].head, c.stored[i], c.width);
            expected.insert(expected.end(), record.begin(), record.end());
            // What comes back is the stored value, not the one passed in: 12.99 returns as 12.
            for (int j = 0; j < 4; ++j) EXPECT_EQ(test::double_bits(back[i].values[j]), test::double_bits(c.stored[i][j]));
            EXPECT_EQ(back[i].head.note, samples[i].head.note);
        }
        EXPECT_EQ(read_file("ABC.spc"), expected) << "width " << c.width;
        EXPECT_TRUE(messages.empty());
    }
}

TEST_F(SampleTransfer, FailedReadsLeaveTheSamplesAlone) {
    struct Case {
        const char* what;
        long position, count;
        const char* message;  // nullptr: nothing shown
    };
    // A record is 16 + 5 * 2 = 26 bytes, so the file ends at 595 + 52 = 647. Three records would
    // need 78 bytes from 595, and the second position, 725, lies past the end. A count of zero or
    // a negative position also returns -1, but without a message.
    const Case cases[] = {
        {"three records asked of a file with two", 595, 3, "SPC file read error."},
        {"a position past the end", 595 + 26 * 5, 1, "SPC file read error."},
        {"no records", 595, 0, nullptr},
        {"a negative position", -26, 1, nullptr},
    };
    const VariablesHeader h = coded_header(0, 2, 5, 3);  // claims three samples, holds two
    Bytes bytes = file_start(h);
    for (int i = 0; i < 2; ++i) {
        Bytes record = test::variables_record(test::head(0, int16_t(i + 1)), {1, 2, 3, 4, 5}, 2);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    write_file("ABC.spc", bytes);
    for (const Case& c : cases) {
        // Messages pile up over the cases of one test, and the check below expects exactly one or
        // none.
        messages.clear();
        pc::DosFile* file = pc::dos_open("D:\\ABC.spc", pc::OpenMode::read_write);
        ASSERT_NE(file, nullptr);
        VariablesSample samples[3]{};
        for (auto& s : samples) {
            s.head.note = 77;
            s.values[0] = -1;
        }
        // The key must be queued before the call, because the message comes up inside it.
        if (c.message) test::type("x");
        EXPECT_EQ(transfer_samples(file, h, samples, c.position, 26, c.count, TRANSFER_READ), -1) << c.what;
        pc::dos_close(file);
        // Holds for the first two samples as well when three are asked for: the two complete
        // records in the file are not handed over from a read that falls short.
        for (const auto& s : samples) {
            EXPECT_EQ(s.head.note, 77) << c.what;
            EXPECT_EQ(s.values[0], -1) << c.what;
        }
        if (c.message) {
            EXPECT_EQ(messages, std::vector<std::string>{c.message}) << c.what;
        } else {
            EXPECT_TRUE(messages.empty()) << c.what;
        }
        EXPECT_EQ(read_file("ABC.spc"), bytes) << c.what;
    }
}

TEST_F(SampleTransfer, NoMemoryForEitherBuffer) {
    const VariablesHeader h = coded_header(0, 2, 5, 1);
    Bytes bytes = file_start(h);
    Bytes record = test::variables_record(test::head(0, 1), {1, 2, 3, 4, 5}, 2);
    bytes.insert(bytes.end(), record.begin(), record.end());
    write_file("ABC.spc", bytes);
    // The number says which allocation fails, so both buffers are tried, each in both directions.
    for (long failing : {1L, 2L}) {
        for (int direction : {TRANSFER_READ, TRANSFER_WRITE}) {
            pc::MachineConfig config;
            config.fail_alloc = failing;
            // Restarting for each combination sets the allocation count back to 0, so that failing
            // counts from here. It must also leave an empty message list, as this loop does not
            // clear it; the file written above stays.
            start(config);
            ASSERT_EQ(pc::allocations_made(), 0);
            pc::DosFile* file = pc::dos_open("D:\\ABC.spc", pc::OpenMode::read_write);
            ASSERT_NE(file, nullptr);
            VariablesSample sample{};
            sample.head.note = 77;
            test::type("x");
            EXPECT_EQ(transfer_samples(file, h, &sample, 595, 26, 1, direction), -1);
            pc::dos_close(file);
            EXPECT_EQ(sample.head.note, 77);
            EXPECT_EQ(messages, std::vector<std::string>{"Insufficient memory."});
            // This matters most for TRANSFER_WRITE: a failed allocation must be noticed before
            // anything reaches the file.
            EXPECT_EQ(read_file("ABC.spc"), bytes);
        }
    }
}

// --- headers ----------------------------------------------------------------------------------

Bytes attributes_file(int16_t defect_count) {
    AttributesHeader a = new_attributes_header();
    a.defect_count = defect_count;
    Bytes bytes;
    test::append(bytes, encode_spc_file_header(new_spc_file_header(KIND_ATTRIBUTES)));
    test::append(bytes, encode_attributes_header(a));
    return bytes;
}

// The type mark is a parameter because variables files carry either 1 or -1. No readings are
// counted, so a sample size of 0 or -1 can be tried without upsetting reading_count.
Bytes variables_file(int16_t type_mark, int16_t sample_size, int16_t moving_size = 2) {
    VariablesHeader v = coded_header(0, 2, sample_size, 0);
    v.moving_size = moving_size;
    Bytes bytes;
    test::append(bytes, encode_spc_file_header(new_spc_file_header(type_mark)));
    test::append(bytes, encode_variables_header(v));
    return bytes;
}

Bytes pareto_file(int16_t entry_count) {
    ParetoBlock p = new_pareto_block();
    p.entry_count = entry_count;
    Bytes bytes;
    test::append(bytes, encode_spc_file_header(new_spc_file_header(KIND_PARETO)));
    test::append(bytes, encode_pareto_block(p));
    return bytes;
}

// The mark is the first two bytes of the file, low byte first. The argument is a copy, so the
// caller's bytes stay as they were.
Bytes with_mark(Bytes bytes, int16_t mark) {
    bytes[0] = uint8_t(mark);
    bytes[1] = uint8_t(uint16_t(mark) >> 8);
    return bytes;
}

Bytes cut(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

class FileHeaders : public test::DataFileTest {};

TEST_F(FileHeaders, GoodHeadersAreReadForTheKindsAccepted) {
    struct Case {
        Bytes bytes;
        int kind, found;
    };
    // These rows hold accepted limits: sample sizes 1 and 10, defect counts 0 and 10, 36 Pareto
    // entries. KIND_WITH_SAMPLES takes variables and attributes files alike, and the result tells
    // which was found: 1 variables, 2 attributes, 3 Pareto.
    const Case cases[] = {
        {variables_file(1, 5), KIND_VARIABLES, 1},
        {variables_file(-1, 1), KIND_VARIABLES, 1},
        {variables_file(1, 10), KIND_WITH_SAMPLES, 1},
        {variables_file(-1, 1, 10), KIND_VARIABLES, 1},
        {variables_file(1, 5, 0), KIND_VARIABLES, 1},  // the moving size counts for n = 1 only
        {attributes_file(10), KIND_ATTRIBUTES, 2},
        {attributes_file(0), KIND_WITH_SAMPLES, 2},
        {pareto_file(36), KIND_PARETO, 3},
    };
    for (const Case& c : cases) {
        write_file("ABC.spc", c.bytes);
        pc::DosFile* file = pc::dos_open("D:\\ABC.spc", pc::OpenMode::read_write);
        ASSERT_NE(file, nullptr);
        DataFileHeaders headers{};
        EXPECT_EQ(read_data_file_headers(file, c.kind, headers), c.found);
        pc::dos_close(file);
        // The cast brings back the sign: bytes FF FF make 65535 as an int, but the mark is -1.
        EXPECT_EQ(headers.file.type_mark, int16_t(c.bytes[0] | c.bytes[1] << 8));
        // The headers start zeroed, so a blank here shows that the text came from the file.
        EXPECT_EQ(headers.file.header_values[0][0], ' ');
        if (c.found == 1) {
            // 482 skips the common header, and 0x27 is the offset of the sample size within the
            // variables header. One byte is enough because accepted sizes end at 10.
            EXPECT_EQ(headers.variables.sample_size, c.bytes[482 + 0x27]);
        } else if (c.found == 2) {
            EXPECT_EQ(headers.attributes.defect_count, c.bytes[482 + 8]);
            EXPECT_STREQ(headers.attributes.defects[0].name, "Combined");
        } else {
            EXPECT_EQ(headers.pareto.entry_count, 36);
        }
        EXPECT_TRUE(messages.empty());
    }
}

// A damaged or foreign header is refused with one message, and neither the file nor the
// caller's headers change.
TEST_F(FileHeaders, BadHeadersAreRefusedAndLeftAlone) {
    struct Case {
        const char* what;
        Bytes bytes;
        int kind;
        const char* message;
    };
    const char* READ = "SPC file read error.";
    const char* TYPE = "Wrong type of SPC File.";
    // Values just outside a limit and files cut short give the read error; a mark that is unknown
    // or does not suit the kind asked for gives the type message. 594 is one byte short of a full
    // variables header.
    const Case cases[] = {
        {"sample size 0", variables_file(1, 0), KIND_VARIABLES, READ},
        {"sample size 11", variables_file(1, 11), KIND_WITH_SAMPLES, READ},
        {"sample size -1", variables_file(-1, -1), KIND_VARIABLES, READ},
        // The chart constants are indexed by the moving size of single readings.
        {"moving size 1", variables_file(-1, 1, 1), KIND_VARIABLES, READ},
        {"moving size 11", variables_file(1, 1, 11), KIND_WITH_SAMPLES, READ},
        {"moving size -2", variables_file(-1, 1, -2), KIND_VARIABLES, READ},
        {"defect count 11", attributes_file(11), KIND_ATTRIBUTES, READ},
        {"defect count -1", attributes_file(-1), KIND_WITH_SAMPLES, READ},
        {"entry count 37", pareto_file(37), KIND_PARETO, READ},
        {"a common header cut short", cut(variables_file(1, 5), 300), KIND_VARIABLES, READ},
        {"a variables header cut short", cut(variables_file(1, 5), 594), KIND_VARIABLES, READ},
        {"an attributes header cut short", cut(attributes_file(3), 900), KIND_ATTRIBUTES, READ},
        {"an empty file", Bytes{}, KIND_WITH_SAMPLES, READ},
        {"attributes opened as variables", attributes_file(3), KIND_VARIABLES, TYPE},
        {"variables opened as attributes", variables_file(-1, 1), KIND_ATTRIBUTES, TYPE},
        {"a Pareto file for samples", pareto_file(2), KIND_WITH_SAMPLES, TYPE},
        {"variables opened as Pareto", variables_file(1, 5), KIND_PARETO, TYPE},
        {"an unknown type mark", with_mark(variables_file(1, 5), 7), KIND_WITH_SAMPLES, TYPE},
        {"type mark 0", with_mark(attributes_file(1), 0), KIND_WITH_SAMPLES, TYPE},
    };
    for (const Case& c : cases) {
        messages.clear();
        write_file("ABC.spc", c.bytes);
        pc::DosFile* file = pc::dos_open("D:\\ABC.spc", pc::OpenMode::read_write);
        ASSERT_NE(file, nullptr);
        DataFileHeaders headers{};
        // 99 is neither a type mark nor a sample size that would be accepted, so finding it
        // afterwards proves the field was not written.
        headers.file.type_mark = 99;
        headers.variables.sample_size = 99;
        test::type("x");
        EXPECT_EQ(read_data_file_headers(file, c.kind, headers), -1) << c.what;
        pc::dos_close(file);
        EXPECT_EQ(messages, std::vector<std::string>{c.message}) << c.what;
        // Must hold even where the common header is good and the second one is cut or out of
        // range, so the caller's headers may be filled only after both have passed.
        EXPECT_EQ(headers.file.type_mark, 99) << c.what;
        EXPECT_EQ(headers.variables.sample_size, 99) << c.what;
        EXPECT_EQ(read_file("ABC.spc"), c.bytes) << c.what;
    }
}

}  // namespace
