// A sheet's dot images laid onto shared bitmaps: the bitmaps cover exactly the paper that the
// images' dots cover (overlapping bands, sheet edges, several densities), as few of them as
// the dots' grids allow, and none larger than the bound however the dots lie.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "printout/sheet_bitmaps.h"

namespace {

using namespace printout;

// An image of rows of '#' (a dot) and '.' (none).
DotImage image(int x, int y, int dot_width, int dot_height, const std::vector<std::string>& rows) {
    DotImage out{x, y, dot_width, dot_height, int(rows.front().size()), int(rows.size()), {}};
    out.bits.assign(std::size_t(out.row_bytes() * out.rows), 0);
    for (int r = 0; r < out.rows; ++r)
        for (int c = 0; c < out.columns; ++c)
            if (rows[std::size_t(r)][std::size_t(c)] == '#')
                out.bits[std::size_t(r * out.row_bytes() + c / 8)] |= uint8_t(0x80 >> (c % 8));
    return out;
}

// `count` rows of `columns` dots, every one there.
DotImage solid(int x, int y, int dot_width, int dot_height, int columns, int count) {
    return image(x, y, dot_width, dot_height, std::vector<std::string>(std::size_t(count), std::string(std::size_t(columns), '#')));
}

// Whether a dot of the images covers the point (x, y) of the paper, in units.
bool covered(const std::vector<DotImage>& images, int64_t x, int64_t y) {
    for (const DotImage& i : images) {
        if (x < i.x || y < i.y) continue;
        const int64_t c = (x - i.x) / i.dot_width, r = (y - i.y) / i.dot_height;
        if (c < i.columns && r < i.rows && i.dot(int(c), int(r))) return true;
    }
    return false;
}

// Points on the paper where the bitmaps and the images disagree, tried at the corners, the
// middle and just outside of every dot of either; the first few named in `where`.
int disagreements(const std::vector<DotImage>& images, const std::vector<DotImage>& bitmaps, std::string& where) {
    int wrong = 0;
    for (const std::vector<DotImage>* side : {&images, &bitmaps})
        for (const DotImage& i : *side)
            for (int r = 0; r < i.rows; ++r)
                for (int c = 0; c < i.columns; ++c) {
                    if (!i.dot(c, r)) continue;
                    const int64_t x = i.x + int64_t(c) * i.dot_width, y = i.y + int64_t(r) * i.dot_height;
                    const int64_t xs[] = {x - 1, x, x + i.dot_width / 2, x + i.dot_width - 1, x + i.dot_width};
                    const int64_t ys[] = {y - 1, y, y + i.dot_height / 2, y + i.dot_height - 1, y + i.dot_height};
                    for (int64_t px : xs)
                        for (int64_t py : ys) {
                            if (px < 0 || py < 0 || px >= PAPER_WIDTH || py >= PAPER_HEIGHT) continue;
                            if (covered(images, px, py) == covered(bitmaps, px, py)) continue;
                            if (++wrong <= 3) where += " (" + std::to_string(px) + "," + std::to_string(py) + ")";
                        }
                }
    return wrong;
}

// No bitmap over the bound, nor with a row or column wholly off the paper.
void expect_bounded(const DotImage& b, const std::string& name) {
    EXPECT_LE(std::size_t(b.row_bytes() * b.rows), MAX_SHEET_BITMAP_BYTES) << name;
    EXPECT_LE(b.columns, MAX_SHEET_BITMAP_SIDE) << name;
    EXPECT_LE(b.rows, MAX_SHEET_BITMAP_SIDE) << name;
    EXPECT_GT(b.x + b.dot_width, 0) << name;
    EXPECT_GT(b.y + b.dot_height, 0) << name;
    EXPECT_LT(b.x + (b.columns - 1) * b.dot_width, PAPER_WIDTH) << name;
    EXPECT_LT(b.y + (b.rows - 1) * b.dot_height, PAPER_HEIGHT) << name;
}

constexpr int INCH = UNITS_PER_INCH, LQ_DOT = INCH / 60, LQ_LINE = INCH / 8;

TEST(SheetBitmaps, CoverWhatTheImagesCoverOnAsFewBitmapsAsTheGridsAllow) {
    // An LQ band's last row and the next band's first overlap by half a dot.
    const std::vector<std::string> band_a = {"#..#.#######", "............", "............", "........#...",
                                             "............", "............", "............", "#.##.#.#.###"};
    const std::vector<std::string> band_b = {".#.##.#.##.#", "............", ".....#......", "............",
                                             "............", "............", "............", "##..########"};
    // 150 dots a row, several words of a bitmap row, some in every word.
    std::vector<std::string> wide(8, std::string(150, '.'));
    for (std::size_t r = 0; r < wide.size(); ++r)
        for (std::size_t c = 0; c < 150; ++c)
            if ((c * 7 + r * 3) % 11 < 3) wide[r][c] = '#';
    wide[0] = std::string(150, '.');  // a dot at the end of a word and a blank word after it
    wide[0][63] = wide[0][140] = '#';
    struct Case {
        const char* name;
        std::vector<DotImage> images;
        std::size_t bitmaps;
    };
    const Case cases[] = {
        {"LQ bands 1/8 inch apart", {image(4860, 0, LQ_DOT, LQ_DOT, band_a), image(4860, LQ_LINE, LQ_DOT, LQ_DOT, band_b),
                                     image(4860, 2 * LQ_LINE, LQ_DOT, LQ_DOT, band_a)}, 1},
        {"bands apart on one grid", {image(4860, 6000, 180, 150, band_a), image(4860 + 3 * 180, 6000 + 20 * 150, 180, 150, band_b)}, 1},
        {"three densities", {image(4860, 0, 180, 150, band_a), image(4860, 0, 90, 150, band_b), image(4905, 1200, 45, 150, band_a)}, 3},
        {"over the top and the bottom edge", {image(4860, -3 * LQ_DOT, LQ_DOT, LQ_DOT, band_b),
                                              image(4860, PAPER_HEIGHT - 5 * LQ_DOT, LQ_DOT, LQ_DOT, band_a)}, 1},
        {"over the top edge after a band below it", {image(4860, 100, LQ_DOT, LQ_DOT, band_a),
                                                     image(4860 + 180, 100 - LQ_DOT, LQ_DOT, LQ_DOT, band_b)}, 1},
        {"long bands a few dots apart", {image(4860, 0, 180, 150, wide), image(4860 + 5 * 180, 4 * 150, 180, 150, wide),
                                         image(4860 + 67 * 180, 16 * 150, 180, 150, wide)}, 1},
        {"half a dot apart across", {image(4860, 0, 180, 150, band_a), image(4860 + 90, 0, 180, 150, band_b)}, 1},
        {"off the paper", {image(0, PAPER_HEIGHT, 180, 180, band_a), image(0, -8 * 180, 180, 180, band_b),
                           image(PAPER_WIDTH, 0, 180, 180, band_a)}, 0},
        {"past the right edge", {image(PAPER_WIDTH - 2 * 180 - 90, 0, 180, 180, band_a)}, 1},
        // Together on a grid of one unit they would be wider than any bitmap.
        {"a grid too fine", {solid(0, 0, 36, 36, 1000, 1), solid(1, 36, 36, 36, 1000, 1)}, 2},
        // Together on a grid of 3 by 36 units they would take ten megabytes.
        {"a grid too large", {solid(2700, 0, 36, 36, 2000, 1), solid(2703, PAPER_HEIGHT - 36, 36, 36, 2000, 1)}, 2},
        // Each pair on a grid of 1 by 36 units takes 1.5 megabytes: the second pair stays apart.
        {"two grids too large together", {solid(2700, 0, 36, 36, 100, 1), solid(2701, PAPER_HEIGHT - 36, 36, 36, 100, 1),
                                          solid(50000, 0, 36, 36, 100, 1), solid(50001, PAPER_HEIGHT - 36, 36, 36, 100, 1)}, 3},
        {"nothing", {}, 0},
    };
    for (const Case& c : cases) {
        const std::vector<DotImage> bitmaps = sheet_bitmaps(c.images);
        EXPECT_EQ(bitmaps.size(), c.bitmaps) << c.name;
        std::string where;
        EXPECT_EQ(disagreements(c.images, bitmaps, where), 0) << c.name << where;
        std::size_t shared = 0;  // the bytes of the bitmaps that are not an image's own
        for (const DotImage& b : bitmaps) {
            expect_bounded(b, c.name);
            const bool own = std::any_of(c.images.begin(), c.images.end(), [&](const DotImage& i) {
                return i.x == b.x && i.y == b.y && i.dot_width == b.dot_width && i.dot_height == b.dot_height;
            });
            if (!own) shared += b.bits.size();
        }
        EXPECT_LE(shared, MAX_SHEET_BITMAP_BYTES) << c.name;
    }
}

// The LQ's bands are 7.5 dots apart: the bitmap's cells are half a dot tall, two to a dot.
TEST(SheetBitmaps, OverlappingBandsShareCellsHalfADotTall) {
    const std::vector<DotImage> bands = {solid(4860, 0, LQ_DOT, LQ_DOT, 3, 8), solid(4860, LQ_LINE, LQ_DOT, LQ_DOT, 3, 8)};
    const std::vector<DotImage> bitmaps = sheet_bitmaps(bands);
    ASSERT_EQ(bitmaps.size(), 1u);
    const DotImage& b = bitmaps[0];
    EXPECT_EQ(b.dot_width, LQ_DOT);
    EXPECT_EQ(b.dot_height, LQ_DOT / 2);
    EXPECT_EQ(b.rows, 31);  // 15 cells to the second band's top, and its 16
    for (int r = 0; r < b.rows; ++r) EXPECT_TRUE(b.dot(0, r) && b.dot(2, r)) << "cell row " << r;
}

}  // namespace
