// The cells of the capability study's histogram: equal cells over the readings, the edges of
// coded readings half a step off the values, and Sturges' count.
#include <gtest/gtest.h>

#include "report/study_figure.h"

namespace report {
namespace {

TEST(HistogramCells, EqualCellsHoldEveryReadingOnce) {
    const std::vector<HistogramCell> cells = histogram_cells({1, 2, 2, 3, 4, 5}, 4);
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_DOUBLE_EQ(cells[0].low, 1);
    EXPECT_DOUBLE_EQ(cells[3].high, 5);
    // 2 and 3 sit on inner edges and go up; the largest stays in the last cell.
    EXPECT_EQ(cells[0].count, 1);
    EXPECT_EQ(cells[1].count, 2);
    EXPECT_EQ(cells[2].count, 1);
    EXPECT_EQ(cells[3].count, 2);
    const std::vector<HistogramCell> one = histogram_cells({7, 7, 7}, 5);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].count, 3);
}

TEST(HistogramCells, CodedReadingsGetWholeStepsEdgesBetweenValues) {
    // Readings to 0.001 from 73.967 to 74.036 (70 steps) in 9 cells: 8 steps a cell.
    std::vector<double> readings;
    for (int k = 0; k < 70; ++k) readings.push_back(73.967 + k * 0.001);
    const std::vector<HistogramCell> cells = histogram_cells(readings, 9, 0.001);
    ASSERT_EQ(cells.size(), 9u);
    EXPECT_NEAR(cells[0].low, 73.9665, 1e-9);
    for (const HistogramCell& c : cells) EXPECT_NEAR(c.high - c.low, 0.008, 1e-9);
    int total = 0;
    for (std::size_t i = 0; i + 1 < cells.size(); ++i) {
        EXPECT_EQ(cells[i].count, 8) << i;
        total += cells[i].count;
    }
    EXPECT_EQ(total + cells.back().count, 70);
}

TEST(SturgesCells, LogarithmOfTheCountPlusOne) {
    EXPECT_EQ(sturges_cells(200), 9);
    EXPECT_EQ(sturges_cells(128), 8);
    EXPECT_EQ(sturges_cells(1), 1);
}

}  // namespace
}  // namespace report
