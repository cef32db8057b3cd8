// Attributes and Pareto files made byte by byte for the Pareto tests: defect names, samples
// with their dates and counts, and the Pareto block of a list.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "data_file_fixture.h"
#include "datafile/spc_format.h"

namespace test {

struct DefectSample {
    DateValue date;
    std::vector<int32_t> counts;  // defects 1..n
    int16_t note = 0;
};

// An attributes file with the defect names and samples; `group_count` -1 counts the samples.
inline Bytes attributes_file_with(const std::vector<std::string>& names,
                                  const std::vector<DefectSample>& samples, int group_count = -1) {
    AttributesHeader h = new_attributes_header();
    h.defect_count = static_cast<int16_t>(names.size());
    h.group_count = static_cast<uint16_t>(group_count < 0 ? samples.size() : group_count);
    for (std::size_t i = 0; i < names.size(); ++i) std::strcpy(h.defects[i + 1].name, names[i].c_str());
    Bytes bytes;
    append(bytes, encode_spc_file_header(new_spc_file_header(KIND_ATTRIBUTES)));
    append(bytes, encode_attributes_header(h));
    int16_t number = 0;
    for (const DefectSample& s : samples) {
        AttributesSample sample{};
        sample.size = 50;
        for (std::size_t i = 0; i < s.counts.size(); ++i) {
            sample.defects[i + 1] = s.counts[i];
            sample.defects[0] += s.counts[i];
        }
        sample.head = SampleHead{s.note, ++number, {8, 0, 0}, s.date};
        append(bytes, encode_attributes_sample(sample));
    }
    return bytes;
}

struct ListEntry {
    const char* name;
    int32_t quantity;
    int16_t weight = 1;
};

inline ParetoBlock pareto_block_of(const std::vector<ListEntry>& entries) {
    ParetoBlock block = new_pareto_block();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::memset(block.entries[i].name, 0, sizeof block.entries[i].name);
        std::strcpy(block.entries[i].name, entries[i].name);
        block.entries[i].quantity = entries[i].quantity;
        block.entries[i].weight = entries[i].weight;
    }
    block.entry_count = static_cast<int16_t>(entries.size());
    return block;
}

inline Bytes pareto_file_of(const ParetoBlock& block) {
    Bytes bytes;
    append(bytes, encode_spc_file_header(new_spc_file_header(KIND_PARETO)));
    append(bytes, encode_pareto_block(block));
    return bytes;
}

}  // namespace test
