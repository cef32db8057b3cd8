// Variables data files for the chart tests: the reference data sets in stored form, a header
// for them, and a fixture that writes ABC.spc from groups of stored readings and opens it.
#pragma once

#include <cstdint>
#include <vector>

#include "data_file_fixture.h"
#include "pc/dos.h"

namespace test {

// Piston ring inside diameters (Montgomery), 40 samples of 5, stored with base 74, decimals 3.
inline const std::vector<std::vector<double>> PISTON_RINGS = {
    {30, 2, 19, -8, 8}, {-5, -8, 1, 11, 4}, {-12, 24, 21, 5, 2}, {2, -4, -7, 15, 9},
    {-8, 7, 15, -11, 14}, {9, -6, -3, -15, -7}, {-5, 6, -6, 0, 5}, {-15, 3, -7, 15, -12},
    {8, -5, 9, 5, 4}, {-2, 0, -10, 7, -5}, {-6, -2, -6, -5, -10}, {4, 0, 7, 0, -4},
    {-17, 2, -2, -3, 12}, {6, -33, -6, 0, -16}, {12, 14, -2, -1, 7}, {0, -16, 5, -2, -4},
    {-6, 12, -14, 5, 7}, {6, 10, 18, 3, 0}, {-16, 2, 3, 5, -3}, {0, 10, 13, 20, 3},
    {-12, 1, 9, 5, -4}, {4, -1, -10, 6, 9}, {10, -11, -10, 9, 14}, {15, 8, -7, 0, 10},
    {-18, -16, -5, 17, 13}, {12, 15, 30, -14, 0}, {-5, 10, -10, 15, 1}, {-13, -1, -15, 0, -10},
    {8, 10, 3, -9, 6}, {3, 0, 1, -14, -3}, {-6, 3, 15, 20, 4}, {8, 2, 18, -5, 5},
    {1, 4, -10, -4, -2}, {15, 0, 16, 25, 0}, {30, 5, 0, 16, 12}, {1, -10, -5, 10, 24},
    {15, 20, 24, 5, 19}, {35, 10, 12, 15, 26}, {17, 13, 36, 25, 26}, {10, 5, 29, 0, 20},
};

// Aircraft primer viscosity (Montgomery), 35 batches of one reading, base 33, decimals 2.
inline const std::vector<double> VISCOSITY = {
    105, 140, 59, 296, 170, 51, 79, 104, 152, 75, 27, 71, 103, 158, 102, 97, 105, 104,
    73, 105, 139, 75, 40, 27, 165, 180, 155, 240, 175, 150, 170, 129, 161, 149, 203};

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
