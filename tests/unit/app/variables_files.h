// Variables data files for the chart tests: the reference data sets as groups of stored
// readings, a header for them, and a fixture that writes ABC.spc from groups and opens it.
#pragma once

#include <cstdint>
#include <vector>

#include "data_file_fixture.h"
#include "reference_data.h"
#include "pc/dos.h"

namespace test {

// The piston ring diameters as 40 groups of 5 stored readings, the viscosities as 35 single
// readings (reference_data.h).
inline const std::vector<std::vector<double>> PISTON_RINGS = [] {
    std::vector<std::vector<double>> groups;
    for (std::size_t i = 0; i < reference::PISTONRINGS.size(); i += reference::PISTON_SAMPLE_SIZE)
        groups.emplace_back(reference::PISTONRINGS.begin() + i,
                            reference::PISTONRINGS.begin() + i + reference::PISTON_SAMPLE_SIZE);
    return groups;
}();
inline const std::vector<double> VISCOSITY(reference::VISCOSITY.begin(),
                                           reference::VISCOSITY.end());

inline VariablesHeader make_header(int16_t base, int16_t decimals, int16_t n, int16_t m,
                                   int groups) {
    VariablesHeader h = new_variables_header();
    h.base = base;
    h.decimals = decimals;
    h.sample_size = n;
    h.moving_size = m;
    h.reading_count = uint16_t(groups * n);
    return h;
}

// One group of one reading for each reading.
inline std::vector<std::vector<double>> singles(const std::vector<double>& readings) {
    std::vector<std::vector<double>> groups;
    for (double r : readings) groups.push_back({r});
    return groups;
}

// The bytes of a variables data file: the headers, then one record per group numbered from 1,
// with the notes given (0 where none).
inline Bytes variables_file(const VariablesHeader& h,
                            const std::vector<std::vector<double>>& groups,
                            const std::vector<int16_t>& notes = {},
                            const SpcFileHeader& file_header = new_spc_file_header(KIND_VARIABLES)) {
    Bytes bytes;
    append(bytes, encode_spc_file_header(file_header));
    append(bytes, encode_variables_header(h));
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const int16_t note = i < notes.size() ? notes[i] : 0;
        Bytes record = variables_record(head(note, int16_t(i + 1)), groups[i], reading_width(h));
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

class VariablesFileTest : public DataFileTest {
protected:
    // Writes ABC.spc and opens it (read-only, or for update).
    pc::DosFile* open_file(const VariablesHeader& h, const std::vector<std::vector<double>>& groups,
                           const std::vector<int16_t>& notes = {},
                           pc::OpenMode mode = pc::OpenMode::read) {
        write_file("ABC.spc", variables_file(h, groups, notes));
        file_ = pc::dos_open("D:\\ABC.spc", mode);
        EXPECT_NE(file_, nullptr);
        return file_;
    }
    void TearDown() override {
        if (file_) pc::dos_close(file_);
        DataFileTest::TearDown();
    }

    pc::DosFile* file_ = nullptr;
};

}  // namespace test
