// Public textbook SPC data sets (the qcc collection of worked examples) in the stored form a data
// file holds them: variables readings as the integers of a file with a base and decimals,
// attributes as sizes and counts. The same values as the CSV files the expected results of
// tests/reference_statistics.py are computed from.
#pragma once

#include <array>
#include <cstdint>

namespace reference {

// Piston ring inside diameters, 40 samples of 5 readings: (diameter - 74) x 1000 (base 74,
// decimals 3). Samples 1..25 are the trial samples.
constexpr int PISTON_BASE = 74, PISTON_DECIMALS = 3, PISTON_SAMPLE_SIZE = 5;
constexpr std::array<int16_t, 200> PISTONRINGS = {
    30, 2, 19, -8, 8, -5, -8, 1, 11, 4, -12, 24, 21, 5, 2, 2, -4, -7, 15, 9,
    -8, 7, 15, -11, 14, 9, -6, -3, -15, -7, -5, 6, -6, 0, 5, -15, 3, -7, 15, -12,
    8, -5, 9, 5, 4, -2, 0, -10, 7, -5, -6, -2, -6, -5, -10, 4, 0, 7, 0, -4,
    -17, 2, -2, -3, 12, 6, -33, -6, 0, -16, 12, 14, -2, -1, 7, 0, -16, 5, -2, -4,
    -6, 12, -14, 5, 7, 6, 10, 18, 3, 0, -16, 2, 3, 5, -3, 0, 10, 13, 20, 3,
    -12, 1, 9, 5, -4, 4, -1, -10, 6, 9, 10, -11, -10, 9, 14, 15, 8, -7, 0, 10,
    -18, -16, -5, 17, 13, 12, 15, 30, -14, 0, -5, 10, -10, 15, 1, -13, -1, -15, 0, -10,
    8, 10, 3, -9, 6, 3, 0, 1, -14, -3, -6, 3, 15, 20, 4, 8, 2, 18, -5, 5,
    1, 4, -10, -4, -2, 15, 0, 16, 25, 0, 30, 5, 0, 16, 12, 1, -10, -5, 10, 24,
    15, 20, 24, 5, 19, 35, 10, 12, 15, 26, 17, 13, 36, 25, 26, 10, 5, 29, 0, 20,
};

// Viscosity of a primer paint, one reading per batch: (viscosity - 33) x 100 (base 33,
// decimals 2).
constexpr int VISCOSITY_BASE = 33, VISCOSITY_DECIMALS = 2;
constexpr std::array<int16_t, 35> VISCOSITY = {
    105, 140, 59, 296, 170, 51, 79, 104, 152, 75, 27, 71, 103, 158, 102, 97, 105, 104,
    73, 105, 139, 75, 40, 27, 165, 180, 155, 240, 175, 150, 170, 129, 161, 149, 203,
};

// Orange juice cans: nonconforming cans in samples of 50; samples 1..30 are the trial samples,
// 15 and 23 have assignable causes.
constexpr int ORANGEJUICE_SIZE = 50;
constexpr std::array<int32_t, 54> ORANGEJUICE = {
    12, 15, 8, 10, 4, 7, 16, 9, 14, 10, 5, 6, 17, 12, 22, 8, 10, 5, 13, 11, 20, 18, 24, 15, 9, 12, 7,
    13, 9, 6, 9, 6, 12, 5, 6, 4, 6, 3, 7, 6, 2, 4, 3, 6, 5, 4, 8, 5, 6, 7, 5, 6, 3, 5,
};

// Printed circuit boards: nonconformities per 100 boards; samples 1..26 are the trial samples,
// 6 and 20 have assignable causes.
constexpr int CIRCUIT_SIZE = 100;
constexpr std::array<int32_t, 46> CIRCUIT = {
    21, 24, 16, 12, 15, 5, 28, 20, 31, 25, 20, 24, 16, 19, 10, 17, 13, 22, 18, 39, 30, 24, 16,
    19, 17, 15, 16, 18, 12, 15, 24, 21, 28, 20, 25, 19, 18, 21, 16, 22, 19, 12, 14, 9, 16, 21,
};

// Personal computers: nonconformities in samples of 5 computers.
constexpr int PCMANUFACT_SIZE = 5;
constexpr std::array<int32_t, 20> PCMANUFACT = {
    10, 12, 8, 14, 10, 16, 11, 7, 10, 15, 9, 5, 7, 11, 12, 6, 8, 10, 7, 5,
};

// Dyed cloth: nonconformities per roll and the roll's size in 25 m2 units (twice the
// textbook's 50 m2 units, since a stored size is an integer).
constexpr std::array<int32_t, 10> DYEDCLOTH = {14, 12, 20, 11, 7, 10, 21, 16, 19, 23};
constexpr std::array<int32_t, 10> DYEDCLOTH_SIZES = {20, 16, 26, 20, 19, 20, 24, 21, 24, 25};

}  // namespace reference
