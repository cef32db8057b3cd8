// The attributes entry grid driven by keys over a data file: what the size row does by chart
// type, constant size and sample, the file's bytes the moment a sample is committed, refused
// sizes and defectives, defect counts and their total, insertion, the sample limit and a
// failing write.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "attributes/attribute_setup.h"
#include "attributes_files.h"
#include "entry/attributes_entry.h"
#include "pc/dos.h"
#include "ui/globals.h"

namespace {

using test::attribute_sample;
using test::Bytes;

TEST(AttributeSizeStep, TheConstantSizeIsGivenToNewSamplesOnly) {
    struct Case {
        int chart_type, constant;
        bool first, fresh, from_above;
        SizeStep step;
    };
    const Case cases[] = {
        {CHART_P, 0, false, true, true, SizeStep::typed},
        {CHART_P, 1, false, true, true, SizeStep::constant},
        {CHART_P, 1, true, true, true, SizeStep::typed},      // sample 1 asks
        {CHART_P, 1, false, false, true, SizeStep::typed},    // an existing sample keeps its own
        {CHART_U, 1, false, true, false, SizeStep::typed},    // coming back up
        {CHART_NP, 1, false, true, true, SizeStep::constant},
        {CHART_NP, 1, true, true, true, SizeStep::typed},
        {CHART_NP, 1, false, false, true, SizeStep::passed},  // existing: not overwritten
        {CHART_C, 1, false, true, false, SizeStep::passed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(attribute_size_step(c.chart_type, c.constant, c.first, c.fresh, c.from_above),
                  c.step)
            << c.chart_type << " " << c.constant << c.first << c.fresh << c.from_above;
    EXPECT_EQ(constant_size_default(CHART_P), 0);
    EXPECT_EQ(constant_size_default(CHART_NP), 1);
    EXPECT_EQ(constant_size_default(CHART_C), 1);
    EXPECT_EQ(constant_size_default(CHART_U), 0);
}

// A record as the file lays it out: size, defectives, 11 counts, then the head with the
// runner's clock (08:00:00 on 03/14/89) or the new-sample stamp.
Bytes record(int16_t number, int32_t size, int32_t defectives, std::vector<int32_t> counts,
             bool clock = true) {
    Bytes r;
    test::append_le(r, uint32_t(size), 4);
    test::append_le(r, uint32_t(defectives), 4);
    counts.resize(11);
    for (int32_t c : counts) test::append_le(r, uint32_t(c), 4);
    const int16_t stamp[] = {0, number, int16_t(clock ? 8 : 0), 0, 0, 1, 1, 1986};
    const int16_t clocked[] = {0, number, 8, 0, 0, 3, 14, 1989};
    for (int16_t v : clock ? clocked : stamp) test::append_le(r, uint16_t(v), 2);
    return r;
}

class AttributesEntry : public test::AttributesFileTest {
protected:
    void SetUp() override {
        AttributesFileTest::SetUp();
        pc::MachineConfig config;
        config.clock_fixed = true;
        config.clock = {1989, 3, 14, 8, 0, 0};
        start(config);
    }
    // Runs the grid of chart_type over ABC.spc with the keys.
    int run(int chart_type, AttributesHeader& h, const std::string& keys) {
        pc::DosFile* file = pc::dos_open("D:\\ABC.spc", pc::OpenMode::read_write);
        EXPECT_NE(file, nullptr);
        test::type(keys);
        const int result =
            enter_attributes_data(file, chart_type, new_spc_file_header(KIND_ATTRIBUTES), h);
        pc::dos_close(file);
        EXPECT_TRUE(test::console().keys.empty()) << "keys left: " << test::console().keys.size();
        return result;
    }
    // The file as it is at the wait for the key number `key` (1-based).
    void watch_file_at(std::vector<int> keys) {
        waits = 0;
        test::console().on_wait = [this, keys] {
            ++waits;
            for (int k : keys)
                if (k == waits) seen.push_back(read_file("ABC.spc"));
        };
    }
    // Writes ABC.spc; the header's count becomes the samples', as the job reads it.
    Bytes start_bytes(AttributesHeader& h, const std::vector<AttributesSample>& samples) {
        h.group_count = static_cast<uint16_t>(samples.size());
        Bytes bytes = test::attributes_file(h, samples);
        write_file("ABC.spc", bytes);
        return bytes;
    }
    static Bytes with_header(Bytes bytes, int32_t default_size, uint16_t groups) {
        for (int i = 0; i < 4; ++i) bytes[482 + i] = uint8_t(uint32_t(default_size) >> (8 * i));
        bytes[482 + 6] = uint8_t(groups);
        bytes[482 + 7] = uint8_t(groups >> 8);
        return bytes;
    }
    int waits = 0;
    std::vector<Bytes> seen;
};

// A p chart takes a size for each sample: the one typed, or the last one typed for ENTER. Each
// sample is in the file, with the header's count and default size, once it is committed.
TEST_F(AttributesEntry, EachCommittedSampleIsInTheFileAtOnce) {
    AttributesHeader h = new_attributes_header();
    h.default_size = 60;
    const Bytes start = start_bytes(h, {attribute_sample(1, 50, 5, 0), attribute_sample(2, 60, 7, 0)});
    // Keys 1-7 complete sample 3 (size 45, defectives 3), keys 8-11 sample 4 (ENTER keeps 45).
    watch_file_at({8, 13});
    EXPECT_EQ(run(CHART_P, h, "{ENTER}{ENTER}45{ENTER}3{ENTER}{ENTER}{ENTER}{ENTER}9{ENTER}{ESC}"), 0);
    EXPECT_TRUE(messages.empty()) << messages[0];
    ASSERT_EQ(seen.size(), 2u);
    Bytes after3 = with_header(start, 45, 3);
    const Bytes r3 = record(3, 45, 3, {});
    after3.insert(after3.end(), r3.begin(), r3.end());
    EXPECT_EQ(seen[0], after3);
    Bytes after4 = with_header(after3, 45, 4);
    const Bytes r4 = record(4, 45, 9, {});
    after4.insert(after4.end(), r4.begin(), r4.end());
    EXPECT_EQ(seen[1], after4);
    EXPECT_EQ(read_file("ABC.spc"), after4) << "the sample begun after it is never written";
    EXPECT_EQ(h.group_count, 4);
}

// np: the first sample asks for the size, the others get it without input; defectives above it
// are refused and asked again; F7 cannot make the size variable.
TEST_F(AttributesEntry, AnNpChartKeepsOneSize) {
    AttributesHeader h = new_attributes_header();
    const Bytes start = start_bytes(h, {});
    EXPECT_EQ(run(CHART_NP, h, "{ENTER}{ENTER}50{ENTER}3{ENTER}{ENTER}{ENTER}60{ENTER}x4{F7}x{ENTER}{F10}"), 0);
    EXPECT_EQ(messages, (std::vector<std::string>{"Defectives greater than sample size",
                                                  "Variable sample size not allowed"}));
    EXPECT_EQ(g_constant_size, 1);
    Bytes expected = with_header(start, 50, 2);
    for (const Bytes& r : {record(1, 50, 3, {}), record(2, 50, 4, {})})
        expected.insert(expected.end(), r.begin(), r.end());
    EXPECT_EQ(read_file("ABC.spc"), expected);
}

// With CNST on a p chart new samples get the default size, but walking back through an
// existing sample leaves its own size alone.
TEST_F(AttributesEntry, AnExistingSampleKeepsItsSizeUnderTheConstantSize) {
    AttributesHeader h = new_attributes_header();
    h.default_size = 50;
    start_bytes(h, {attribute_sample(1, 50, 5, 0), attribute_sample(2, 70, 7, 0)});
    // F7 on the new sample 3, LEFT to sample 2, down through it (ENTER on its size keeps 70)
    // and on into sample 3, whose size comes without input.
    EXPECT_EQ(run(CHART_P, h, "{F7}{LEFT}{DOWN}{DOWN}{ENTER}{ENTER}{ENTER}{ENTER}2{ENTER}{F10}"), 0);
    const std::vector<AttributesSample> samples = [&] {
        const Bytes bytes = read_file("ABC.spc");
        std::vector<AttributesSample> out;
        for (std::size_t at = 981; at + 68 <= bytes.size(); at += 68) {
            AttributesSampleBytes raw;
            std::copy(bytes.begin() + long(at), bytes.begin() + long(at) + 68, raw.begin());
            out.push_back(decode_attributes_sample(raw));
        }
        return out;
    }();
    ASSERT_EQ(samples.size(), 3u);
    EXPECT_EQ(samples[1].size, 70);
    EXPECT_EQ(samples[2].size, 50);
    EXPECT_EQ(samples[2].defectives, 2);
    EXPECT_EQ(stored_header().default_size, 50);
}

TEST_F(AttributesEntry, ASizeOfZeroIsRefused) {
    AttributesHeader h = new_attributes_header();
    start_bytes(h, {});
    EXPECT_EQ(run(CHART_U, h, "{ENTER}{ENTER}0{ENTER}x20{ENTER}6{ENTER}{F10}"), 0);
    EXPECT_EQ(messages, std::vector<std::string>{"Sample size cannot equal zero."});
    EXPECT_EQ(stored_header().default_size, 20);
    EXPECT_EQ(stored_header().group_count, 1);
}

// No sample holds more defectives than units, and no size or count is negative: a negative
// value is refused in its field ("Invalid entry.  Try again."), and defectives above the size
// also when the column is left after the size was changed, with the cursor back on the size
// until the sample holds.
TEST_F(AttributesEntry, EverySampleHoldsAtMostItsSizeAndNoNegativeCount) {
    const AttributesSample s1 = attribute_sample(1, 50, 5, 0), s2 = attribute_sample(2, 50, 2, 0);
    auto typed = [](int16_t number, int32_t size, int32_t defectives, std::vector<int32_t> counts) {
        AttributesSample s = attribute_sample(number, size, defectives, 0, counts);
        if (counts.size() == 1) s.defects[1] = 0;  // the total alone, typed on its row
        s.head = SampleHead{0, number, {8, 0, 0}, {3, 14, 1989}};
        return s;
    };
    const std::string GT = "Defectives greater than sample size", INVALID = "Invalid entry.  Try again.";
    struct Case {
        const char* what;
        int chart;
        int names;
        std::vector<AttributesSample> before;
        const char* keys;
        std::vector<std::string> messages;
        std::vector<AttributesSample> after;
    };
    const Case cases[] = {
        {"a size corrected below the defectives, then RIGHT", CHART_P, 0, {s1, s2},
         "{LEFT}{LEFT}{DOWN}{DOWN}3{RIGHT}x50{RIGHT}{F10}", {GT}, {s1, s2}},
        {"... and the defectives lowered to it", CHART_P, 0, {s1, s2},
         "{LEFT}{LEFT}{DOWN}{DOWN}3{RIGHT}x{ENTER}2{ENTER}{F10}", {GT},
         {attribute_sample(1, 3, 2, 0), s2}},
        {"... then F10, twice", CHART_P, 0, {s1, s2},
         "{LEFT}{LEFT}{DOWN}{DOWN}3{F10}x4{F10}x5{F10}", {GT, GT},
         {attribute_sample(1, 5, 5, 0), s2}},
        {"... then UP to the date and LEFT", CHART_P, 0, {s1, s2},
         "{LEFT}{DOWN}{DOWN}1{UP}{LEFT}x2{LEFT}{F10}", {GT}, {s1, attribute_sample(2, 2, 2, 0)}},
        {"a negative size", CHART_P, 0, {}, "{ENTER}{ENTER}-5{ENTER}x20{ENTER}6{ENTER}{F10}",
         {INVALID}, {typed(1, 20, 6, {})}},
        {"a negative size and defectives", CHART_NP, 0, {},
         "{ENTER}{ENTER}-5{ENTER}x5{ENTER}-7{ENTER}x0{ENTER}{F10}", {INVALID, INVALID},
         {typed(1, 5, 0, {})}},
        {"negative defectives", CHART_P, 0, {}, "{ENTER}{ENTER}5{ENTER}-2{ENTER}x2{ENTER}{F10}",
         {INVALID}, {typed(1, 5, 2, {})}},
        {"a negative total of defects", CHART_C, 0, {}, "{ENTER}{ENTER}5{ENTER}-3{ENTER}x3{ENTER}{F10}",
         {INVALID}, {typed(1, 5, 0, {3})}},
        {"a negative count", CHART_U, 2, {}, "{ENTER}{ENTER}20{ENTER}-1{ENTER}x1{ENTER}2{ENTER}{F10}",
         {INVALID}, {typed(1, 20, 0, {1, 2})}},
        // A damaged record holds no one in its column: only what is typed there is checked.
        {"defectives above the size, as the file has them", CHART_P, 0, {attribute_sample(1, 3, 5, 0), s2},
         "{LEFT}{LEFT}{DOWN}{DOWN}{RIGHT}{F10}", {}, {attribute_sample(1, 3, 5, 0), s2}},
        {"a negative size, as the file has it", CHART_P, 0, {attribute_sample(1, -5, 2, 0), s2},
         "{LEFT}{LEFT}{DOWN}{DOWN}{RIGHT}{F10}", {}, {attribute_sample(1, -5, 2, 0), s2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AttributesHeader h = new_attributes_header();
        h.default_size = 50;
        h.defect_count = int16_t(c.names);
        for (int k = 1; k <= c.names; ++k) std::strcpy(h.defects[k].name, "D");
        const Bytes start = start_bytes(h, c.before);
        messages.clear();
        EXPECT_EQ(run(c.chart, h, c.keys), 0);
        EXPECT_EQ(messages, c.messages);
        const Bytes bytes = read_file("ABC.spc");
        Bytes records;
        for (const AttributesSample& sample : c.after) test::append(records, encode_attributes_sample(sample));
        ASSERT_EQ(bytes.size(), 981 + records.size());
        EXPECT_EQ(Bytes(bytes.begin() + 981, bytes.end()), records);
    }
}

// With defect names the defects of a c or u sample are not typed: their total is the sum of
// the counts, shown on row 10 when the column is left. Without names the total is typed.
TEST_F(AttributesEntry, DefectCountsMakeTheTotal) {
    AttributesHeader h = new_attributes_header();
    h.defect_count = 3;
    std::strcpy(h.defects[1].name, "SPOTS");
    std::strcpy(h.defects[2].name, "STREAKS");
    std::strcpy(h.defects[3].name, "HOLES");
    start_bytes(h, {});
    std::string row10, row12;
    test::console().on_wait = [&] {
        if (++waits == 12) {  // at F10, after the column was left
            row10 = test::screen_row(10);
            row12 = test::screen_row(12);
        }
    };
    EXPECT_EQ(run(CHART_U, h, "{ENTER}{ENTER}20{ENTER}2{ENTER}0{ENTER}5{ENTER}{F10}"), 0);
    EXPECT_EQ(row10.substr(0, 23), "\xBA" "Defects:   \xBA" "7         ");
    EXPECT_EQ(row12.substr(1, 5), "SPOTS");
    const Bytes bytes = read_file("ABC.spc");
    ASSERT_EQ(bytes.size(), 981u + 68u);
    const Bytes r = record(1, 20, 0, {7, 2, 0, 5});
    EXPECT_TRUE(std::equal(r.begin(), r.end(), bytes.begin() + 981));
}

// F6 on sample 2 of 4: samples 2-4 become 3-5, sample 2 is new (the default size, no stamp).
TEST_F(AttributesEntry, InsertMakesRoomInFrontOfTheSample) {
    AttributesHeader h = new_attributes_header();
    h.default_size = 30;
    std::vector<AttributesSample> samples;
    for (int16_t k = 1; k <= 4; ++k) samples.push_back(attribute_sample(k, 50, k, 0));
    start_bytes(h, samples);
    EXPECT_EQ(run(CHART_P, h, "{F7}{LEFT}{LEFT}{LEFT}{F6}{F10}"), 0);
    EXPECT_EQ(g_constant_size, 0) << "the chart type's own";
    const Bytes bytes = read_file("ABC.spc");
    ASSERT_EQ(bytes.size(), 981u + 5u * 68u);
    const Bytes inserted = record(2, 30, 0, {}, false);
    EXPECT_TRUE(std::equal(inserted.begin(), inserted.end(), bytes.begin() + 981 + 68));
    for (int k = 3; k <= 5; ++k) {
        const std::size_t at = 981 + std::size_t(k - 1) * 68;
        EXPECT_EQ(bytes[at + 4], k - 1) << "defectives of the old sample " << k - 1;
        EXPECT_EQ(bytes[at + 52 + 2], k) << "numbered " << k;
    }
    EXPECT_EQ(stored_header().group_count, 5);
}

TEST_F(AttributesEntry, TheLastSampleAFileCanHoldEndsTheGrid) {
    struct Case {
        int samples;
        const char* keys;
        int left;
    };
    const Case cases[] = {{MAX_SAMPLES, "x", MAX_SAMPLES},
                          {MAX_SAMPLES - 1, "{ENTER}{ENTER}{ENTER}1{ENTER}x", MAX_SAMPLES}};
    for (const Case& c : cases) {
        AttributesHeader h = new_attributes_header();
        h.default_size = 10;
        std::vector<AttributesSample> samples;
        for (int k = 1; k <= c.samples; ++k) samples.push_back(attribute_sample(int16_t(k), 10, 1, 0));
        start_bytes(h, samples);
        messages.clear();
        EXPECT_EQ(run(CHART_P, h, c.keys), 0) << c.samples;
        EXPECT_EQ(messages, std::vector<std::string>{"Maximum file size reached."}) << c.samples;
        EXPECT_EQ(stored_header().group_count, c.left);
        EXPECT_EQ(read_file("ABC.spc").size(), std::size_t(981 + 68 * c.left));
    }
}

// The record of a completed sample and then the header's count: whichever write fails, the
// failure is shown once, the grid ends, and the file counts only what it holds.
TEST_F(AttributesEntry, AFailedWriteEndsTheGridWithTheFileConsistent) {
    for (long fail : {1L, 2L}) {
        pc::MachineConfig config;
        config.clock_fixed = true;
        config.fail_write = fail;
        start(config);
        AttributesHeader h = new_attributes_header();
        const Bytes start_file = start_bytes(h, {attribute_sample(1, 50, 5, 0)});
        EXPECT_EQ(run(CHART_P, h, "{ENTER}{ENTER}50{ENTER}3{ENTER}x"), -1) << fail;
        EXPECT_EQ(messages, std::vector<std::string>{"Error writting to file."}) << fail;
        EXPECT_EQ(stored_header().group_count, 1) << fail;
        EXPECT_EQ(h.group_count, 1) << fail;
        const Bytes bytes = read_file("ABC.spc");
        EXPECT_TRUE(std::equal(start_file.begin(), start_file.end(), bytes.begin())) << fail;
    }
}

}  // namespace
