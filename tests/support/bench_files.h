// The large data files of the benchmarks, byte for byte, for the benchmarks that time the
// analyses over them and for the tests that hold those analyses' results fixed: 6553 samples of
// 10 readings (base 74, three decimals), and 6553 attributes samples.
#pragma once

#include <cstdint>
#include <vector>

#include "datafile/spc_format.h"

namespace bench_files {

using Bytes = std::vector<uint8_t>;

constexpr int SAMPLES = 6553, SIZE = 10, COMPARE_DEFECTS = 3;

struct VariablesFile {
    VariablesHeader header;
    Bytes bytes;
};
struct AttributesFile {
    AttributesHeader header;
    Bytes bytes;
};

template <typename Part>
void put(Bytes& bytes, const Part& part) {
    bytes.insert(bytes.end(), part.begin(), part.end());
}
inline void put_int16(Bytes& bytes, int raw) {
    bytes.push_back(uint8_t(raw & 0xFF));
    bytes.push_back(uint8_t((raw >> 8) & 0xFF));
}

// A repeatable stream of numbers: each a sum of four uniform steps of -8..7, roughly normal
// about 0, within +-32.
struct Numbers {
    uint32_t seed;
    int next() {
        int sum = 0;
        for (int u = 0; u < 4; ++u) {
            seed = seed * 1664525u + 1013904223u;
            sum += int(seed >> 28) - 8;
        }
        return sum;
    }
};

inline VariablesHeader large_variables_header() {
    VariablesHeader h = new_variables_header();
    h.base = 74;
    h.decimals = 3;  // thousandths about 74 in int16 slots
    h.sample_size = SIZE;
    h.reading_count = uint16_t(SAMPLES * SIZE);
    return h;
}

// The process study's file: stored readings from Numbers (seed 12345), specification 74.000
// +- 0.05.
inline VariablesFile study_file() {
    VariablesFile f{large_variables_header(), {}};
    f.header.nominal = 74.0;
    f.header.lower_spec = 73.95;
    f.header.upper_spec = 74.05;
    put(f.bytes, encode_spc_file_header(new_spc_file_header(KIND_VARIABLES)));
    put(f.bytes, encode_variables_header(f.header));
    Numbers numbers{12345};
    for (int k = 1; k <= SAMPLES; ++k) {
        put(f.bytes, encode_sample_head(SampleHead{0, int16_t(k), {8, 0, 0}, {3, 14, 1989}}));
        for (int j = 0; j < SIZE; ++j) put_int16(f.bytes, numbers.next());
    }
    return f;
}

// The chart file: uniform stored readings of -32..31.
inline VariablesFile chart_file() {
    VariablesFile f{large_variables_header(), {}};
    put(f.bytes, encode_spc_file_header(new_spc_file_header(KIND_VARIABLES)));
    put(f.bytes, encode_variables_header(f.header));
    uint32_t seed = 12345;
    for (int k = 0; k < SAMPLES; ++k) {
        put(f.bytes, encode_sample_head(SampleHead{0, int16_t(k + 1), {8, 0, 0}, {3, 14, 1989}}));
        for (int j = 0; j < SIZE; ++j) {
            seed = seed * 1664525u + 1013904223u;
            put_int16(f.bytes, int(seed >> 26) - 32);
        }
    }
    return f;
}

// The file of the comparison with other tools: piston rings, every 97th sample deleted.
inline VariablesFile compare_variables_file() {
    VariablesFile f{large_variables_header(), {}};
    f.header.nominal = 74.0;
    f.header.lower_spec = 73.95;
    f.header.upper_spec = 74.05;
    f.header.moving_size = 2;
    put(f.bytes, encode_spc_file_header(new_spc_file_header(KIND_VARIABLES)));
    put(f.bytes, encode_variables_header(f.header));
    Numbers numbers{12345};
    for (int k = 1; k <= SAMPLES; ++k) {
        const int16_t note = k % 97 == 0 ? NOTE_DELETED_EMPTY : 0;
        put(f.bytes, encode_sample_head(SampleHead{note, int16_t(k), {8, 0, 0}, {3, 14, 1989}}));
        for (int j = 0; j < SIZE; ++j) put_int16(f.bytes, numbers.next());
    }
    return f;
}

// The u chart's file: samples of 20 to 39 units, 0 to 15 defects each.
inline AttributesFile uchart_file() {
    AttributesFile f{new_attributes_header(), {}};
    f.header.group_count = SAMPLES;
    put(f.bytes, encode_spc_file_header(new_spc_file_header(KIND_ATTRIBUTES)));
    put(f.bytes, encode_attributes_header(f.header));
    uint32_t seed = 12345;
    for (int k = 0; k < SAMPLES; ++k) {
        AttributesSample sample = new_attributes_sample(20 + k % 20);
        seed = seed * 1664525u + 1013904223u;
        sample.defects[0] = int32_t(seed >> 28);
        sample.head = SampleHead{0, int16_t(k + 1), {8, 0, 0}, {3, 14, 1989}};
        put(f.bytes, encode_attributes_sample(sample));
    }
    return f;
}

// The attributes file of the comparison: samples of 36 to 156 units with three defects of 8 to
// 68 each, every 89th sample deleted.
inline AttributesFile compare_attributes_file() {
    AttributesFile f{new_attributes_header(), {}};
    f.header.default_size = 100;
    f.header.group_count = SAMPLES;
    f.header.defect_count = COMPARE_DEFECTS;
    put(f.bytes, encode_spc_file_header(new_spc_file_header(KIND_ATTRIBUTES)));
    put(f.bytes, encode_attributes_header(f.header));
    Numbers numbers{54321};
    for (int k = 1; k <= SAMPLES; ++k) {
        AttributesSample s = new_attributes_sample(100);
        s.size = 100 + numbers.next() * 2;
        s.defects[0] = 0;
        for (int d = 1; d <= COMPARE_DEFECTS; ++d) {
            s.defects[d] = 40 + numbers.next();
            s.defects[0] += s.defects[d];
        }
        s.defectives = s.defects[0];
        s.head = SampleHead{int16_t(k % 89 == 0 ? NOTE_DELETED_EMPTY : 0), int16_t(k), {8, 0, 0},
                            {3, 14, 1989}};
        put(f.bytes, encode_attributes_sample(s));
    }
    return f;
}

}  // namespace bench_files
