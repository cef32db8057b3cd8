// The records of the .spc data files (the common header, the variables and attributes headers,
// the Pareto block, the sample records) with their byte codecs and new-file values, and the
// coding of variables readings. The records in memory are plain structs; their file bytes come
// only from the codecs, never from the struct layout.
#pragma once

#include <array>
#include <cstdint>

#include "values/date_time.h"

constexpr int KIND_VARIABLES = 1;
constexpr int KIND_ATTRIBUTES = 2;
constexpr int KIND_PARETO = 3;

constexpr int MAX_SAMPLES = 6553;
constexpr int16_t NOTE_DELETED_EMPTY = -6554;
constexpr int MAX_SAMPLE_SIZE = 10;     // readings per variables sample
constexpr int MIN_MOVING_SIZE = 2, MAX_MOVING_SIZE = 10;  // window of single readings
constexpr int MAX_DEFECTS = 10;         // named defects of an attributes file
constexpr int PARETO_MAX_ENTRIES = 36;
constexpr int HEADER_FIELDS = 6;
constexpr int HEADER_VALUE_CHARS = 20;  // characters of a header value shown and edited

// Sizes and positions in the file.
constexpr long SPC_FILE_HEADER_SIZE = 482;
constexpr long VARIABLES_HEADER_SIZE = 113;
constexpr long ATTRIBUTES_HEADER_SIZE = 499;
constexpr long DEFECT_SLOT_SIZE = 41;
constexpr long PARETO_BLOCK_SIZE = 1490;
constexpr long PARETO_ENTRY_SIZE = 41;
constexpr long SAMPLE_HEAD_SIZE = 16;
constexpr long ATTRIBUTES_SAMPLE_SIZE = 68;
constexpr long VARIABLES_SAMPLE_SIZE = 96;  // in memory only
constexpr long KIND_HEADER_OFFSET = 482;
constexpr long VARIABLES_RECORDS_OFFSET = 595;
constexpr long ATTRIBUTES_RECORDS_OFFSET = 981;

// Byte offsets of the fields of a record: the note word of a sample head, and the size,
// defectives, counts and head of an attributes record (for passes that read only some fields).
constexpr long HEAD_NOTE_AT = 0;
constexpr long ATTRIBUTES_SIZE_AT = 0x00, ATTRIBUTES_DEFECTIVES_AT = 0x04;
constexpr long ATTRIBUTES_DEFECTS_AT = 0x08, ATTRIBUTES_HEAD_AT = 0x34;


struct SpcFileHeader {
    int16_t type_mark;        // 1 variables, -1 variables for individuals, 2 attributes, 3 Pareto
    char header_values[HEADER_FIELDS][80];
};

struct VariablesHeader {
    char units[11];
    int16_t base;
    int16_t decimals;
    double nominal;
    double lower_spec;
    double upper_spec;
    int16_t sample_size;
    int16_t interval;
    int16_t moving_size;
    uint16_t reading_count;
    double mean_xbar;
    double mean_range;
    double ucl_x;
    double lcl_x;
    double ucl_r;
    int16_t manual_scale;
    double x_upper_bound;
    double x_lower_bound;
    double r_upper_bound;
};

struct DefectSlot {
    char name[11];
    float c_bar;
    float u_bar;
    float u_ucl_avg_n;
    float u_lcl_avg_n;
    float c_ucl;
    float c_lcl;
    uint8_t reserved[6];      // not read from the file
};

struct AttributesHeader {
    int32_t default_size;
    int16_t interval;
    uint16_t group_count;
    int16_t defect_count;
    float p_bar;
    float np_bar;
    float p_ucl_avg_n;
    float p_lcl_avg_n;
    float np_ucl;
    float np_lcl;
    DefectSlot defects[MAX_DEFECTS + 1];  // slot 0: all defects together ("Combined")
    int16_t manual_scale;
    float scale_upper;
    float scale_lower;
    float n_bar;
};

struct SampleHead {
    int16_t note;             // 0 none, k note k, -k deleted with note k, NOTE_DELETED_EMPTY
    int16_t sample_no;
    TimeValue time;
    DateValue date;
};

struct AttributesSample {
    int32_t size;
    int32_t defectives;
    int32_t defects[MAX_DEFECTS + 1];  // [0] the total of [1..defect_count]
    SampleHead head;
};

// A variables sample in memory: the readings in stored form (scaled integers as doubles, or
// the doubles themselves).
struct VariablesSample {
    SampleHead head;
    double values[MAX_SAMPLE_SIZE];
};

struct ParetoEntry {
    char name[35];
    int32_t quantity;
    int16_t weight;
};

struct ParetoBlock {
    DateValue start_date;
    DateValue end_date;
    ParetoEntry entries[PARETO_MAX_ENTRIES];
    int16_t entry_count;
};

using SpcFileHeaderBytes = std::array<uint8_t, SPC_FILE_HEADER_SIZE>;
using VariablesHeaderBytes = std::array<uint8_t, VARIABLES_HEADER_SIZE>;
using AttributesHeaderBytes = std::array<uint8_t, ATTRIBUTES_HEADER_SIZE>;
using ParetoBlockBytes = std::array<uint8_t, PARETO_BLOCK_SIZE>;
using SampleHeadBytes = std::array<uint8_t, SAMPLE_HEAD_SIZE>;
using AttributesSampleBytes = std::array<uint8_t, ATTRIBUTES_SAMPLE_SIZE>;

SpcFileHeaderBytes encode_spc_file_header(const SpcFileHeader& header);
SpcFileHeader decode_spc_file_header(const SpcFileHeaderBytes& bytes);
VariablesHeaderBytes encode_variables_header(const VariablesHeader& header);
VariablesHeader decode_variables_header(const VariablesHeaderBytes& bytes);
AttributesHeaderBytes encode_attributes_header(const AttributesHeader& header);
AttributesHeader decode_attributes_header(const AttributesHeaderBytes& bytes);
ParetoBlockBytes encode_pareto_block(const ParetoBlock& block);
ParetoBlock decode_pareto_block(const ParetoBlockBytes& bytes);
SampleHeadBytes encode_sample_head(const SampleHead& head);
SampleHead decode_sample_head(const SampleHeadBytes& bytes);
AttributesSampleBytes encode_attributes_sample(const AttributesSample& sample);
AttributesSample decode_attributes_sample(const AttributesSampleBytes& bytes);

// Little-endian integers at a record's bytes.
inline int16_t load_le_int16(const uint8_t* p) { return int16_t(uint16_t(p[0] | p[1] << 8)); }
inline int32_t load_le_int32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}
// The same decoding as decode_sample_head and decode_attributes_sample, inline from a record's
// bytes, for passes over many records.
inline SampleHead load_sample_head(const uint8_t* p) {
    return SampleHead{load_le_int16(p + HEAD_NOTE_AT), load_le_int16(p + 2),
                      {load_le_int16(p + 4), load_le_int16(p + 6), load_le_int16(p + 8)},
                      {load_le_int16(p + 10), load_le_int16(p + 12), load_le_int16(p + 14)}};
}
inline AttributesSample load_attributes_sample(const uint8_t* p) {
    AttributesSample s;
    s.size = load_le_int32(p + ATTRIBUTES_SIZE_AT);
    s.defectives = load_le_int32(p + ATTRIBUTES_DEFECTIVES_AT);
    for (int i = 0; i <= MAX_DEFECTS; ++i) s.defects[i] = load_le_int32(p + ATTRIBUTES_DEFECTS_AT + 4 * i);
    s.head = load_sample_head(p + ATTRIBUTES_HEAD_AT);
    return s;
}

// The values a new file starts with (every byte not named is zero).
SpcFileHeader new_spc_file_header(int type_mark);
VariablesHeader new_variables_header();
AttributesHeader new_attributes_header();
ParetoBlock new_pareto_block();

// A new sample, as data entry and the import start it: note 0, time 00:00:00, date January 1,
// 1986, readings (stored form) and counts 0; an attributes sample of `default_size` units.
VariablesSample new_variables_sample();
AttributesSample new_attributes_sample(int32_t default_size);
// The total of a sample's defects: the sum of its counts 1..defect_count, held to 32 bits.
int32_t defects_total(const AttributesSample& sample, int defect_count);

// Toggles a sample's deletion mark: 0 <-> NOTE_DELETED_EMPTY, any other note is negated.
int16_t toggle_deleted(int16_t note);
inline bool is_deleted(int16_t note) { return note < 0; }
// A sample's note word links a note (neither none nor deleted without a note).
bool has_note(int16_t note);

// Width in bytes of one stored reading: 8 (double), 4 (int32) or 2 (int16).
int reading_width(const VariablesHeader& header);
// 16 + sample_size x reading_width.
int variables_record_length(const VariablesHeader& header);
// An int16 header field can hold the value (-32768 to 32767).
bool fits_int16(long value);
// A stored value as it goes into an int16 or int32 slot: truncated toward zero, saturated at
// the type's largest magnitude with the value's sign.
int16_t saturate_int16(double value);
int32_t saturate_int32(double value);
// Byte position of record k (1-based).
long variables_record_position(const VariablesHeader& header, long k);
long attributes_record_position(long k);
