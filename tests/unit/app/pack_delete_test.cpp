// Packing deleted samples out of data files, and deleting data files with their note files,
// checked on the files' bytes.
#include <gtest/gtest.h>

#include <filesystem>

#include "data_file_fixture.h"
#include "maintenance/pack_delete.h"

namespace {

using test::Bytes;

// Runs `pack_file` and `delete_file` on real files in a test directory, with the answers queued as
// keys, and compares the bytes left on disk. `variables_file` and `attributes_file` build a data
// file together with the offsets that describe it, and `packed` uses those offsets to work out the
// expected result without calling the code under test. The note given for a sample decides its
// fate: a negative one marks it deleted, zero or a positive one keeps it. The failure cases also
// check the message, that no temporary copy ABC.$$$ is left, and that the queued keys were used
// up.
constexpr int16_t GONE = NOTE_DELETED_EMPTY;

// Overwrites two existing bytes, low byte first, so `at + 1` must lie inside the array. A negative
// value goes in as two's complement: -1 becomes FF FF.
void put16(Bytes& bytes, std::size_t at, int value) {
    bytes[at] = uint8_t(value);
    bytes[at + 1] = uint8_t(unsigned(value) >> 8);
}

// A data file with one record per note, sample numbers 1..n and distinct readings and counts.
struct DataFile {
    Bytes bytes;
    // Equals the size of all headers together, and so the size of a file without samples.
    long records_at;
    int record_length;
    std::size_t count_at;  // reading_count or group_count
    // Variables records begin with the 16-byte head; attributes records end with it, at 0x34 = 52
    // of 68 bytes.
    std::size_t head_at;   // of the sample head in a record
    // Variables headers count single readings, attributes headers count groups. Three kept samples
    // of 5 are therefore stored as 15, three kept groups as 3.
    int count_unit;        // sample_size, or 1 for attributes
};

// `base` and `decimals` are passed in because `reading_width` derives the stored width of a
// reading from the header, which lets the tests cover every record layout. The name and limits set
// here only give the header contents that a pack could lose.
DataFile variables_file(int16_t type_mark, int16_t base, int16_t decimals, int16_t sample_size,
                        const std::vector<int16_t>& notes) {
    SpcFileHeader h = new_spc_file_header(type_mark);
    std::strcpy(h.header_values[2], "AXLE 7");
    VariablesHeader v = new_variables_header();
    v.base = base;
    v.decimals = decimals;
    v.sample_size = sample_size;
    v.moving_size = 3;
    v.reading_count = uint16_t(notes.size() * std::size_t(sample_size));
    v.ucl_x = 12.5;
    v.upper_spec = 3.25;
    // The file header takes 482 bytes and the variables header 113, so records start at 595. The
    // brace order must follow the members of `DataFile`.
    DataFile f{{}, 595, variables_record_length(v), 482 + 0x2D, 0, sample_size};
    test::append(f.bytes, encode_spc_file_header(h));
    test::append(f.bytes, encode_variables_header(v));
    const int width = reading_width(v);
    for (std::size_t i = 0; i < notes.size(); ++i) {
        // Readings differ from sample to sample, so a record copied from the wrong place is
        // noticed. Sample 1 of size 5 holds -50 to -46 and sample 2 holds 50 to 54; the 8-byte
        // form uses eighths, which a double stores exactly.
        std::vector<double> values;
        // Signed arithmetic: sample 1 holds negative readings.
        for (int j = 0; j < sample_size; ++j)
            values.push_back(width == 8 ? double(i) + j / 8.0 : double(long(i) * 100 + j - 50));
        Bytes r = test::variables_record(test::head(notes[i], int16_t(i + 1)), values, width);
        f.bytes.insert(f.bytes.end(), r.begin(), r.end());
    }
    return f;
}

// Like `variables_file`, but with a fixed record of 68 bytes and records from 981 on.
DataFile attributes_file(const std::vector<int16_t>& notes) {
    AttributesHeader a = new_attributes_header();
    a.defect_count = 2;
    a.group_count = uint16_t(notes.size());
    a.p_bar = 0.125f;
    std::strcpy(a.defects[1].name, "Scratch");
    DataFile f{{}, 981, 68, 482 + 6, 0x34, 1};
    test::append(f.bytes, encode_spc_file_header(new_spc_file_header(KIND_ATTRIBUTES)));
    test::append(f.bytes, encode_attributes_header(a));
    for (std::size_t i = 0; i < notes.size(); ++i) {
        AttributesSample s{};
        // Size, defectives and defects depend on the index, so no two records are alike.
        s.size = int32_t(50 + i);
        s.defectives = int32_t(i);
        s.defects[0] = s.defects[1] = int32_t(i * 3);
        s.head = test::head(notes[i], int16_t(i + 1));
        test::append(f.bytes, encode_attributes_sample(s));
    }
    return f;
}

// What a pack must leave: the headers unchanged but for the count, and the kept records' bytes
// in order, renumbered from 1.
Bytes packed(const DataFile& f, const std::vector<int16_t>& notes) {
    Bytes out(f.bytes.begin(), f.bytes.begin() + f.records_at);
    int kept = 0;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        // Zero means no note and is kept; only a negative value is a deletion mark.
        if (notes[i] < 0) continue;
        auto from = f.bytes.begin() + f.records_at + long(i) * f.record_length;
        out.insert(out.end(), from, from + f.record_length);
        // The record was just appended, so it starts one record length before the end. The sample
        // number follows the two-byte note in the head, and the note itself stays as it was.
        put16(out, out.size() - std::size_t(f.record_length) + f.head_at + 2, ++kept);
    }
    // Done last, when `kept` is final. With no sample kept it writes 0.
    put16(out, f.count_at, kept * f.count_unit);
    return out;
}

// Gives every pack test a note file beside the data file. Its contents are only compared, so they
// need not form valid notes.
class PackFile : public test::DataFileTest {
protected:
    void SetUp() override {
        test::DataFileTest::SetUp();
        std::strcpy(g_settings.file_name, "OTHER");  // the name typed at the prompt is the one used
        write_file("ABC.not", note_file);
    }
    const Bytes note_file = Bytes(2 + 132 * 7, 0x41);
};

TEST_F(PackFile, DropsDeletedSamplesAndRenumbersTheRest) {
    struct Case {
        const char* what;
        DataFile file;
        std::vector<int16_t> notes;
    };
    // Covers both kinds of deletion mark: -7 is a deleted sample that has note 7, `GONE` a deleted
    // one without a note. Samples 1, 3 and 5 remain and become 1, 2 and 3.
    const std::vector<int16_t> two_and_four = {0, -7, 7, GONE, 0};
    const std::vector<int16_t> none = {3, 0, 0};
    const std::vector<int16_t> all = {GONE, -1, -6553};
    const Case cases[] = {
        {"int16 readings, samples 2 and 4 deleted", variables_file(1, 0, 2, 5, two_and_four), two_and_four},
        {"double readings, samples 2 and 4 deleted", variables_file(1, 0, 0, 3, two_and_four), two_and_four},
        {"int32 readings, nothing deleted", variables_file(1, 100, 0, 10, none), none},
        {"individuals, samples 2 and 4 deleted", variables_file(-1, 0, 3, 1, two_and_four), two_and_four},
        {"variables, every sample deleted", variables_file(1, 0, 2, 4, all), all},
        {"attributes, samples 2 and 4 deleted", attributes_file(two_and_four), two_and_four},
        {"attributes, nothing deleted", attributes_file(none), none},
        {"attributes, every sample deleted", attributes_file(all), all},
    };
    for (const Case& c : cases) {
        write_file("ABC.spc", c.file.bytes);
        messages.clear();
        test::type("abc{ENTER}Y");
        // The return value is 1 for a pack, a refusal and an answer of N alike, so success has to
        // be read from the files and messages.
        EXPECT_EQ(pack_file(), 1);
        // The question starts at column 10 and must name the file typed at the prompt, in upper
        // case, not the OTHER left in the settings.
        EXPECT_EQ(last_wait_row24.substr(9, 35), "         Ok to pack file ABC <Y/N> ") << c.what;
        EXPECT_TRUE(messages.empty()) << c.what;
        const Bytes after = read_file("ABC.spc");
        EXPECT_EQ(after, packed(c.file, c.notes)) << c.what;
        EXPECT_FALSE(exists("ABC.$$$")) << c.what;
        EXPECT_EQ(read_file("ABC.not"), note_file) << "the note file is not touched";
        EXPECT_TRUE(test::console().keys.empty()) << c.what;
    }
}

// With every sample deleted the file shrinks to its headers and is not removed.
TEST_F(PackFile, EmptyResultsAreJustTheHeaders) {
    write_file("ABC.spc", variables_file(1, 0, 2, 4, {GONE, -2}).bytes);
    test::type("ABC{ENTER}Y");
    pack_file();
    EXPECT_EQ(read_file("ABC.spc").size(), 595u);
    write_file("ABC.spc", attributes_file({-9, GONE}).bytes);
    test::type("ABC{ENTER}Y");
    pack_file();
    EXPECT_EQ(read_file("ABC.spc").size(), 981u);
}

TEST_F(PackFile, KeptNotesStayLinked) {
    const DataFile f = variables_file(1, 0, 2, 2, {0, -7, 7, GONE, 0});
    write_file("ABC.spc", f.bytes);
    test::type("ABC{ENTER}Y");
    pack_file();
    const Bytes after = read_file("ABC.spc");
    // A record is the 16-byte head plus two 2-byte readings. The assertion stops the test before
    // the byte reads below could run past the end.
    ASSERT_EQ(after.size(), 595u + 3 * 20);
    const int notes[] = {0, 7, 0}, numbers[] = {1, 2, 3};
    // Reads note and number back low byte first. For k = 1 the note 7 is at 615 and the number 2
    // at 617, although that sample was number 3 before.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(int16_t(after[595 + 20 * k] | after[596 + 20 * k] << 8), notes[k]);
        EXPECT_EQ(int16_t(after[597 + 20 * k] | after[598 + 20 * k] << 8), numbers[k]);
    }
    EXPECT_EQ(after[482 + 0x2D], 6);  // reading_count: 3 samples of 2
}

TEST_F(PackFile, AnsweringNoChangesNothing) {
    const DataFile f = variables_file(1, 0, 2, 5, {0, -7, 7, GONE, 0});
    write_file("ABC.spc", f.bytes);
    test::type("ABC{ENTER}N");
    EXPECT_EQ(pack_file(), 1);
    EXPECT_EQ(read_file("ABC.spc"), f.bytes);
    EXPECT_FALSE(exists("ABC.$$$"));
    EXPECT_TRUE(messages.empty());
}

// A damaged header is refused before the question; records the header claims but the file
// lacks fail the copy. Either way the data file keeps every byte and the copy is removed.
TEST_F(PackFile, DamagedFilesAreRefusedAndLeftAlone) {
    struct Case {
        const char* what;
        Bytes bytes;
        const char* keys;
        const char* message;
    };
    Bytes size_0 = variables_file(1, 0, 2, 5, {0, 0}).bytes;
    // Offset 0x27 of the variables header holds the sample size. The values 0 and 11 lie just
    // outside the sizes 1 to 10 that the other tests pack.
    put16(size_0, 482 + 0x27, 0);
    Bytes size_11 = variables_file(1, 0, 2, 5, {0, 0}).bytes;
    put16(size_11, 482 + 0x27, 11);
    Bytes defects_11 = attributes_file({0, -1}).bytes;
    // The defect count is at offset 8 of the attributes header; 11 and -1 test both ends of its
    // range.
    put16(defects_11, 482 + 8, 11);
    Bytes defects_neg = attributes_file({0, -1}).bytes;
    put16(defects_neg, 482 + 8, -1);
    Bytes short_header = variables_file(1, 0, 2, 5, {}).bytes;
    // Keeps the 482-byte file header whole and only 18 bytes of the variables header, so the kind
    // can still be read.
    short_header.resize(500);
    Bytes missing_records = variables_file(1, 0, 2, 5, {0, -1, 0}).bytes;
    // Claims 30 readings, six samples of 5, while three records follow. The copy then fails
    // partway and has to be cleaned up.
    put16(missing_records, 482 + 0x2D, 5 * 6);
    Bytes missing_groups = attributes_file({0, -1, 0}).bytes;
    put16(missing_groups, 482 + 6, 4);
    Bytes pareto;
    test::append(pareto, encode_spc_file_header(new_spc_file_header(KIND_PARETO)));
    test::append(pareto, encode_pareto_block(new_pareto_block()));
    // The closing x dismisses the message. The Pareto case has no Y because the wrong kind is
    // known from the file header, before any question; after N the damaged header is never
    // reported.
    const Case cases[] = {
        // The question comes before the kind header is read: a damaged one is found after Y.
        {"sample size 0", size_0, "ABC{ENTER}Yx", "SPC file read error."},
        {"sample size 11", size_11, "ABC{ENTER}Yx", "SPC file read error."},
        {"defect count 11", defects_11, "ABC{ENTER}Yx", "SPC file read error."},
        {"defect count -1", defects_neg, "ABC{ENTER}Yx", "SPC file read error."},
        {"a header cut short", short_header, "ABC{ENTER}Yx", "SPC file read error."},
        {"a damaged header, then N", size_11, "ABC{ENTER}N", nullptr},
        {"six samples claimed, three there", missing_records, "ABC{ENTER}Yx", "SPC file read error."},
        {"four groups claimed, three there", missing_groups, "ABC{ENTER}Yx", "SPC file read error."},
        {"a Pareto file", pareto, "ABC{ENTER}x", "Wrong type of SPC File."},
    };
    for (const Case& c : cases) {
        write_file("ABC.spc", c.bytes);
        messages.clear();
        test::type(c.keys);
        EXPECT_EQ(pack_file(), 1);
        if (c.message) {
            EXPECT_EQ(messages, std::vector<std::string>{c.message}) << c.what;
        } else {
            EXPECT_TRUE(messages.empty()) << c.what;
        }
        // The data file must keep its bytes even when part of the copy had already been written.
        EXPECT_EQ(read_file("ABC.spc"), c.bytes) << c.what;
        EXPECT_FALSE(exists("ABC.$$$")) << c.what;
        EXPECT_TRUE(test::console().keys.empty()) << c.what;
    }
}

TEST_F(PackFile, FilesThatCannotBeOpened) {
    test::type("ABC{ENTER}x");
    pack_file();
    EXPECT_EQ(messages, std::vector<std::string>{"Can't open SPC File."});
    EXPECT_FALSE(exists("ABC.$$$"));
    EXPECT_FALSE(exists("ABC.spc"));

    // The copy cannot be created: the data file is left as it was.
    const Bytes bytes = variables_file(1, 0, 2, 5, {0, -1}).bytes;
    write_file("ABC.spc", bytes);
    // A directory of that name makes creating the copy fail while the data file still opens. The
    // keys hold no Y, since this failure comes before the question.
    std::filesystem::create_directory(path("ABC.$$$"));
    messages.clear();
    test::type("ABC{ENTER}x");
    pack_file();
    EXPECT_EQ(messages, std::vector<std::string>{"Can't open SPC File."});
    EXPECT_EQ(read_file("ABC.spc"), bytes);
    EXPECT_TRUE(test::console().keys.empty());
}

class DeleteFile : public test::DataFileTest {};

TEST_F(DeleteFile, RemovesTheDataFileAndItsNotes) {
    struct Case {
        const char* what;
        bool spc, note;
        const char* keys;
        bool spc_after, note_after;
        const char* message;
    };
    // Without a data file there is no question, and a note file left on its own is not deleted.
    const Case cases[] = {
        {"with a note file", true, true, "abc{ENTER}Y", false, false, nullptr},
        {"without a note file", true, false, "abc{ENTER}y", false, false, nullptr},
        {"answered N", true, true, "abc{ENTER}N", true, true, nullptr},
        {"no data file", false, true, "abc{ENTER}x", false, true, "Can't open SPC File."},
    };
    for (const Case& c : cases) {
        // The cases share one directory, so files left by the previous case would change the
        // result of the next.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directory(dir_);
        std::strcpy(g_settings.file_name, "OTHER");
        if (c.spc) write_file("ABC.spc", attributes_file({0}).bytes);
        if (c.note) write_file("ABC.not", Bytes(134, 1));
        // Shares the base name ABC; only the .spc and .not files may go.
        write_file("ABC.dat", Bytes(3, '1'));
        // Carries the name in the settings before the prompt, so it would vanish if the typed name
        // were ignored.
        write_file("OTHER.spc", Bytes(595, 0));
        messages.clear();
        test::type(c.keys);
        EXPECT_EQ(delete_file(), 1);
        EXPECT_EQ(exists("ABC.spc"), c.spc_after) << c.what;
        EXPECT_EQ(exists("ABC.not"), c.note_after) << c.what;
        EXPECT_TRUE(exists("ABC.dat")) << c.what;
        EXPECT_TRUE(exists("OTHER.spc")) << c.what;
        if (c.message) {
            EXPECT_EQ(messages, std::vector<std::string>{c.message}) << c.what;
        } else {
            EXPECT_TRUE(messages.empty()) << c.what;
            const std::string text = "This deletes ABC from the disk.  Continue (Y/N) ";
            EXPECT_EQ(last_wait_row24.substr(9, text.size()), text) << c.what;
        }
        EXPECT_TRUE(test::console().keys.empty()) << c.what;
    }
}

}  // namespace
