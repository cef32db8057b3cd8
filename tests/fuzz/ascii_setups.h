// The data files the ASCII exchange harnesses import into and export from: variables files of
// each reading width and attributes files with few and with all defects, each with the layout
// it is exchanged in.
#pragma once

#include <cstdint>
#include <vector>

#include "datafile/spc_format.h"
#include "maintenance/ascii_layout.h"

namespace fuzz {

struct AsciiSetup {
    int16_t type_mark;
    int sample_size;     // variables
    int base, decimals;  // variables: 0, 0 stores doubles; decimals 2 int16, 5 int32
    int defects;         // attributes
    AsciiLayout layout;
};

inline const AsciiSetup ASCII_SETUPS[] = {
    {1, 5, 0, 0, 0, {{0, 1, 2, 3, 4, 0, 0, 0}}},
    {1, 3, 70, 2, 0, {{1, 4, 3, 2, 1, 0, 0, 0}}},
    {-1, 1, 0, 5, 0, {{0, 0, 1, 0, 2, 0, 0, 0}}},
    {2, 0, 0, 0, 3, {{1, 1, 2, 3, 4, 5, 6, 7}}},
    {2, 0, 0, 0, 10, {{0, 7, 6, 5, 4, 3, 2, 1}}},
};

// The bytes of a new data file of the setup holding `samples` samples of zero readings or
// counts (as a data entry of nothing but ENTER would leave them).
inline std::vector<uint8_t> ascii_setup_file(const AsciiSetup& setup, int samples) {
    std::vector<uint8_t> bytes;
    auto append = [&bytes](const auto& part) { bytes.insert(bytes.end(), part.begin(), part.end()); };
    append(encode_spc_file_header(new_spc_file_header(setup.type_mark)));
    if (setup.type_mark != KIND_ATTRIBUTES) {
        VariablesHeader h = new_variables_header();
        h.sample_size = static_cast<int16_t>(setup.sample_size);
        h.moving_size = 2;
        h.base = static_cast<int16_t>(setup.base);
        h.decimals = static_cast<int16_t>(setup.decimals);
        h.reading_count = static_cast<uint16_t>(samples * setup.sample_size);
        append(encode_variables_header(h));
        for (int k = 1; k <= samples; ++k) {
            VariablesSample sample = new_variables_sample();
            sample.head.sample_no = static_cast<int16_t>(k);
            append(encode_sample_head(sample.head));
            bytes.resize(bytes.size() + std::size_t(setup.sample_size * reading_width(h)));
        }
    } else {
        AttributesHeader h = new_attributes_header();
        h.defect_count = static_cast<int16_t>(setup.defects);
        h.group_count = static_cast<uint16_t>(samples);
        append(encode_attributes_header(h));
        for (int k = 1; k <= samples; ++k) {
            AttributesSample sample = new_attributes_sample(h.default_size);
            sample.head.sample_no = static_cast<int16_t>(k);
            append(encode_attributes_sample(sample));
        }
    }
    return bytes;
}

}  // namespace fuzz
