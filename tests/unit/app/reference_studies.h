// The process studies of the reference data sets with the results computed outside the
// program (tests/reference_statistics.py: exact rational moments, math.erfc, the incomplete
// gamma function, and the histogram cells built the way the study builds them), shared by the
// tests of the statistics and of the study over a data file.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "unit/app/reference_data.h"
#include "variables/capability.h"
#include "variables/control_limits.h"

namespace study_reference {

// The first `count` stored readings as the study converts them.
template <std::size_t N>
inline std::vector<double> readings(const std::array<int16_t, N>& raw, std::size_t count,
                                    int base, int decimals) {
    VariablesHeader h{};
    h.base = static_cast<int16_t>(base);
    h.decimals = static_cast<int16_t>(decimals);
    std::vector<double> out;
    for (std::size_t i = 0; i < count; ++i) out.push_back(to_real(raw[i], h));
    return out;
}

inline VariablesHeader header_with(int base, int decimals, double nominal, double lsl, double usl) {
    VariablesHeader h{};
    h.base = static_cast<int16_t>(base);
    h.decimals = static_cast<int16_t>(decimals);
    h.nominal = nominal;
    h.lower_spec = lsl;
    h.upper_spec = usl;
    return h;
}

inline std::string padded(std::string s) {
    s.resize(TEXT_LINE_CHARS, ' ');
    return s;
}

inline void expect_relative(double expected, double actual, double tolerance, const char* what) {
    EXPECT_NEAR(actual, expected, std::fabs(expected) * tolerance) << what;
}

// Where a case's readings come from: groups 1..groups of a file of samples of sample_size
// readings (moving size moving_size), studied with `cells` cells asked for.
struct StudyFile {
    int sample_size, moving_size, groups, cells;
};

// The histograms are the cells the process study builds (printed by the script with the
// readings as the program converts them); the sums of ranges those of the groups that have one.
struct StudyCase {
    const char* name;
    StudyFile file;
    std::vector<double> readings;
    VariablesHeader header;
    int source;
    double sum_of_ranges;
    int g, k;
    std::vector<double> bounds;
    std::vector<int32_t> counts;
    double mean, sigma_ind, sigma_chart, skewness, kurtosis;
    double chi_square, probability, below, above, cpk, cp;
    std::vector<std::string> page;
};

inline const std::vector<double> PISTON_25_BOUNDS = {
    73.966499999999996, 73.973500000000001, 73.980500000000006, 73.987500000000011,
    73.994500000000016, 74.001500000000021, 74.008500000000026, 74.015500000000031,
    74.022500000000036, 74.029500000000041, 74.036500000000046};
inline const std::vector<int32_t> PISTON_25_COUNTS = {1, 0, 9, 22, 31, 32, 23, 5, 1, 1};
inline const std::vector<double> PISTON_40_BOUNDS = {
    73.966499999999996, 73.970500000000001, 73.974500000000006, 73.978500000000011,
    73.982500000000016, 73.986500000000021, 73.990500000000026, 73.994500000000031,
    73.998500000000035, 74.00250000000004,  74.006500000000045, 74.01050000000005,
    74.014500000000055, 74.01850000000006,  74.022500000000065, 74.02650000000007,
    74.030500000000075, 74.034500000000079, 74.038500000000084};
// 20 cells asked for; the last two came out empty and were dropped.
inline const std::vector<int32_t> PISTON_40_COUNTS = {1, 0, 0, 1, 11, 14, 15, 24, 31, 29, 25, 13, 16, 7, 7, 4, 0, 2};
inline const std::vector<double> VISCOSITY_BOUNDS = {
    33.265000000000001, 33.535000000000004, 33.805000000000007, 34.07500000000001,
    34.345000000000013, 34.615000000000016, 34.885000000000019, 35.155000000000022,
    35.425000000000026, 35.695000000000029, 35.965000000000032};
inline const std::vector<int32_t> VISCOSITY_COUNTS = {4, 6, 8, 1, 8, 5, 1, 1, 0, 1};

inline std::vector<StudyCase> reference_studies() {
    using namespace reference;
    const auto piston25 = readings(PISTONRINGS, 125, PISTON_BASE, PISTON_DECIMALS);
    const auto piston40 = readings(PISTONRINGS, 200, PISTON_BASE, PISTON_DECIMALS);
    const auto viscosity = readings(VISCOSITY, 35, VISCOSITY_BASE, VISCOSITY_DECIMALS);
    // Piston rings: specification 74.000 +- 0.05 mm.
    const VariablesHeader rings = header_with(74, 3, 74.0, 73.95, 74.05);
    return {
        {"pistonrings 25, individuals", {5, 0, 25, 10}, piston25, rings, SIGMA_FROM_INDIVIDUALS, 0.569, 25, 5,
         PISTON_25_BOUNDS, PISTON_25_COUNTS, 74.001176000000001, 0.010069968126290973,
         0.0097579311602720188, -0.097947816657986242, 0.44646240235296542, 6.7720471587385642,
         0.66083888818293524, 1.8669950345854824e-05, 6.220675180488898e-05, 1.6161587070146741,
         1.6550863376768681,
         {"Mean          74.0012", "Sigma (Ind.)  0.01007", "Skewness      -0.0979",
          "Kurtosis      0.4465 ", "Chi Square    6.772  ", "Probability   0.6608", "",
          "PerCent < LSL 0.00", "PerCent > USL 0.00", "Cpk           1.62 ", "Cp            1.66 ",
          "1/Cp          0.604"}},
        {"pistonrings 25, chart", {5, 0, 25, 10}, piston25, rings, SIGMA_FROM_CHART, 0.569, 25, 5,
         PISTON_25_BOUNDS, PISTON_25_COUNTS, 74.001176000000001, 0.010069968126290973,
         0.0097579311602720188, -0.097947816657986242, 0.44646240235296542, 8.0475058797260886,
         0.52936595511125795, 7.8330274678505388e-06, 2.8146467023171737e-05, 1.6678398729564021,
         1.7080123227884205,
         {"Mean          74.0012", "Sigma (Chart) 0.00976", "Skewness      -0.0979",
          "Kurtosis      0.4465 ", "Chi Square    8.048  ", "Probability   0.5294", "",
          "PerCent < LSL 0.00", "PerCent > USL 0.00", "Cpk           1.67 ", "Cp            1.71 ",
          "1/Cp          0.585"}},
        // The power sums of these readings give a kurtosis of about 1.21.
        {"pistonrings 40, individuals", {5, 0, 40, 20}, piston40, rings, SIGMA_FROM_INDIVIDUALS, 0.937, 40, 5,
         PISTON_40_BOUNDS, PISTON_40_COUNTS, 74.003604999999993, 0.011417124359628219,
         0.010053481873395683, 0.2466947445278167, 0.21072341084747476, 17.787256639646351,
         0.40237964872655263, 0.00013321193910462208, 0.0024157415884191423, 1.3545442366106375,
         1.4597954915512932,
         {"Mean          74.0036", "Sigma (Ind.)  0.01142", "Skewness      0.2467 ",
          "Kurtosis      0.2107 ", "Chi Square    17.787 ", "Probability   0.4024", "",
          "PerCent < LSL 0.00", "PerCent > USL 0.00", "Cpk           1.35 ", "Cp            1.46 ",
          "1/Cp          0.685"}},
        {"pistonrings 40, chart", {5, 0, 40, 20}, piston40, rings, SIGMA_FROM_CHART, 0.937, 40, 5,
         PISTON_40_BOUNDS, PISTON_40_COUNTS, 74.003604999999993, 0.011417124359628219,
         0.010053481873395683, 0.2466947445278167, 0.21072341084747476, 44.48732782998939,
         0.0002901657711884518, 4.8572869576663279e-06, 0.00019671894339358016,
         1.5382730276687546, 1.6578004393453345,
         {"Mean          74.0036", "Sigma (Chart) 0.01005", "Skewness      0.2467 ",
          "Kurtosis      0.2107 ", "Chi Square    44.487 ", "Probability   0.0003", "",
          "PerCent < LSL 0.00", "PerCent > USL 0.00", "Cpk           1.54 ", "Cp            1.66 ",
          "1/Cp          0.603"}},
        // Moving ranges of 2 over the 35 batches: 34 of them.
        {"viscosity m = 2, chart", {1, 2, 35, 10}, viscosity, header_with(33, 2, 34.0, 30.0, 38.0), SIGMA_FROM_CHART,
         17.46, 34, 2, VISCOSITY_BOUNDS, VISCOSITY_COUNTS, 34.238285714285716, 0.58963840222474595,
         0.45156700267389743, 0.63783788530202368, 0.88853654064668464, 54.163398287924835,
         1.7574980989579421e-08, 3.1241213231204805e-19, 4.0299510110643648e-15,
         2.7767856253444592, 2.9526810538373418,
         {"Mean          34.238", "Sigma (Chart) 0.4516", "Skewness      0.6378 ",
          "Kurtosis      0.8885 ", "Chi Square    54.163 ", "Probability   0.0000", "",
          "PerCent < LSL 0.00", "PerCent > USL 0.00", "Cpk           2.78 ", "Cp            2.95 ",
          "1/Cp          0.339"}},
        // Moving ranges of 3: the first two batches have none. The nominal is the lower spec:
        // an upper tolerance only, so Cpk is the upper side's although the lower is nearer.
        {"viscosity m = 3, chart, one-sided", {1, 3, 35, 10}, viscosity, header_with(33, 2, 33.0, 33.0, 36.0),
         SIGMA_FROM_CHART, 27.01, 33, 3, VISCOSITY_BOUNDS, VISCOSITY_COUNTS, 34.238285714285716,
         0.58963840222474595, 0.48142599599173735, 0.63783788530202368, 0.88853654064668464,
         30.445516799931383, 0.00036833649091413061, 0.50538839664129576, 0.012641963246815425,
         1.2197889190183517, 1.0385812236208811,
         {"Mean          34.238", "Sigma (Chart) 0.4814", "Skewness      0.6378 ",
          "Kurtosis      0.8885 ", "Chi Square    30.446 ", "Probability   0.0004", "",
          "PerCent < LSL 0.51", "PerCent > USL 0.01", "Cpk           1.22 ", "Cp            1.04 ",
          "1/Cp          0.963"}},
    };
}

}  // namespace study_reference
