// Byte codecs of the .spc records (little-endian, field by field at fixed offsets), the values a
// new file starts with, the deletion mark, and the width and position arithmetic of the
// variables readings.
#include "datafile/spc_format.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstddef>
#include <cstring>

namespace {

// Field sizes add up to the record sizes the file layout fixes.
static_assert(SPC_FILE_HEADER_SIZE == 2 + HEADER_FIELDS * 80);
// Each sum lists the fields in file order, strings first or last as they lie on disk. Here 11 + 4
// + 24 + 8 + 40 + 2 + 24 = 113. Adding or widening a field breaks the build until the size
// constant is changed with it, and that would move all records behind the header.
static_assert(VARIABLES_HEADER_SIZE == 11 + 2 * 2 + 3 * 8 + 4 * 2 + 5 * 8 + 2 + 3 * 8);
static_assert(DEFECT_SLOT_SIZE == 11 + 6 * 4 + 6);
// Slot 0 counts too, so there are eleven slots of 41 bytes: 4 + 6 + 24 + 451 + 2 + 12 = 499.
static_assert(ATTRIBUTES_HEADER_SIZE ==
              4 + 3 * 2 + 6 * 4 + (MAX_DEFECTS + 1) * DEFECT_SLOT_SIZE + 2 + 3 * 4);
static_assert(PARETO_ENTRY_SIZE == 35 + 4 + 2);
static_assert(PARETO_BLOCK_SIZE == 2 * 6 + PARETO_MAX_ENTRIES * PARETO_ENTRY_SIZE + 2);
static_assert(SAMPLE_HEAD_SIZE == 8 * 2);
static_assert(ATTRIBUTES_SAMPLE_SIZE == 2 * 4 + (MAX_DEFECTS + 1) * 4 + SAMPLE_HEAD_SIZE);
// The kind header follows the common header directly and the records follow the kind header
// directly: 482 + 113 = 595, and 482 + 499 = 981 for attributes.
static_assert(VARIABLES_RECORDS_OFFSET == KIND_HEADER_OFFSET + VARIABLES_HEADER_SIZE);
static_assert(ATTRIBUTES_RECORDS_OFFSET == KIND_HEADER_OFFSET + ATTRIBUTES_HEADER_SIZE);
// The codecs copy the bit patterns of float and double into 4- and 8-byte integers, which works
// only with these sizes.
static_assert(sizeof(float) == 4 && sizeof(double) == 8);

// Writes fields in order into a byte array. Each field names the offset it belongs at, and
// the writer checks that it is exactly where the previous fields ended, so a gap or an overlap
// in a codec cannot go unnoticed.
class Writer {
public:
    // Borrows the array, which must outlive the writer. Writing starts at byte 0.
    Writer(uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}
    void u16(std::size_t at, uint16_t v) { put(at, uint32_t(v), 2); }
    // The step through uint16_t keeps the two's complement pattern: -2 becomes 0xFFFE and is
    // written as the bytes FE FF.
    void i16(std::size_t at, int16_t v) { put(at, uint32_t(uint16_t(v)), 2); }
    void i32(std::size_t at, int32_t v) { put(at, uint32_t(v), 4); }
    // The bits are copied with memcpy because a cast would convert the value, and reading a float
    // through an integer pointer is undefined.
    void f32(std::size_t at, float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        put(at, bits, 4);
    }
    // Has its own loop because put carries only 32 bits. The order is the same, lowest byte first.
    void f64(std::size_t at, double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        here(at, 8);
        for (int i = 0; i < 8; ++i) bytes_[pos_++] = uint8_t(bits >> (8 * i));
    }
    void raw(std::size_t at, const void* src, std::size_t n) {
        here(at, n);
        std::memcpy(bytes_ + pos_, src, n);
        pos_ += n;
    }
    // Call it after the last field: it asserts that the record was filled to its end, which
    // catches a field left out at the tail that the offset checks cannot see.
    void done() const { assert(pos_ == size_); }

private:
    // The offset serves only this check. The bytes go to pos_, so under NDEBUG the order of the
    // calls alone decides the layout.
    void here([[maybe_unused]] std::size_t at, [[maybe_unused]] std::size_t n) const {
        assert(at == pos_ && pos_ + n <= size_);
    }
    void put(std::size_t at, uint32_t v, int n) {
        here(at, std::size_t(n));
        // Shifting the value, rather than copying its memory, gives little-endian bytes on any
        // host. Bits above the n bytes are dropped.
        for (int i = 0; i < n; ++i) bytes_[pos_++] = uint8_t(v >> (8 * i));
    }
    uint8_t* bytes_;
    [[maybe_unused]] std::size_t size_;  // for the assertions
    std::size_t pos_ = 0;
};

// Reads fields in order, with the same offset check as Writer.
class Reader {
public:
    Reader(const uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}
    uint16_t u16(std::size_t at) { return uint16_t(get(at, 2)); }
    // Narrowing to uint16_t first and then to int16_t restores the sign: FE FF is read as 0xFFFE
    // and becomes -2.
    int16_t i16(std::size_t at) { return int16_t(uint16_t(get(at, 2))); }
    int32_t i32(std::size_t at) { return int32_t(get(at, 4)); }
    float f32(std::size_t at) {
        uint32_t bits = get(at, 4);
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    }
    double f64(std::size_t at) {
        here(at, 8);
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits |= uint64_t(bytes_[pos_++]) << (8 * i);
        double v;
        std::memcpy(&v, &bits, 8);
        return v;
    }
    void raw(std::size_t at, void* dst, std::size_t n) {
        here(at, n);
        std::memcpy(dst, bytes_ + pos_, n);
        pos_ += n;
    }
    // Passes over bytes that are not wanted, so that the next field's offset still matches pos_.
    void skip(std::size_t at, std::size_t n) {
        here(at, n);
        pos_ += n;
    }
    void done() const { assert(pos_ == size_); }

private:
    void here([[maybe_unused]] std::size_t at, [[maybe_unused]] std::size_t n) const {
        assert(at == pos_ && pos_ + n <= size_);
    }
    uint32_t get(std::size_t at, int n) {
        here(at, std::size_t(n));
        uint32_t v = 0;
        // The cast to uint32_t comes before the shift: a plain uint8_t is promoted to int, and a
        // high byte of 0x80 or more shifted by 24 would reach its sign bit.
        for (int i = 0; i < n; ++i) v |= uint32_t(bytes_[pos_++]) << (8 * i);
        return v;
    }
    const uint8_t* bytes_;
    [[maybe_unused]] std::size_t size_;  // for the assertions
    std::size_t pos_ = 0;
};

// A sample head sits at `base` inside a larger record (the attributes sample carries one).
void write_head(Writer& w, std::size_t base, const SampleHead& h) {
    w.i16(base + 0, h.note);
    w.i16(base + 2, h.sample_no);
    w.i16(base + 4, h.time.hour);
    w.i16(base + 6, h.time.minute);
    w.i16(base + 8, h.time.second);
    w.i16(base + 10, h.date.month);
    w.i16(base + 12, h.date.day);
    w.i16(base + 14, h.date.year);
}

// Each read moves the cursor, so the fields stay separate statements in file order.
// load_sample_head in the header decodes the same offsets by itself and has to be changed together
// with this.
SampleHead read_head(Reader& r, std::size_t base) {
    SampleHead h{};
    h.note = r.i16(base + 0);
    h.sample_no = r.i16(base + 2);
    h.time.hour = r.i16(base + 4);
    h.time.minute = r.i16(base + 6);
    h.time.second = r.i16(base + 8);
    h.date.month = r.i16(base + 10);
    h.date.day = r.i16(base + 12);
    h.date.year = r.i16(base + 14);
    return h;
}

// Six bytes in the order month, day, year, the same order as the date inside a sample head.
void write_date(Writer& w, std::size_t base, const DateValue& d) {
    w.i16(base + 0, d.month);
    w.i16(base + 2, d.day);
    w.i16(base + 4, d.year);
}

DateValue read_date(Reader& r, std::size_t base) {
    DateValue d{};
    d.month = r.i16(base + 0);
    d.day = r.i16(base + 2);
    d.year = r.i16(base + 4);
    return d;
}

// Puts `text` at the start of a zeroed character array.
template <std::size_t N>
void set_text(char (&field)[N], const char* text) {
    // The text must leave room for its terminating zero: ten characters at most in the 11-byte
    // units and defect names.
    assert(std::strlen(text) < N);
    std::memset(field, 0, N);
    std::memcpy(field, text, std::strlen(text));
}

constexpr char TWENTY_SPACES[] = "                    ";
constexpr char TEN_SPACES[] = "          ";
constexpr char NINE_SPACES[] = "         ";
// A blank header value fills exactly the characters that are shown and edited.
static_assert(sizeof TWENTY_SPACES == HEADER_VALUE_CHARS + 1);

// Reading width by coding: doubles when nothing is scaled, int32 when the scaled value may
// need more than four decimals' room, int16 otherwise.
constexpr int WIDTH_DOUBLE = 8, WIDTH_INT32 = 4, WIDTH_INT16 = 2;

}  // namespace

// --- codecs -----------------------------------------------------------------------------------

SpcFileHeaderBytes encode_spc_file_header(const SpcFileHeader& header) {
    SpcFileHeaderBytes bytes{};
    Writer w(bytes.data(), bytes.size());
    w.i16(0, header.type_mark);
    // Value i starts at 2 + 80 * i, so the last one runs from 402 to the record's end at 482. All
    // 80 bytes are copied, including those behind the terminator, and decoding brings them back
    // unchanged.
    for (int i = 0; i < HEADER_FIELDS; ++i) w.raw(2 + std::size_t(i) * 80, header.header_values[i], 80);
    w.done();
    return bytes;
}

SpcFileHeader decode_spc_file_header(const SpcFileHeaderBytes& bytes) {
    SpcFileHeader header{};
    Reader r(bytes.data(), bytes.size());
    header.type_mark = r.i16(0);
    for (int i = 0; i < HEADER_FIELDS; ++i) r.raw(2 + std::size_t(i) * 80, header.header_values[i], 80);
    r.done();
    return header;
}

VariablesHeaderBytes encode_variables_header(const VariablesHeader& h) {
    VariablesHeaderBytes bytes{};
    Writer w(bytes.data(), bytes.size());
    w.raw(0x00, h.units, sizeof h.units);
    // The 11-byte units put this word at an odd offset, and the doubles follow without padding. A
    // struct in memory would normally be padded here, so it cannot be written to the file as it
    // is.
    w.i16(0x0B, h.base);
    w.i16(0x0D, h.decimals);
    w.f64(0x0F, h.nominal);
    w.f64(0x17, h.lower_spec);
    w.f64(0x1F, h.upper_spec);
    w.i16(0x27, h.sample_size);
    w.i16(0x29, h.interval);
    w.i16(0x2B, h.moving_size);
    // Unsigned, unlike the words around it: counts from 32768 to 65535 must not turn negative.
    // Decoding reads it with u16 as well.
    w.u16(0x2D, h.reading_count);
    w.f64(0x2F, h.mean_xbar);
    w.f64(0x37, h.mean_range);
    w.f64(0x3F, h.ucl_x);
    w.f64(0x47, h.lcl_x);
    w.f64(0x4F, h.ucl_r);
    w.i16(0x57, h.manual_scale);
    w.f64(0x59, h.x_upper_bound);
    w.f64(0x61, h.x_lower_bound);
    w.f64(0x69, h.r_upper_bound);
    w.done();
    return bytes;
}

VariablesHeader decode_variables_header(const VariablesHeaderBytes& bytes) {
    VariablesHeader h{};
    Reader r(bytes.data(), bytes.size());
    r.raw(0x00, h.units, sizeof h.units);
    h.base = r.i16(0x0B);
    h.decimals = r.i16(0x0D);
    h.nominal = r.f64(0x0F);
    h.lower_spec = r.f64(0x17);
    h.upper_spec = r.f64(0x1F);
    h.sample_size = r.i16(0x27);
    h.interval = r.i16(0x29);
    h.moving_size = r.i16(0x2B);
    h.reading_count = r.u16(0x2D);
    h.mean_xbar = r.f64(0x2F);
    h.mean_range = r.f64(0x37);
    h.ucl_x = r.f64(0x3F);
    h.lcl_x = r.f64(0x47);
    h.ucl_r = r.f64(0x4F);
    h.manual_scale = r.i16(0x57);
    h.x_upper_bound = r.f64(0x59);
    h.x_lower_bound = r.f64(0x61);
    h.r_upper_bound = r.f64(0x69);
    r.done();
    return h;
}

AttributesHeaderBytes encode_attributes_header(const AttributesHeader& h) {
    AttributesHeaderBytes bytes{};
    Writer w(bytes.data(), bytes.size());
    w.i32(0x000, h.default_size);
    w.i16(0x004, h.interval);
    w.u16(0x006, h.group_count);
    w.i16(0x008, h.defect_count);
    w.f32(0x00A, h.p_bar);
    w.f32(0x00E, h.np_bar);
    w.f32(0x012, h.p_ucl_avg_n);
    w.f32(0x016, h.p_lcl_avg_n);
    w.f32(0x01A, h.np_ucl);
    w.f32(0x01E, h.np_lcl);
    // The loop includes MAX_DEFECTS because slot 0 holds the combined figures. Slot i starts at 34
    // + 41 * i; slot 10 starts at 444 and ends at 485, which is 0x1E5, where manual_scale follows.
    // All slots are written, whatever defect_count says.
    for (int i = 0; i <= MAX_DEFECTS; ++i) {
        const DefectSlot& d = h.defects[i];
        const std::size_t s = 0x022 + std::size_t(i) * DEFECT_SLOT_SIZE;
        w.raw(s + 0x00, d.name, sizeof d.name);
        w.f32(s + 0x0B, d.c_bar);
        w.f32(s + 0x0F, d.u_bar);
        w.f32(s + 0x13, d.u_ucl_avg_n);
        w.f32(s + 0x17, d.u_lcl_avg_n);
        w.f32(s + 0x1B, d.c_ucl);
        w.f32(s + 0x1F, d.c_lcl);
        w.raw(s + 0x23, d.reserved, sizeof d.reserved);
    }
    w.i16(0x1E5, h.manual_scale);
    w.f32(0x1E7, h.scale_upper);
    w.f32(0x1EB, h.scale_lower);
    w.f32(0x1EF, h.n_bar);
    w.done();
    return bytes;
}

AttributesHeader decode_attributes_header(const AttributesHeaderBytes& bytes) {
    AttributesHeader h{};
    Reader r(bytes.data(), bytes.size());
    h.default_size = r.i32(0x000);
    h.interval = r.i16(0x004);
    h.group_count = r.u16(0x006);
    h.defect_count = r.i16(0x008);
    h.p_bar = r.f32(0x00A);
    h.np_bar = r.f32(0x00E);
    h.p_ucl_avg_n = r.f32(0x012);
    h.p_lcl_avg_n = r.f32(0x016);
    h.np_ucl = r.f32(0x01A);
    h.np_lcl = r.f32(0x01E);
    for (int i = 0; i <= MAX_DEFECTS; ++i) {
        DefectSlot& d = h.defects[i];
        const std::size_t s = 0x022 + std::size_t(i) * DEFECT_SLOT_SIZE;
        r.raw(s + 0x00, d.name, sizeof d.name);
        d.c_bar = r.f32(s + 0x0B);
        d.u_bar = r.f32(s + 0x0F);
        d.u_ucl_avg_n = r.f32(s + 0x13);
        d.u_lcl_avg_n = r.f32(s + 0x17);
        d.c_ucl = r.f32(s + 0x1B);
        d.c_lcl = r.f32(s + 0x1F);
        // As a result, decoding and encoding a header again does not keep these six bytes: they go
        // out as zeros. The skip is still needed to reach the next slot.
        r.skip(s + 0x23, sizeof d.reserved);  // left zero: the program never reads them
    }
    h.manual_scale = r.i16(0x1E5);
    h.scale_upper = r.f32(0x1E7);
    h.scale_lower = r.f32(0x1EB);
    h.n_bar = r.f32(0x1EF);
    r.done();
    return h;
}

ParetoBlockBytes encode_pareto_block(const ParetoBlock& block) {
    ParetoBlockBytes bytes{};
    Writer w(bytes.data(), bytes.size());
    write_date(w, 0, block.start_date);
    write_date(w, 6, block.end_date);
    // All 36 entries are written, used or not, so the block has a fixed size and entry_count
    // always lies at 12 + 36 * 41 = 1488.
    for (int i = 0; i < PARETO_MAX_ENTRIES; ++i) {
        const ParetoEntry& e = block.entries[i];
        const std::size_t s = 12 + std::size_t(i) * PARETO_ENTRY_SIZE;
        w.raw(s + 0, e.name, sizeof e.name);
        w.i32(s + 35, e.quantity);
        w.i16(s + 39, e.weight);
    }
    w.i16(1488, block.entry_count);
    w.done();
    return bytes;
}

ParetoBlock decode_pareto_block(const ParetoBlockBytes& bytes) {
    ParetoBlock block{};
    Reader r(bytes.data(), bytes.size());
    block.start_date = read_date(r, 0);
    block.end_date = read_date(r, 6);
    for (int i = 0; i < PARETO_MAX_ENTRIES; ++i) {
        ParetoEntry& e = block.entries[i];
        const std::size_t s = 12 + std::size_t(i) * PARETO_ENTRY_SIZE;
        r.raw(s + 0, e.name, sizeof e.name);
        e.quantity = r.i32(s + 35);
        e.weight = r.i16(s + 39);
    }
    // The count is taken as stored. This codec does not compare it with PARETO_MAX_ENTRIES, so its
    // range has to be checked before it bounds a loop over the entries.
    block.entry_count = r.i16(1488);
    r.done();
    return block;
}

SampleHeadBytes encode_sample_head(const SampleHead& head) {
    SampleHeadBytes bytes{};
    Writer w(bytes.data(), bytes.size());
    write_head(w, 0, head);
    w.done();
    return bytes;
}

SampleHead decode_sample_head(const SampleHeadBytes& bytes) {
    Reader r(bytes.data(), bytes.size());
    SampleHead head = read_head(r, 0);
    r.done();
    return head;
}

AttributesSampleBytes encode_attributes_sample(const AttributesSample& s) {
    AttributesSampleBytes bytes{};
    Writer w(bytes.data(), bytes.size());
    w.i32(0x00, s.size);
    w.i32(0x04, s.defectives);
    for (int i = 0; i <= MAX_DEFECTS; ++i) w.i32(0x08 + std::size_t(i) * 4, s.defects[i]);
    // The head closes the record: two words of 4 bytes and eleven counts of 4 bytes end at 52,
    // which is 0x34, and the 16 bytes of the head make 68.
    write_head(w, 0x34, s.head);
    w.done();
    return bytes;
}

AttributesSample decode_attributes_sample(const AttributesSampleBytes& bytes) {
    AttributesSample s{};
    Reader r(bytes.data(), bytes.size());
    s.size = r.i32(0x00);
    s.defectives = r.i32(0x04);
    // Count 0, the total, is read from the file like the others and not summed again.
    // load_attributes_sample repeats this layout and must stay equal to it.
    for (int i = 0; i <= MAX_DEFECTS; ++i) s.defects[i] = r.i32(0x08 + std::size_t(i) * 4);
    s.head = read_head(r, 0x34);
    r.done();
    return s;
}

// --- new-file values --------------------------------------------------------------------------

SpcFileHeader new_spc_file_header(int type_mark) {
    SpcFileHeader header{};
    // The mark may also be -1 for individuals. Every mark except KIND_PARETO gets the blank values
    // of twenty spaces.
    header.type_mark = static_cast<int16_t>(type_mark);
    // A Pareto file never shows its header values, and starts them as a single space.
    const char* value = type_mark == KIND_PARETO ? " " : TWENTY_SPACES;
    for (auto& field : header.header_values) set_text(field, value);
    return header;
}

// Base and decimals stay 0, so readings are stored as doubles until a coding is set. With five
// readings a record takes 16 + 5 * 8 = 56 bytes.
VariablesHeader new_variables_header() {
    VariablesHeader header{};
    set_text(header.units, TEN_SPACES);
    header.sample_size = 5;
    return header;
}

AttributesHeader new_attributes_header() {
    AttributesHeader header{};
    header.default_size = 1;
    set_text(header.defects[0].name, "Combined");
    // The named slots hold a single space and defect_count stays 0, so none of them is in use yet.
    for (int i = 1; i <= MAX_DEFECTS; ++i) set_text(header.defects[i].name, " ");
    return header;
}

ParetoBlock new_pareto_block() {
    ParetoBlock block{};
    block.start_date = DateValue{1, 1, 1980};
    block.end_date = DateValue{1, 1, 1980};
    // Every entry gets a blank name and weight 1 although entry_count stays 0, so an entry taken
    // into use later already has these values.
    for (auto& entry : block.entries) {
        set_text(entry.name, NINE_SPACES);
        entry.weight = 1;
    }
    return block;
}

// A new sample starts at 00:00:00 on January 1, 1986, with nothing counted or read.
VariablesSample new_variables_sample() {
    VariablesSample sample{};
    sample.head.date = DateValue{1, 1, 1986};
    return sample;
}

AttributesSample new_attributes_sample(int32_t default_size) {
    AttributesSample sample{};
    sample.size = default_size;
    sample.head.date = DateValue{1, 1, 1986};
    return sample;
}

// Starts at 1 because element 0 is the place of the total itself. The sum is 64 bits wide since
// ten counts can exceed 32 bits: two counts of 2,000,000,000 add up to 4,000,000,000 and return
// 2147483647. Sums of this size are exact in a double.
int32_t defects_total(const AttributesSample& sample, int defect_count) {
    assert(defect_count >= 0 && defect_count <= MAX_DEFECTS);
    int64_t sum = 0;
    for (int k = 1; k <= defect_count; ++k) sum += sample.defects[k];
    return saturate_int32(double(sum));
}

// --- deletion mark ----------------------------------------------------------------------------

int16_t toggle_deleted(int16_t note) {
    // Zero has no negative, so a sample without a note needs a mark of its own. It is -6554, one
    // beyond MAX_SAMPLES, so negating a note number up to 6553 cannot produce it. Applying the
    // function twice gives back the note: 7, -7, 7.
    if (note == 0) return NOTE_DELETED_EMPTY;
    if (note == NOTE_DELETED_EMPTY) return 0;
    return static_cast<int16_t>(-note);
}

bool is_deleted(int16_t note) { return note < 0; }

// True for a deleted sample that keeps its note, such as -7. The note's number is then the
// magnitude of the word.
bool has_note(int16_t note) { return note != 0 && note != NOTE_DELETED_EMPTY; }

// --- readings ---------------------------------------------------------------------------------

int reading_width(const VariablesHeader& header) {
    // The order of the tests matters: zero decimals mean doubles only when base is 0 too. With
    // another base they mean int32, as do five or more decimals; 1 to 4 decimals give int16.
    if (header.base == 0 && header.decimals == 0) return WIDTH_DOUBLE;
    if (header.decimals == 0 || header.decimals > 4) return WIDTH_INT32;
    return WIDTH_INT16;
}

int variables_record_length(const VariablesHeader& header) {
    // Five readings with three decimals take 16 + 5 * 2 = 26 bytes. The length depends on base,
    // decimals and sample_size, so changing any of these can move every record after the first.
    return static_cast<int>(SAMPLE_HEAD_SIZE) + header.sample_size * reading_width(header);
}

// Accepts -32768, which saturate_int16 does not return.
bool fits_int16(long value) { return value >= INT16_MIN && value <= INT16_MAX; }

int16_t saturate_int16(double value) {
    // NaN has to be caught first: it fails both comparisons below, and converting it to an integer
    // is undefined.
    if (std::isnan(value)) return 0;
    // Truncating before the comparison lets 32767.9 become 32767 and -3.7 become -3. The limits
    // are symmetric, so -32768 is returned as -32767; infinities end at the limits too.
    const double t = std::trunc(value);
    if (t > 32767.0) return 32767;
    if (t < -32767.0) return -32767;
    return static_cast<int16_t>(t);
}

int32_t saturate_int32(double value) {
    if (std::isnan(value)) return 0;
    const double t = std::trunc(value);
    // Both limits are exact in a double, so the conversion below is reached only with values that
    // an int32 can hold.
    if (t > 2147483647.0) return 2147483647;
    if (t < -2147483647.0) return -2147483647;
    return static_cast<int32_t>(t);
}

long variables_record_position(const VariablesHeader& header, long k) {
    assert(k >= 1);
    // Record 1 starts right behind the header. With 56-byte records, record 3 starts at 595 + 2 *
    // 56 = 707. The header passed must be the one the records were written with.
    return VARIABLES_RECORDS_OFFSET + (k - 1) * variables_record_length(header);
}

long attributes_record_position(long k) {
    assert(k >= 1);
    // The records have a fixed size, so no header is needed: record 3 starts at 981 + 2 * 68 =
    // 1117.
    return ATTRIBUTES_RECORDS_OFFSET + (k - 1) * ATTRIBUTES_SAMPLE_SIZE;
}
