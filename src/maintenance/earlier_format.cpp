// The mapping of the earlier version's records to the current ones: header values copied up to
// their NUL, the variables kind header taken over field for field, doubles made floats, years
// moved into the 1900s, seconds 0, and the defect slots and Pareto entries rebuilt.
#include "maintenance/earlier_format.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "entry/setup_windows.h"  // single_precision

namespace {

static_assert(EARLIER_HEADER_SIZE == 2 + HEADER_FIELDS * EARLIER_HEADER_VALUE_SIZE);
static_assert(EARLIER_VARIABLES_HEADER_SIZE == 0x57, "units to ucl_r of the current header");
static_assert(EARLIER_ATTRIBUTES_HEADER_SIZE == 70 + MAX_DEFECTS * EARLIER_DEFECT_ENTRY_SIZE);
static_assert(EARLIER_PARETO_BLOCK_SIZE == 12 + PARETO_MAX_ENTRIES * EARLIER_PARETO_ENTRY_SIZE + 2);
static_assert(EARLIER_VARIABLES_RECORD_SIZE == MAX_SAMPLE_SIZE * 8 + 7 * 2);
static_assert(EARLIER_ATTRIBUTES_RECORD_SIZE == 3 * 4 + MAX_DEFECTS * 2 + 7 * 2);

constexpr int EARLIER_CENTURY = 1900;
constexpr std::size_t DEFECT_NAME_CHARS = 10;
constexpr std::size_t PARETO_NAME_BYTES = 27;  // the quantity follows the name's bytes

int16_t i16_at(const uint8_t* bytes, std::size_t at) {
    return static_cast<int16_t>(uint16_t(bytes[at] | bytes[at + 1] << 8));
}

uint16_t u16_at(const uint8_t* bytes, std::size_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

int32_t i32_at(const uint8_t* bytes, std::size_t at) {
    return static_cast<int32_t>(uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 |
                                uint32_t(bytes[at + 2]) << 16 | uint32_t(bytes[at + 3]) << 24);
}

double f64_at(const uint8_t* bytes, std::size_t at) {
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= uint64_t(bytes[at + std::size_t(i)]) << (8 * i);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// An earlier double as the float the current files hold (held to the float range).
float f32_of(const uint8_t* bytes, std::size_t at) {
    return static_cast<float>(single_precision(f64_at(bytes, at)));
}

int16_t full_year(int16_t two_digits) { return static_cast<int16_t>(two_digits + EARLIER_CENTURY); }

// Copies the text at `from` up to its NUL, at most `limit` characters, into a zeroed field.
template <std::size_t N>
void copy_text(char (&field)[N], const uint8_t* from, std::size_t limit) {
    assert(limit < N);
    std::memset(field, 0, N);
    const std::size_t length = strnlen(reinterpret_cast<const char*>(from), limit);
    std::memcpy(field, from, length);
}

template <std::size_t N>
void set_text(char (&field)[N], const char* text) {
    assert(std::strlen(text) < N);
    std::memset(field, 0, N);
    std::memcpy(field, text, std::strlen(text));
}

// The note, number, hour, minute, month, day and two-digit year at `at` of an earlier record.
SampleHead earlier_head(const uint8_t* bytes, std::size_t at) {
    SampleHead head{};
    head.note = i16_at(bytes, at);
    head.sample_no = i16_at(bytes, at + 2);
    head.time = TimeValue{i16_at(bytes, at + 4), i16_at(bytes, at + 6), 0};
    head.date = DateValue{i16_at(bytes, at + 8), i16_at(bytes, at + 10), full_year(i16_at(bytes, at + 12))};
    return head;
}

}  // namespace

int earlier_kind(const EarlierHeaderBytes& bytes) { return i16_at(bytes.data(), 0); }

SpcFileHeader convert_earlier_header(const EarlierHeaderBytes& bytes) {
    SpcFileHeader header{};
    header.type_mark = i16_at(bytes.data(), 0);
    for (int i = 0; i < HEADER_FIELDS; ++i) {
        const uint8_t* value = bytes.data() + 2 + i * EARLIER_HEADER_VALUE_SIZE;
        copy_text(header.header_values[i], value, EARLIER_HEADER_VALUE_SIZE);
    }
    return header;
}

VariablesHeader convert_earlier_variables_header(const EarlierVariablesHeaderBytes& bytes) {
    // The earlier header is the current one without the manual scale: the same fields at the
    // same offsets, the rest zero.
    VariablesHeaderBytes current{};
    std::copy(bytes.begin(), bytes.end(), current.begin());
    return decode_variables_header(current);
}

VariablesSample convert_earlier_variables_record(const EarlierVariablesRecordBytes& bytes) {
    VariablesSample sample{};
    for (int j = 0; j < MAX_SAMPLE_SIZE; ++j) sample.values[j] = f64_at(bytes.data(), std::size_t(j) * 8);
    sample.head = earlier_head(bytes.data(), MAX_SAMPLE_SIZE * 8);
    return sample;
}

AttributesHeader convert_earlier_attributes_header(const EarlierAttributesHeaderBytes& bytes) {
    const uint8_t* b = bytes.data();
    AttributesHeader h{};
    h.default_size = 1;
    h.interval = i16_at(b, 0);
    h.group_count = u16_at(b, 2);
    h.defect_count = i16_at(b, 4);
    h.p_bar = f32_of(b, 6);
    h.np_bar = f32_of(b, 14);
    h.np_ucl = f32_of(b, 54);
    h.np_lcl = f32_of(b, 62);
    DefectSlot& all = h.defects[0];
    set_text(all.name, "Combined");
    all.c_bar = f32_of(b, 22);
    all.u_bar = f32_of(b, 30);
    all.c_ucl = f32_of(b, 38);
    all.c_lcl = f32_of(b, 46);
    // Only the names of the earlier defect entries are known; each named slot carries the
    // averages of the slot before it, so all carry those of all defects together.
    const int named = std::clamp<int>(h.defect_count, 0, MAX_DEFECTS);
    for (int i = 1; i <= MAX_DEFECTS; ++i) {
        DefectSlot& slot = h.defects[i];
        if (i > named) {
            set_text(slot.name, " ");
            continue;
        }
        copy_text(slot.name, b + 70 + (i - 1) * EARLIER_DEFECT_ENTRY_SIZE, DEFECT_NAME_CHARS);
        slot.c_bar = h.defects[i - 1].c_bar;
        slot.u_bar = h.defects[i - 1].u_bar;
    }
    return h;
}

AttributesSample convert_earlier_attributes_record(const EarlierAttributesRecordBytes& bytes,
                                                   int defect_count) {
    const uint8_t* b = bytes.data();
    AttributesSample sample = new_attributes_sample(1);
    sample.size = i32_at(b, 0);
    sample.defectives = i32_at(b, 4);
    sample.defects[0] = i32_at(b, 8);
    const int named = std::clamp(defect_count, 0, MAX_DEFECTS);
    for (int i = 1; i <= named; ++i) sample.defects[i] = i16_at(b, 12 + std::size_t(i - 1) * 2);
    sample.head = earlier_head(b, 32);
    return sample;
}

ParetoBlock convert_earlier_pareto_block(const EarlierParetoBlockBytes& bytes) {
    const uint8_t* b = bytes.data();
    ParetoBlock block{};
    block.start_date = DateValue{i16_at(b, 4), i16_at(b, 0), full_year(i16_at(b, 8))};
    block.end_date = DateValue{i16_at(b, 6), i16_at(b, 2), full_year(i16_at(b, 10))};
    for (int i = 0; i < PARETO_MAX_ENTRIES; ++i) {
        const uint8_t* entry = b + 12 + i * EARLIER_PARETO_ENTRY_SIZE;
        ParetoEntry& to = block.entries[i];
        copy_text(to.name, entry, PARETO_NAME_BYTES);
        to.quantity = i32_at(entry, 27);
        to.weight = i16_at(entry, 31);
    }
    block.entry_count = i16_at(b, 1200);
    return block;
}
