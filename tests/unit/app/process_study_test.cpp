// The histogram picture in the printer bitmap (bars, their patterns and heights, the count and
// percent axes, the normal curve) worked by hand, and the printed study: the picture through
// the IBM graphics printer decoded back into a bitmap, then the two text pages and the last
// form feed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/chart_primitives.h"
#include "graphics/printer_bitmap.h"
#include "graphics/printer_drivers.h"
#include "pc/dos.h"
#include "printer_fixture.h"
#include "shell/settings.h"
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

// Manual limits that close the scale onto equal readings leave every cell empty: no bar, and a
// count axis of a single 0 instead of a division by a largest count of 0.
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

TEST(NormalCurve, PeaksAtTheTopOverTheMean) {
    test::fresh_machine();
    // Mean 5 on a scale 0..10 across x = 48..590: the mean at x = 48 + 5 x 54.2 = 319, between
    // the points at 318 and 323, whose heights are just below the 308 pixels of the bar area.
    HistogramScale scale = printer_scale(0.0, 10.0, 5.0, 1.0);
    PrinterBitmap bmp{};
    draw_normal_curve(scale, &bmp, 1, OUTPUT_PRINTER);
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
    for (HistogramScale flat : {printer_scale(0.0, 10.0, 5.0, 0.0), printer_scale(3.0, 3.0, 3.0, 1.0)}) {
        draw_normal_curve(flat, &blank, 1, OUTPUT_PRINTER);
        EXPECT_EQ(std::count(std::begin(blank.bytes), std::end(blank.bytes), 0), BITMAP_BYTES);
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
