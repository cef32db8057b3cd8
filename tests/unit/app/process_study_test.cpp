// The histogram picture in the printer bitmap (bars, their patterns and heights, the count and
// percent axes, the normal curve) worked by hand, and the printed study: the picture through
// the IBM graphics printer decoded back into a bitmap, then the two text pages and the last
// form feed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "shell/file_job.h"
#include "graphics/chart_primitives.h"
#include "graphics/graphics_kernel.h"
#include "graphics/printer_bitmap.h"
#include "graphics/printer_drivers.h"
#include "pc/dos.h"
#include "pc/video.h"
#include "printer_fixture.h"
#include "printout/printer_stream.h"
#include "shell/settings.h"
#include "ui/globals.h"
#include "unit/app/reference_studies.h"
#include "variables/histogram_chart.h"
#include "variables/process_study.h"
#include "variables_files.h"

namespace {

using namespace study_reference;
using test::crlf;

bool pixel(const PrinterBitmap& bmp, int x, int y) {
    return (bmp.bytes[bitmap_byte_index(x, y)] & bitmap_bit(x)) != 0;
}

// Whether the text cells from (row, col) hold `text` as bitmap_text draws it.
bool cells_show(const PrinterBitmap& bmp, int row, int col, const std::string& text) {
    PrinterBitmap expected{};
    bitmap_text(text.c_str(), row, col, &expected);
    for (int line = 0; line < BITMAP_CELL_LINES; ++line)
        for (std::size_t i = 0; i < text.size(); ++i) {
            const std::size_t at = std::size_t((row - 1) * BITMAP_CELL_LINES + line) * BITMAP_ROW_BYTES +
                                   std::size_t(col - 1) + i;
            if (bmp.bytes[at] != expected.bytes[at]) return false;
        }
    return true;
}

HistogramScale printer_scale(double lo, double hi, double mean, double sigma) {
    HistogramGeometry g{};
    EXPECT_TRUE(histogram_geometry(OUTPUT_PRINTER, &g));
    HistogramScale s;
    s.lo = lo;
    s.hi = hi;
    s.mean = mean;
    s.sigma = sigma;
    s.left = g.left;
    s.right = g.right;
    s.bottom = g.bottom;
    s.top = g.top;
    s.char_height = g.char_height;
    s.page_top = g.page_top;
    return s;
}

// Four cells of counts 2, 0, 4, 1 (seven readings) on the printer, without a spread so that no
// curve is drawn over them.
class PrintedPicture : public ::testing::Test {
protected:
    void SetUp() override {
        test::fresh_machine();
        hist.cells = 4;
        const int32_t counts[] = {2, 0, 4, 1};
        std::copy(counts, counts + 4, hist.counts);
        for (int j = 0; j <= 4; ++j) hist.bounds[j] = j;
        hist.largest = 4;
        hist.n = 7;
        scale = printer_scale(0.0, 4.0, 2.0, 0.0);
        const int palette[CHART_PALETTE_SIZE] = {1, 1, 1, 1};
        draw_histogram(OUTPUT_PRINTER, hist, scale, palette, new_spc_file_header(KIND_VARIABLES), &bmp);
    }
    Histogram hist;
    HistogramScale scale;
    PrinterBitmap bmp{};
};

TEST_F(PrintedPicture, BarsFillTheirCellsInAlternatePatterns) {
    // 542 pixels make 4 bars of 135, centred: from x = 49 to 589. 308 pixels for a count of 4
    // give 77 a count. Each bar leaves its last two columns free.
    EXPECT_EQ(scale.left, 49);
    EXPECT_EQ(scale.right, 589);
    struct Bar {
        int x1, x2, height, pattern;
    };
    const Bar bars[] = {{49, 182, 154, PATTERN_RISING}, {184, 317, -1, -1},
                        {319, 452, 308, PATTERN_RISING}, {454, 587, 77, PATTERN_FALLING}};
    for (int x = 49; x <= 589; ++x) {
        const Bar* bar = nullptr;
        for (const Bar& b : bars)
            if (x >= b.x1 && x <= b.x2) bar = &b;
        for (int y = 48; y <= 356; ++y) {
            const bool drawn = bar && y <= 48 + bar->height && fill_pattern_selects(bar->pattern, x, y);
            ASSERT_EQ(pixel(bmp, x, y), drawn) << x << "," << y;
        }
    }
}

TEST_F(PrintedPicture, AxesNumberEverySecondRowWithoutRepeats) {
    // 22 text rows from row 5: counts 4 - (r x 4) / 22 change at r = 0, 6, 12, 18 and 22.
    const struct {
        int row;
        const char* count;
        const char* percent;
    } labels[] = {{5, "4   ", "57.1"}, {11, "3   ", "42.9"}, {17, "2   ", "28.6"},
                  {23, "1   ", "14.3"}, {27, "0   ", "0.0"}};
    for (const auto& l : labels) {
        EXPECT_TRUE(cells_show(bmp, l.row, 3, l.count)) << l.row;
        EXPECT_TRUE(cells_show(bmp, l.row, 75, l.percent)) << l.row;
    }
    for (int row : {7, 9, 13, 15, 19, 21, 25}) EXPECT_TRUE(cells_show(bmp, row, 3, "    ")) << row;
    EXPECT_TRUE(cells_show(bmp, 5, 80, "%"));
    EXPECT_TRUE(cells_show(bmp, 7, 1, "F") && cells_show(bmp, 15, 80, "y"));
    EXPECT_TRUE(cells_show(bmp, 4, 35, "HISTOGRAM") && cells_show(bmp, 29, 38, "CELL"));
    // Cell numbers under the bars, from column 49 / 8 + c x 540 / 32 + 3.
    EXPECT_TRUE(cells_show(bmp, 28, 9, "1 ") && cells_show(bmp, 28, 25, "2 ") &&
                cells_show(bmp, 28, 42, "3 ") && cells_show(bmp, 28, 59, "4 "));
}

// Cells whose counts are all 0 (readings that are not numbers): no bar, and a count axis of a
// single 0 instead of a division by a largest count of 0.
TEST(PrintedPictureWithoutCounts, HasNoBarsAndOneZeroOnTheAxis) {
    test::fresh_machine();
    Histogram hist;
    hist.cells = 4;
    for (int j = 0; j <= 4; ++j) hist.bounds[j] = 7.0;
    hist.n = 3;
    HistogramScale scale = printer_scale(7.0, 7.0, 7.0, 0.0);
    const int palette[CHART_PALETTE_SIZE] = {1, 1, 1, 1};
    PrinterBitmap bmp{};
    draw_histogram(OUTPUT_PRINTER, hist, scale, palette, new_spc_file_header(KIND_VARIABLES), &bmp);
    for (int x = scale.left; x <= scale.right; ++x)
        for (int y = scale.bottom; y <= scale.top; ++y) ASSERT_FALSE(pixel(bmp, x, y)) << x << "," << y;
    EXPECT_TRUE(cells_show(bmp, 5, 3, "0   ") && cells_show(bmp, 5, 75, "0.0"));
    for (int row = 7; row <= 27; row += 2) EXPECT_TRUE(cells_show(bmp, row, 3, "    ")) << row;
}

// Cells of equal width from lo to hi.
Histogram cells_over(double lo, double hi, int cells) {
    Histogram h;
    h.cells = cells;
    for (int j = 0; j <= cells; ++j) h.bounds[j] = lo + (hi - lo) * j / cells;
    return h;
}

TEST(NormalCurve, PeaksAtTheTopOverTheMean) {
    test::fresh_machine();
    // Mean 5 on cells over 0..10 across x = 48..590: the mean at x = 48 + 5 x 54.2 = 319,
    // between the points at 318 and 323, whose heights are just below the 308 pixels of the
    // bar area.
    HistogramScale scale = printer_scale(0.0, 10.0, 5.0, 1.0);
    const Histogram cells = cells_over(0.0, 10.0, 4);
    PrinterBitmap bmp{};
    draw_normal_curve(scale, cells, &bmp, 1, OUTPUT_PRINTER);
    int top_x = -1, lowest = 1000, highest = -1;
    for (int y = 0; y < BITMAP_HEIGHT; ++y)
        for (int x = 0; x < BITMAP_WIDTH; ++x)
            if (pixel(bmp, x, y)) {
                if (y > highest) {
                    highest = y;
                    top_x = x;
                }
                lowest = std::min(lowest, y);
            }
    EXPECT_EQ(highest, 48 + 307);
    EXPECT_NEAR(top_x, 319, 5);
    EXPECT_EQ(lowest, 48) << "five sigmas out the tails reach the bottom";

    // Without a spread nothing is drawn.
    PrinterBitmap blank{};
    draw_normal_curve(printer_scale(0.0, 10.0, 5.0, 0.0), cells, &blank, 1, OUTPUT_PRINTER);
    draw_normal_curve(printer_scale(3.0, 3.0, 3.0, 1.0), cells_over(3.0, 3.0, 4), &blank, 1, OUTPUT_PRINTER);
    EXPECT_EQ(std::count(std::begin(blank.bytes), std::end(blank.bytes), 0), BITMAP_BYTES);
}

// A set of pixels of the curve, by column: where its top is and how wide it is at half its
// height.
struct CurveShape {
    int peak_x = -1;  // the middle of the highest row's pixels
    int peak_y = -1;
    int half_width = 0;  // from the first to the last column with a pixel at half height or above
};

template <typename IsCurve>
CurveShape curve_shape(int width, int height, int bottom, int top, IsCurve is_curve) {
    CurveShape shape;
    int first = -1, last = -1, half_first = -1, half_last = -1;
    const int half = bottom + (top - bottom) / 2;
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x) {
            if (!is_curve(x, y)) continue;
            if (shape.peak_y < 0) shape.peak_y = y;
            if (y == shape.peak_y) {
                if (first < 0) first = x;
                last = x;
            }
            if (y >= half) {
                if (half_first < 0 || x < half_first) half_first = x;
                half_last = std::max(half_last, x);
            }
        }
    shape.peak_x = (first + last) / 2;
    shape.half_width = half_last - half_first;
    return shape;
}

// Single readings of base 100 with one decimal, stored as tenths above 100: 100.0 100.2 100.4
// 100.4 100.6 100.8 100.9 100.3, in four cells. The cells, worked by hand: w = 0.9 / 4 = 0.225
// rounds up to 0.3, from 100.0 - 0.05, so the bars span 99.95 .. 101.15 (counts 2, 3, 2, 1),
// wider than the readings' 100.0 .. 100.9. Mean 100.45, sigma sqrt(0.64 / 7) = 0.302372; a
// normal curve is at half its height sqrt(2 ln 2) sigma = 1.177410 sigma either side of its mean.
const std::vector<std::vector<double>> CURVE_GROUPS = {{0, 2}, {4, 4}, {6, 8}, {9, 3}};
constexpr double CURVE_SIGMA = 0.302372, HALF_HEIGHT_SIGMAS = 1.177410;

class CurveOverTheBars : public test::VariablesFileTest {
protected:
    VariablesHeader header() { return test::make_header(100, 1, 2, 0, 4); }
};

TEST_F(CurveOverTheBars, OnThePrinterItsPeakIsOverTheMean) {
    const VariablesHeader h = header();
    open_file(h, CURVE_GROUPS);
    ProcessStudy study;
    ASSERT_EQ(build_histogram(file_, h, SIGMA_FROM_INDIVIDUALS, 4, 1, 4, HistogramLimits{}, study), 0);
    ASSERT_EQ(study.histogram.cells, 4);
    EXPECT_NEAR(study.histogram.bounds[0], 99.95, 1e-9);
    EXPECT_NEAR(study.histogram.bounds[4], 101.15, 1e-9);

    // The printed picture less the same picture without a spread (no curve) is the curve, but
    // for the pixels it shares with the bars' patterns.
    HistogramGeometry g{};
    ASSERT_TRUE(histogram_geometry(OUTPUT_PRINTER, &g));
    const auto picture = [&](double sigma) {
        ProcessStudy s = study;
        s.scale = printer_scale(s.scale.lo, s.scale.hi, s.scale.mean, sigma);
        PrinterBitmap bmp{};
        draw_histogram(OUTPUT_PRINTER, s.histogram, s.scale, g.palette, new_spc_file_header(KIND_VARIABLES), &bmp);
        return bmp;
    };
    const PrinterBitmap with = picture(study.scale.sigma), without = picture(0.0);
    const CurveShape shape = curve_shape(BITMAP_WIDTH, BITMAP_HEIGHT, 48, 356,
                                         [&](int x, int y) { return pixel(with, x, y) && !pixel(without, x, y); });
    // Bars of 542 / 4 = 135 pixels from x = 49 to 589 over 1.2: 450 pixels a unit, the mean at
    // 49 + 0.5 x 450 = 274; sigma 136.07 pixels.
    EXPECT_EQ(shape.peak_y, 356) << "the peak reaches the top of the bar area";
    EXPECT_NEAR(shape.peak_x, 274, 2);
    EXPECT_NEAR(shape.half_width, 2 * HALF_HEIGHT_SIGMAS * CURVE_SIGMA * 450, 5);
}

// The screen after F7 less the screen before it is the curve: on the EGA screens of 640 x 350
// (colour, and monochrome), where the bars span 535 / 4 = 133 pixels from x = 49 to 581 over
// 1.2, 443.33 pixels a unit: the mean at 49 + 0.5 x 443.33 = 270.7, sigma 134.05 pixels. The
// curve shows wherever it is drawn: no pixel of it is black.
TEST_F(CurveOverTheBars, OnTheScreenItsPeakIsOverTheMeanAndItShows) {
    const struct {
        const char* name;
        pc::Adapter adapter;
        int screen_type;
        int mode;
    } screens[] = {{"EGA colour", pc::Adapter::ega, SCREEN_EGA, GFX_EGA_350},
                   {"EGA monochrome", pc::Adapter::mono_ega, SCREEN_NONE, GFX_EGA_MONO}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.name);
        pc::MachineConfig config;
        config.adapter = screen.adapter;
        start(config);
        g_settings.screen_type = static_cast<int16_t>(screen.screen_type);
        g_ega = 1;
        g_hercules = 0;
        const VariablesHeader h = header();
        open_file(h, CURVE_GROUPS);
        std::vector<pc::Picture> shown;
        std::vector<int> modes;
        test::console().on_wait = [&] {
            shown.push_back(pc::render_picture());
            modes.push_back(set_video_mode(-1));
        };
        test::type("{F7}{F10}");
        ASSERT_EQ(show_process_study(file_, new_spc_file_header(KIND_VARIABLES), h, SIGMA_FROM_INDIVIDUALS, 4,
                                     1, 4, DEST_SCREEN),
                  0);
        pc::dos_close(file_);
        file_ = nullptr;
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(modes[0], screen.mode);
        const pc::Picture& before = shown[0];
        const pc::Picture& after = shown[1];
        ASSERT_EQ(after.height, 350);
        const auto at = [](const pc::Picture& p, int x, int y) {
            return p.pixels[std::size_t((p.height - 1 - y) * p.width + x)];
        };
        int on_background = 0, on_bars = 0, black = 0;
        const auto is_curve = [&](int x, int y) {
            const bool changed = at(before, x, y) != at(after, x, y);
            if (changed) {
                if (at(after, x, y) == 0) ++black;
                (at(before, x, y) == 0 ? on_background : on_bars) += 1;
            }
            return changed;
        };
        const CurveShape shape = curve_shape(after.width, after.height, 48, 328, is_curve);
        EXPECT_EQ(black, 0) << "no pixel of the curve is black";
        EXPECT_GT(on_background, 100) << "the curve shows above the bars";
        EXPECT_GT(on_bars, 100) << "and over them";
        EXPECT_EQ(shape.peak_y, 327);
        EXPECT_NEAR(shape.peak_x, 271, 3);
        EXPECT_NEAR(shape.half_width, 2 * HALF_HEIGHT_SIGMAS * CURVE_SIGMA * 443.33, 5);
    }
}

class PrintedStudy : public test::PrinterTest {
protected:
    // Pistonrings groups 1..25 in ABC.spc, opened for reading.
    pc::DosFile* open_rings(VariablesHeader& h) {
        h = test::make_header(74, 3, 5, 0, 25);
        h.nominal = 74.0;
        h.lower_spec = 73.95;
        h.upper_spec = 74.05;
        write_file("ABC.spc", test::variables_file(h, {test::PISTON_RINGS.begin(), test::PISTON_RINGS.begin() + 25}));
        return pc::dos_open("D:\\ABC.spc", pc::OpenMode::read);
    }
};

// The bitmap the IBM graphics printer was sent, from its 80 bands of 420 columns.
PrinterBitmap decode_ibm_bands(const std::string& bytes, std::size_t* end) {
    PrinterBitmap bmp{};
    const std::string band_start = "  \x1B" "K" "\xA4\x01";
    std::size_t at = bytes.find(band_start);
    for (int c = 0; c < BITMAP_ROW_BYTES; ++c) {
        EXPECT_EQ(bytes.compare(at, band_start.size(), band_start), 0) << c;
        at += band_start.size();
        for (int row = BITMAP_HEIGHT - 1; row >= 0; --row)
            bmp.bytes[row * BITMAP_ROW_BYTES + c] = static_cast<uint8_t>(bytes[at++]);
        EXPECT_EQ(bytes.compare(at, 2, "\r\n"), 0);
        at += 2;
    }
    *end = at;
    return bmp;
}

TEST_F(PrintedStudy, PictureThenTableAndStatisticsUnderTheHeading) {
    g_settings.gfx_printer = GFX_PRINTER_IBM;
    VariablesHeader h;
    pc::DosFile* file = open_rings(h);
    ASSERT_NE(file, nullptr);
    const SpcFileHeader file_header = new_spc_file_header(KIND_VARIABLES);
    test::type(" ");  // ready printer
    ASSERT_EQ(show_process_study(file, file_header, h, SIGMA_FROM_INDIVIDUALS, 10, 1, 25, 2), 0);

    // The same study drawn here.
    ProcessStudy study;
    ASSERT_EQ(build_histogram(file, h, SIGMA_FROM_INDIVIDUALS, 10, 1, 25, HistogramLimits{}, study), 0);
    pc::dos_close(file);
    HistogramGeometry g{};
    histogram_geometry(OUTPUT_PRINTER, &g);
    study.scale.left = g.left;
    study.scale.right = g.right;
    study.scale.bottom = g.bottom;
    study.scale.top = g.top;
    study.scale.char_height = g.char_height;
    study.scale.page_top = g.page_top;
    PrinterBitmap drawn{};
    draw_histogram(OUTPUT_PRINTER, study.histogram, study.scale, g.palette, file_header, &drawn);

    const std::string out = printed();
    std::size_t end = 0;
    const PrinterBitmap sent = decode_ibm_bands(out, &end);
    EXPECT_EQ(std::memcmp(sent.bytes, drawn.bytes, BITMAP_BYTES), 0);
    EXPECT_TRUE(cells_show(sent, 4, 35, "HISTOGRAM"));
    // The tallest bar (32 readings in cell 6) reaches the top of the bar area, 308 pixels up.
    const int x1 = 49 + 5 * 54;
    bool top_row = false;
    for (int x = x1; x <= x1 + 52; ++x) top_row = top_row || pixel(sent, x, 356);
    EXPECT_TRUE(top_row);

    // After the picture: the spacing back, a form feed, the heading, the two pages, a form feed.
    const std::string after = out.substr(end);
    ASSERT_EQ(after.substr(0, 5), "\x1B" "A" "\x0C\x1B" "2");
    ASSERT_EQ(after[5], '\f');
    const std::string heading_start = crlf("\n\n\n\n\n\t\t\t");
    EXPECT_EQ(after.compare(6, heading_start.size(), heading_start), 0);
    const StudyCase expected = reference_studies()[0];  // pistonrings 25, individuals
    std::string pages = "\t\t" + padded("                   HISTOGRAM DATA") + "\n";
    pages += "\t\t" + padded(" CELL      LOWER     CELL    RELATIVE  CUMULATIVE") + "\n";
    pages += "\t\t" + padded("-----     BOUNDARY FREQUENCY FREQUENCY FREQUENCY") + "\n";
    const size_t table_at = after.find(crlf(pages));
    ASSERT_NE(table_at, std::string::npos);
    std::string stats = "\t\t" + padded("") + "\n\n";  // the table's blank last line, the page's end
    for (const std::string& line : expected.page) stats += "\t\t" + padded(line) + "\n";
    stats += "\n\f";
    EXPECT_EQ(after.substr(after.size() - crlf(stats).size()), crlf(stats));
    EXPECT_NE(after.find(crlf("\t\t" + padded("   6      74.0015     32       25.60     76.00") + "\n")),
              std::string::npos);
}

// The sheets of a printed study read as the LaserJet reads its bytes: where each of the texts
// (the start of a line) is, as a sheet and a line of 1/6 inch from its top.
struct SheetLine {
    int sheet = -1;
    int line = -1;
};
SheetLine find_line(const std::vector<printout::Page>& sheets, const std::string& start) {
    for (std::size_t i = 0; i < sheets.size(); ++i)
        for (const printout::TextRun& run : sheets[i].text)
            if (run.text.rfind(start, 0) == 0) return {int(i), run.y / printout::LINE_HEIGHT};
    return {};
}

// On the LaserJet the picture takes the top 4.2 inches of the sheet, 25.2 lines of 1/6 inch,
// so that 66 - 26 = 40 whole lines are left under it. What is printed after it: the heading's
// 17 lines, the table's cells + 4 lines and an empty one, the statistics' 12 and an empty one,
// cells + 35 lines in all. Four cells (39 lines) fit under the picture; ten (45) start a new
// sheet, whole: the statistics page is never broken across two sheets.
TEST_F(PrintedStudy, OnTheLaserJetTheTextFollowsThePictureWhenItFitsUnderIt) {
    g_settings.gfx_printer = GFX_PRINTER_LASERJET;
    const struct {
        const char* name;
        int cells;
        int sheets;
        SheetLine heading, mean, last;  // the table's title, the first and last statistics
    } cases[] = {
        // 4.2 inches = 25.2 lines: the heading's title is its 18th line after the picture.
        {"four cells under the picture", 4, 1, {0, 25 + 17}, {0, 25 + 17 + 9}, {0, 25 + 17 + 9 + 11}},
        {"ten cells on a sheet of their own", 10, 2, {1, 17}, {1, 17 + 15}, {1, 17 + 15 + 11}},
    };
    std::size_t printed_before = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VariablesHeader h;
        pc::DosFile* file = open_rings(h);
        ASSERT_NE(file, nullptr);
        test::type(" ");  // ready printer
        ASSERT_EQ(show_process_study(file, new_spc_file_header(KIND_VARIABLES), h, SIGMA_FROM_INDIVIDUALS,
                                     c.cells, 1, 25, 2),
                  0);
        pc::dos_close(file);
        const std::string out = printed().substr(printed_before);
        printed_before += out.size();
        const std::vector<printout::Page> sheets = printout::decode_printer_stream(
            printout::PRINTER_LASERJET, std::span(reinterpret_cast<const uint8_t*>(out.data()), out.size()));
        ASSERT_EQ(sheets.size(), std::size_t(c.sheets));
        // The picture's dots (blank raster rows print none) all on the first sheet, in its top
        // 4.2 inches.
        ASSERT_FALSE(sheets[0].images.empty());
        for (std::size_t i = 1; i < sheets.size(); ++i) EXPECT_TRUE(sheets[i].images.empty()) << i;
        for (const printout::DotImage& image : sheets[0].images)
            EXPECT_LE(image.y + image.rows * image.dot_height, 42 * printout::UNITS_PER_INCH / 10);
        const auto expect_at = [&](const std::string& start, SheetLine expected) {
            const SheetLine found = find_line(sheets, start);
            EXPECT_EQ(found.sheet, expected.sheet) << start;
            EXPECT_EQ(found.line, expected.line) << start;
        };
        expect_at("HISTOGRAM DATA", c.heading);
        expect_at("Mean", c.mean);
        expect_at("1/Cp", c.last);
        if (c.sheets == 2) {
            EXPECT_TRUE(sheets[0].text.empty()) << "nothing but the picture on the first sheet";
        }
    }
}

TEST_F(PrintedStudy, APrinterThatFailsInTheTextPagesIsReportedOnce) {
    // The picture on the IBM printer takes 34418 bytes and its form feed one more; the heading
    // and the histogram data table about 1900 more, so that byte 36000 falls in the statistics
    // page.
    pc::MachineConfig config;
    config.fail_printer_byte = 36000;
    start_printing(config);
    g_settings.gfx_printer = GFX_PRINTER_IBM;
    VariablesHeader h;
    pc::DosFile* file = open_rings(h);
    test::type("  ");  // ready printer, the message
    EXPECT_EQ(show_process_study(file, new_spc_file_header(KIND_VARIABLES), h, SIGMA_FROM_INDIVIDUALS,
                                 10, 1, 25, 2),
              -1);
    pc::dos_close(file);
    EXPECT_EQ(messages, (std::vector<std::string>{"DOS I/O Error."}));
    const std::string out = printed();
    EXPECT_EQ(out.size(), 35999u) << "nothing sent after the failed byte";
    EXPECT_NE(out.find("Mean          "), std::string::npos);
    EXPECT_EQ(out.find("1/Cp"), std::string::npos);
}

TEST_F(PrintedStudy, WithoutAGraphicsPrinterNothingIsRead) {
    g_settings.gfx_printer = GFX_PRINTER_NONE;
    VariablesHeader h;
    pc::DosFile* file = open_rings(h);
    test::type(" ");
    EXPECT_EQ(show_process_study(file, new_spc_file_header(KIND_VARIABLES), h, SIGMA_FROM_INDIVIDUALS,
                                 10, 1, 25, 2),
              -1);
    pc::dos_close(file);
    EXPECT_EQ(messages, (std::vector<std::string>{"No graphics printer specified"}));
    EXPECT_EQ(printed(), "");
}

}  // namespace
