// Drawing a chart page: the marker colours at the limit rows, the run-rule flags and their
// digits, the sample labels of the screen and of the printed page (by number and by time, with
// the date rule), the dashed limit lines, the grid and the bottom line, read back from the
// EGA screen and from the printer bitmap.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "graphics/graphics_kernel.h"
#include "graphics/printer_bitmap.h"
#include "pc/video.h"
#include "shell/settings.h"
#include "ui/globals.h"
#include "ui/screen.h"
#include "variables/chart_draw.h"
#include "variables/chart_layout.h"
#include "variables/chart_screen.h"
#include "variables_files.h"

namespace {

using test::make_header;

constexpr int INSIDE = 2, OUTSIDE = 4, TEXT = 14;  // EGA palette entries 1, 3 and 2

// Limits laid by hand on the 640 x 350 EGA screen so that a value v sits on row 160 + v and a
// range r on row 48 + r (one pixel a unit on both charts).
ChartLimits hand_laid_limits(int palette[CHART_PALETTE_SIZE]) {
    ChartLimits limits{};
    EXPECT_TRUE(set_chart_geometry(GFX_EGA_350, limits, palette));
    limits.num_width = 6;
    limits.num_precision = 2;
    limits.left = 58;
    limits.points_per_page = 64;
    limits.max_value = 168.0;
    limits.min_value = 0.0;
    limits.x_span = 168.0;
    limits.x_pixels_per_unit = 1.0;
    limits.x_units_per_row = 14.0;
    limits.max_range = 84.0;
    limits.r_pixels_per_unit = 1.0;
    limits.r_units_per_row = 14.0;
    limits.ucl_x = 100.0;
    limits.lcl_x = 20.0;
    limits.grand_mean = 60.0;
    limits.ucl_r = 50.0;
    limits.mean_range = 25.0;
    limits.y_ucl = 260;
    limits.y_lcl = 180;
    limits.y_mean = 220;
    limits.y_ucl_r = 98;
    limits.y_mean_r = 73;
    return limits;
}

int pixel(const pc::Picture& picture, int x, int y) {
    return picture.pixels[std::size_t((picture.height - 1 - y) * picture.width + x)];
}

// The characters of the printer bitmap's text cells, matched against the program's font.
std::string bitmap_text_at(const PrinterBitmap& bmp, int row, int col, int count) {
    std::string text;
    for (int c = col; c < col + count; ++c) {
        char found = '?';
        for (int ch = 32; ch < 127; ++ch) {
            const uint8_t* glyph = program_font_glyph(ch);
            bool same = true;
            for (int k = 0; k < BITMAP_CELL_LINES && same; ++k)
                same = bmp.bytes[(row - 1) * 1120 + 80 * k + (c - 1)] == glyph[k];
            if (same) {
                found = char(ch);
                break;
            }
        }
        text += found;
    }
    return text;
}

bool bitmap_set(const PrinterBitmap& bmp, int x, int y) {
    return bmp.bytes[bitmap_byte_index(x, y)] & bitmap_bit(x);
}

class ChartDraw : public test::VariablesFileTest {
protected:
    void SetUp() override {
        VariablesFileTest::SetUp();
        g_ega = 1;
        g_gfx_text = 0;
        g_label_by_number = 0;
    }
    int plot(int chart_type, const VariablesHeader& h, int output, PrinterBitmap* bmp = nullptr,
             int end_group = 0) {
        flags.fill('x');
        return plot_chart_page(file_, VARIABLES_RECORDS_OFFSET, variables_record_length(h),
                               chart_type, h, limits, output, 1, end_group, palette, bmp, &flags);
    }
    // Text read back from a graphics screen; a cell without a glyph reads as a space.
    std::string text(int row, int col, int count) {
        std::string cells = test::screen_row(row).substr(std::size_t(col - 1), std::size_t(count));
        for (char& c : cells)
            if (c == '\0') c = ' ';
        return cells;
    }

    int palette[CHART_PALETTE_SIZE] = {1, 1, 1, 1};
    ChartLimits limits{};
    TestFlags flags{};
};

// A point on the limit row is inside; one pixel beyond it is outside. The range chart has only
// its upper limit.
TEST_F(ChartDraw, MarkersTakeTheirColourFromTheLimitRows) {
    VariablesHeader h = make_header(0, 1, 2, 0, 7);
    // Means 100 (on the UCL), 101, 20 (on the LCL), 19, 85 with ranges 50 (on the range UCL)
    // and 51, and 60 with range 0.
    open_file(h, {{1000, 1000}, {1010, 1010}, {200, 200}, {190, 190}, {600, 1100}, {595, 1105},
                  {600, 600}});
    limits = hand_laid_limits(palette);
    set_video_mode(GFX_EGA_350);
    ASSERT_EQ(plot(CHART_XBAR_R, h, GFX_EGA_350), 0);
    const pc::Picture picture = pc::render_picture();
    struct Point {
        int y, colour, range_y, range_colour;
    };
    const Point points[] = {{260, INSIDE, 48, INSIDE},   {261, OUTSIDE, 48, INSIDE},
                            {180, INSIDE, 48, INSIDE},   {179, OUTSIDE, 48, INSIDE},
                            {245, INSIDE, 98, INSIDE},   {245, INSIDE, 99, OUTSIDE},
                            {220, INSIDE, 48, INSIDE}};
    for (int i = 0; i < 7; ++i) {
        const int x = 58 + 8 * i - 1;
        // The marker's corners, away from the connecting lines.
        EXPECT_EQ(pixel(picture, x - 2, points[i].y + 1), points[i].colour) << "point " << i;
        EXPECT_EQ(pixel(picture, x + 2, points[i].y - 1), points[i].colour) << "point " << i;
        EXPECT_EQ(pixel(picture, x + 2, points[i].range_y + 1), points[i].range_colour)
            << "range " << i;
    }
    // The points are joined: the middle of the line from point 2 to point 3.
    EXPECT_EQ(pixel(picture, 58 + 8 * 2 + 3, 179), INSIDE);
    // Sample numbers under every sixth point, in the points' colour.
    EXPECT_EQ(text(24, 8, 5), "1    ");
    EXPECT_EQ(text(24, 14, 5), "7    ");
}

// The tests chart: each point is tested as it is plotted; a flagged point is drawn in the
// signal colour with its rule's digit under it, the others in the text colour.
TEST_F(ChartDraw, TestsChartFlagsPointsAsTheyArePlotted) {
    VariablesHeader h = make_header(0, 1, 2, 0, 4);
    // Means 100 (on the UCL: no flag), 101 (beyond it: '1'), 90 and 89 (above mean + 2 sigma
    // after another above it: '2').
    open_file(h, {{1000, 1000}, {1010, 1010}, {900, 900}, {890, 890}});
    limits = hand_laid_limits(palette);
    limits.r_bottom = limits.x_bottom = 76;
    set_video_mode(GFX_EGA_350);
    ASSERT_EQ(plot(CHART_TESTS, h, GFX_EGA_350), 0);
    EXPECT_EQ(std::string(flags.begin(), flags.begin() + 6), " 122  ");
    EXPECT_EQ(text(23, 8, 5), " 122 ");
    EXPECT_EQ(text(22, 8, 1), "1");  // sample labels two rows higher than on other charts
    const pc::Picture picture = pc::render_picture();
    EXPECT_EQ(pixel(picture, 57 - 2, 261), TEXT);
    EXPECT_EQ(pixel(picture, 65 - 2, 262), OUTSIDE);
    EXPECT_EQ(pixel(picture, 73 - 2, 251), OUTSIDE);
}

// On the 320 x 200 screen the tests chart takes entries 1 and 2 for its text and signal
// colours, from the first page on.
TEST_F(ChartDraw, TestsChartOnTheLowResolutionScreenChangesThePalette) {
    VariablesHeader h = make_header(0, 1, 2, 0, 2);
    open_file(h, {{10, 10}, {20, 20}});
    ASSERT_TRUE(set_chart_geometry(GFX_CGA_320, limits, palette));
    limits.left = 58;
    limits.points_per_page = 25;
    limits.max_value = 3.0;
    limits.min_value = 0.0;
    limits.x_pixels_per_unit = 1.0;
    set_video_mode(GFX_CGA_320);
    ASSERT_EQ(plot(CHART_TESTS, h, GFX_CGA_320), 0);
    EXPECT_EQ(palette[PALETTE_TEXT], 1);
    EXPECT_EQ(palette[PALETTE_SIGNAL], 2);
    EXPECT_EQ(palette[PALETTE_POINTS], 1);
}

// Groups whose moving window is not full have no point; the screen plots to the end of the
// file, the printer to the end group.
TEST_F(ChartDraw, PageEndsAtTheFileOrAtTheEndGroup) {
    VariablesHeader h = make_header(0, 1, 1, 3, 6);
    open_file(h, test::singles({600, 610, 620, 630, 640, 650}));
    limits = hand_laid_limits(palette);
    limits.r_bottom = limits.x_bottom = 76;
    set_video_mode(GFX_EGA_350);
    ASSERT_EQ(plot(CHART_TESTS, h, GFX_EGA_350), 0);
    // Samples 1 and 2 are before the window of 3; labels of points 0 and 6 would be drawn.
    EXPECT_EQ(text(22, 8, 5), "     ");
    const pc::Picture screen = pc::render_picture();
    EXPECT_EQ(pixel(screen, 57, 220), 0);         // no point for sample 1
    EXPECT_EQ(pixel(screen, 57 + 40, 225), TEXT);  // sample 6 at 65

    PrinterBitmap bmp{};
    limits = hand_laid_limits(palette);
    ASSERT_TRUE(set_chart_geometry(OUTPUT_PRINTER, limits, palette));
    limits.left = 58;
    limits.points_per_page = 65;
    limits.x_top = 328;
    limits.x_bottom = 160;
    limits.r_top = 132;
    ASSERT_EQ(plot(CHART_INDIVIDUALS, h, OUTPUT_PRINTER, &bmp, 4), 0);
    EXPECT_TRUE(bitmap_set(bmp, 57 + 24, 160 + 63));   // sample 4: reading 63
    EXPECT_FALSE(bitmap_set(bmp, 57 + 32, 160 + 64));  // sample 5 is past the end group
}

// A reading that is not a number (a damaged file of plain reals) lies off the chart; it is
// drawn toward the edge, never converted into an undefined pixel row.
TEST_F(ChartDraw, ReadingThatIsNotANumberStaysOffTheChart) {
    VariablesHeader h = make_header(0, 0, 1, 2, 3);
    open_file(h, test::singles({60.0, std::numeric_limits<double>::quiet_NaN(), 70.0}));
    limits = hand_laid_limits(palette);
    set_video_mode(GFX_EGA_350);
    ASSERT_EQ(plot(CHART_INDIVIDUALS, h, GFX_EGA_350), 0);
    const pc::Picture picture = pc::render_picture();
    EXPECT_EQ(pixel(picture, 57 + 16 - 2, 230 + 1), INSIDE);  // sample 3 still drawn
}

// Printed labels by time: the hour and minute digits of every third point, the date under the
// first point of the page and again when the day changes far enough to the right.
TEST_F(ChartDraw, PrintedLabelsByTimeAndDate) {
    VariablesHeader h = make_header(0, 1, 2, 0, 12);
    test::Bytes bytes;
    test::append(bytes, encode_spc_file_header(new_spc_file_header(KIND_VARIABLES)));
    test::append(bytes, encode_variables_header(h));
    for (int k = 1; k <= 12; ++k) {
        // Two a day from 03/14/89, at 08:05 and 20:35; 14 March once more for sample 7.
        const int16_t day = int16_t(k == 7 ? 14 : 14 + (k - 1) / 2);
        SampleHead head{0, int16_t(k), {int16_t(k % 2 ? 8 : 20), int16_t(k % 2 ? 5 : 35), 0},
                        {3, day, 1989}};
        test::Bytes record = test::variables_record(head, {500, 500}, reading_width(h));
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    write_file("ABC.spc", bytes);
    file_ = pc::dos_open("D:\\ABC.spc", pc::OpenMode::read);
    ASSERT_NE(file_, nullptr);
    ASSERT_TRUE(set_chart_geometry(OUTPUT_PRINTER, limits, palette));
    limits.left = 58;
    limits.points_per_page = 65;
    limits.max_value = 100.0;
    limits.x_pixels_per_unit = 1.0;
    limits.max_range = 10.0;
    limits.r_pixels_per_unit = 1.0;

    PrinterBitmap bmp{};
    ASSERT_EQ(plot(CHART_XBAR_R, h, OUTPUT_PRINTER, &bmp, 12), 0);
    // Points 0, 3, 6, 9 at columns 8, 11, 14, 17.
    EXPECT_EQ(bitmap_text_at(bmp, 28, 8, 12), "08 20 08 20 ");
    EXPECT_EQ(bitmap_text_at(bmp, 29, 8, 12), "05 35 05 35 ");
    // 14 March under point 0; 15 March (point 3) is only 3 columns on; 14 March again at
    // point 6 is the same day; 18 March at point 9 is 9 columns on: printed.
    EXPECT_EQ(bitmap_text_at(bmp, 30, 8, 18), "03/14/89 03/18/89 ");

    std::memset(bmp.bytes, 0, sizeof bmp.bytes);
    g_label_by_number = 1;
    ASSERT_EQ(plot(CHART_XBAR_R, h, OUTPUT_PRINTER, &bmp, 12), 0);
    EXPECT_EQ(bitmap_text_at(bmp, 28, 8, 10), "1     7   ");
    EXPECT_EQ(bitmap_text_at(bmp, 29, 8, 2), "  ");
}

// The frame: the dashed limit lines, the grid's dotted rows and columns, and the solid bottom
// line of a chart without a range chart (left out where the LCL lies on it).
TEST_F(ChartDraw, FrameLinesAndGrid) {
    VariablesHeader h = make_header(0, 1, 5, 0, 3);
    std::strcpy(g_settings.file_name, "ABC");
    limits = hand_laid_limits(palette);
    std::strcpy(limits.labels[LABEL_UCL], "UCLx");
    set_video_mode(GFX_EGA_350);
    const SpcFileHeader file_header = new_spc_file_header(KIND_VARIABLES);
    draw_chart_frame(GFX_EGA_350, CHART_XBAR_R, file_header, limits, h, palette, nullptr, 1);
    pc::Picture picture = pc::render_picture();
    // Dashes of one character width every 16 pixels.
    for (int x = 58; x <= 58 + 8; ++x) EXPECT_EQ(pixel(picture, x, 260), TEXT) << x;
    EXPECT_EQ(pixel(picture, 58 + 10, 260), 0);
    EXPECT_EQ(pixel(picture, 58 + 16, 260), TEXT);
    EXPECT_EQ(pixel(picture, 58 + 8, 180), TEXT);
    EXPECT_EQ(pixel(picture, 590, 220), 9);  // the centre line to the right end
    // Grid columns every 48 pixels, a dot every third row, from the X chart's bottom.
    EXPECT_EQ(pixel(picture, 58 + 48, 163), 9);
    EXPECT_EQ(pixel(picture, 58 + 48, 164), 0);
    EXPECT_EQ(pixel(picture, 58 + 47, 163), 0);
    // Grid rows through the middle of each axis number's text row, a dot every 5 pixels.
    const int y = 349 - 2 * 14 + 7 + 1;
    EXPECT_EQ(pixel(picture, 58 + 5, y), 9);
    EXPECT_EQ(pixel(picture, 58 + 6, y), 0);
    EXPECT_EQ(text(text_row_of(limits, 260), 76, 4), "UCLx");
    EXPECT_EQ(text(1, 1, 3), "ABC");

    // A chart without a range chart has a solid bottom line, except where its LCL lies on it.
    set_video_mode(GFX_EGA_350);
    limits.r_bottom = limits.x_bottom = 76;
    limits.y_lcl = 90;
    draw_chart_frame(GFX_EGA_350, CHART_TESTS, file_header, limits, h, palette, nullptr, 0);
    picture = pc::render_picture();
    EXPECT_EQ(pixel(picture, 58 + 10, 76), 9);
    EXPECT_EQ(pixel(picture, 58 + 48, 163), 0);  // no grid
    set_video_mode(GFX_EGA_350);
    limits.y_lcl = 76;
    draw_chart_frame(GFX_EGA_350, CHART_TESTS, file_header, limits, h, palette, nullptr, 0);
    picture = pc::render_picture();
    EXPECT_EQ(pixel(picture, 58 + 10, 76), 0);  // between two dashes of the LCL
    EXPECT_EQ(pixel(picture, 58 + 8, 76), TEXT);
}

// The printed page's head: the six header labels and values, the summary lines, the title on
// row 6.
TEST_F(ChartDraw, PrintedFrameCarriesTheHeaderBlockAndSummaryLines) {
    g_settings = default_settings();
    std::strcpy(g_settings.file_name, "ABC");
    VariablesHeader h = make_header(0, 1, 5, 0, 3);
    SpcFileHeader file_header = new_spc_file_header(KIND_VARIABLES);
    std::strcpy(file_header.header_values[0], "PISTON RINGS");
    std::strcpy(file_header.header_values[5], "A VALUE LONGER THAN TWENTY");
    ASSERT_TRUE(set_chart_geometry(OUTPUT_PRINTER, limits, palette));
    limits.left = 58;
    std::strcpy(limits.labels[LABEL_TITLE], "     X BAR CHART");
    std::strcpy(limits.labels[LABEL_SUMMARY_LINE1], "Grand Mean = 1");
    std::strcpy(limits.labels[LABEL_SUMMARY_LINE2], "Mean Range = 2");
    PrinterBitmap bmp{};
    draw_chart_frame(OUTPUT_PRINTER, CHART_XBAR_R, file_header, limits, h, palette, &bmp, 0);
    const std::string gap(7, ' ');
    EXPECT_EQ(bitmap_text_at(bmp, 1, 1, 28), "Part No." + gap + "PISTON RINGS ");
    EXPECT_EQ(bitmap_text_at(bmp, 1, 41, 9), "Part Name");
    // A value is cut at its 20 characters.
    EXPECT_EQ(bitmap_text_at(bmp, 3, 41, 36), "Gauge" + std::string(10, ' ') + "A VALUE LONGER THAN  ");
    EXPECT_EQ(bitmap_text_at(bmp, 4, 1, 14), "Grand Mean = 1");
    EXPECT_EQ(bitmap_text_at(bmp, 5, 1, 14), "Mean Range = 2");
    EXPECT_EQ(bitmap_text_at(bmp, 6, 30, 16), "     X BAR CHART");
}

// The point cursor: an arrow pointing up at the chart from two pixels above its bottom line,
// under point `position`; drawn in colour 0 it is gone again, on the two-colour screens too.
TEST_F(ChartDraw, PointCursorIsAnArrowUnderThePoint) {
    limits = hand_laid_limits(palette);
    const int arrow[][2] = {{0, 0},  {-1, -1}, {1, -1}, {-2, -2}, {0, -2}, {2, -2},
                            {-3, -3}, {0, -3},  {3, -3}, {0, -4},  {0, -5}};
    for (int mode : {GFX_EGA_350, GFX_CGA_640}) {
        ASSERT_TRUE(set_chart_geometry(mode, limits, palette));
        limits.left = 58;
        set_video_mode(mode);
        draw_point_cursor(limits, 8, 3, 2);
        pc::Picture picture = pc::render_picture();
        const int x = 58 + 2 * 8, y = limits.r_bottom - 2;
        int set = 0;
        for (int dy = -6; dy <= 1; ++dy)
            for (int dx = -4; dx <= 4; ++dx) set += pixel(picture, x + dx, y + dy) != 0;
        EXPECT_EQ(set, 11) << mode;
        for (const auto& p : arrow) EXPECT_NE(pixel(picture, x + p[0], y + p[1]), 0) << mode;
        draw_point_cursor(limits, 8, 3, 0);
        picture = pc::render_picture();
        for (const auto& p : arrow) EXPECT_EQ(pixel(picture, x + p[0], y + p[1]), 0) << mode;
    }
}

}  // namespace
