// The attribute chart pages: number formats, titles and labels by chart type, the scale over
// the values and the limits drawn at them with the manual bounds, marker colours at the limit
// rows and samples without a point read back from the EGA screen, the F2 window of each chart
// type, the printed chart read back from the printer's bytes, and the chart job saving what it
// computed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "attributes/attribute_chart.h"
#include "attributes/attribute_plot.h"
#include "attributes/attribute_setup.h"
#include "attributes_files.h"
#include "shell/file_job.h"
#include "graphics/graphics_kernel.h"
#include "graphics/printer_bitmap.h"
#include "graphics/printer_drivers.h"
#include "pc/video.h"
#include "printer_fixture.h"
#include "printer_paper.h"
#include "shell/settings.h"
#include "ui/globals.h"
#include "ui/screen.h"
#include "ui/keyboard_input.h"
#include "variables/chart_layout.h"
#include "variables/chart_screen.h"

namespace {

using test::attribute_sample;

constexpr int INSIDE = 2, OUTSIDE = 4, TEXT = 14, LINES = 9;  // EGA palette entries 1, 3, 2, 0

int pixel(const pc::Picture& picture, int x, int y) {
    return picture.pixels[std::size_t((picture.height - 1 - y) * picture.width + x)];
}

std::string text_at(int row, int col, int count) {
    std::string cells = test::screen_row(row).substr(std::size_t(col - 1), std::size_t(count));
    for (char& c : cells)
        if (c == '\0') c = ' ';
    return cells;
}

TEST(AttributeChartFormat, FirstSignificantDecimal) {
    const std::pair<double, int> cases[] = {{0.045, 2}, {0.2, 1},     {0.00004, 4}, {0.0012, 3},
                                            {0.0, 4},   {1.5, 1},     {-0.03, 2},   {0.0999, 2}};
    for (auto [x, d] : cases) EXPECT_EQ(first_significant_decimal(x), d) << x;
}

TEST(AttributeChartFormat, PointsPerPageAreFixedByTheOutput) {
    const std::pair<int, int> cases[] = {{GFX_HERCULES, 70}, {GFX_CGA_320, 25},  {GFX_CGA_640, 67},
                                         {GFX_EGA_200, 67},  {GFX_EGA_MONO, 67}, {GFX_EGA_350, 67},
                                         {OUTPUT_PRINTER, 67}};
    for (auto [output, points] : cases) EXPECT_EQ(attribute_points_per_page(output), points) << output;
}

// The keys of a chart screen's point cursor: the 320 x 200 screen takes only the page keys and
// F10; the cursor stops at both ends of the page and of the file.
TEST(ChartCursorKeys, WhatEachKeyDoesWhereTheCursorStands) {
    const CursorPlace middle{2, 3, 5, 67, 72, 140, false};
    const CursorPlace last_sample{3, 3, 6, 67, 140, 140, false};
    const CursorPlace page_end{2, 3, 67, 67, 134, 140, false};
    const CursorPlace first{1, 3, 1, 67, 1, 140, false};
    const CursorPlace low{2, 3, 1, 25, 26, 140, true};
    struct Case {
        int key;
        CursorPlace place;
        CursorKey action;
    };
    const Case cases[] = {
        {KEY_ESC, middle, CursorKey::leave},       {KEY_F10, low, CursorKey::leave},
        {KEY_F1, middle, CursorKey::help},         {KEY_F2, middle, CursorKey::data},
        {KEY_F3, middle, CursorKey::note},         {KEY_F5, middle, CursorKey::toggle_delete},
        {KEY_F8, middle, CursorKey::info},         {KEY_F4, middle, CursorKey::refused},
        {KEY_RIGHT, middle, CursorKey::right},     {KEY_LEFT, middle, CursorKey::left},
        {KEY_RIGHT, last_sample, CursorKey::refused}, {KEY_RIGHT, page_end, CursorKey::refused},
        {KEY_LEFT, first, CursorKey::refused},     {KEY_PGUP, first, CursorKey::refused},
        {KEY_PGDN, last_sample, CursorKey::refused}, {KEY_PGUP, middle, CursorKey::page_up},
        {KEY_PGDN, low, CursorKey::page_down},     {KEY_F2, low, CursorKey::refused},
        {KEY_RIGHT, low, CursorKey::refused},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chart_cursor_key(c.key, c.place), c.action) << c.key << " at " << c.place.position;
}

// A page of points whose values and drawn limits are given.
AttributePage page_of(const std::vector<std::array<float, 3>>& points) {
    AttributePage page;
    page.first_sample = 1;
    for (const auto& [value, upper, lower] : points)
        page.points[page.count++].plot = PlotLimits{true, value, upper, lower, upper, lower};
    return page;
}

TEST(AttributeLayout, NumberFormatTitleAndLabelFollowTheChartType) {
    g_ega = 1;
    AttributesHeader h = new_attributes_header();
    std::strcpy(h.defects[2].name, "STREAKS");
    h.defects[2].u_bar = 0.2f;
    struct Case {
        int chart_type, defect;
        float p_bar;
        float top;  // the largest value on the page
        int width, precision, left;
        const char* title;
        const char* label;
    };
    const Case cases[] = {
        {CHART_P, 0, 0.045f, 0.1f, 6, 4, 56, "CHART FOR FRACTION DEFECTIVE", "P BAR"},
        {CHART_P, 0, 0.2f, 0.5f, 5, 3, 48, "CHART FOR FRACTION DEFECTIVE", "P BAR"},
        {CHART_P, 0, 0.00004f, 0.001f, 8, 6, 72, "CHART FOR FRACTION DEFECTIVE", "P BAR"},
        {CHART_NP, 0, 0.1f, 24.0f, 4, 2, 48, "CHART FOR NUMBER DEFECTIVE", "NP BAR"},
        {CHART_C, 0, 0.1f, 150.0f, 5, 2, 48, "CHART FOR NUMBER OF DEFECTS - Combined", "C BAR"},
        {CHART_C, 0, 0.1f, 0.5f, 3, 2, 48, "CHART FOR NUMBER OF DEFECTS - Combined", "C BAR"},
        {CHART_U, 2, 0.1f, 0.5f, 5, 3, 48, "CHART FOR DEFECTS PER UNIT - STREAKS", "U BAR"},
    };
    for (const Case& c : cases) {
        h.p_bar = c.p_bar;
        AttributePage page = page_of({{c.top, c.top, 0.0f}});
        ChartLimits limits{};
        int palette[CHART_PALETTE_SIZE] = {};
        lay_out_attribute_page(GFX_EGA_350, c.chart_type, h, c.defect, page, limits, palette);
        EXPECT_EQ(limits.num_width, c.width) << c.title << " " << c.top;
        EXPECT_EQ(limits.num_precision, c.precision) << c.title;
        EXPECT_EQ(limits.left, c.left) << c.title;
        EXPECT_STREQ(limits.labels[LABEL_TITLE], c.title);
        EXPECT_STREQ(limits.labels[LABEL_MEAN], c.label);
        EXPECT_EQ(limits.points_per_page, 67);
        EXPECT_EQ(palette[PALETTE_TEXT], TEXT);
    }
}

// The scale takes in every value and every drawn limit; manual bounds only widen it; a page
// whose values and limits are all equal is opened by one unit on each side.
TEST(AttributeLayout, ScaleCoversTheValuesAndTheLimitsDrawn) {
    g_ega = 1;
    AttributesHeader h = new_attributes_header();
    h.np_bar = 5.0f;
    struct Case {
        std::vector<std::array<float, 3>> points;
        int manual;
        float upper_bound, lower_bound;
        double max, min;
    };
    const Case cases[] = {
        {{{4, 9, 1}, {12, 9, 1}, {0.5f, 9, 1}}, 0, 0, 0, 12, 0.5},
        {{{4, 9, 1}, {6, 10, 2}}, 0, 0, 0, 10, 1},
        {{{4, 9, 1}}, 1, 8, 2, 9, 1},     // bounds inside the scale change nothing
        {{{4, 9, 1}}, 1, 20, -3, 20, -3}, // bounds outside widen it
        {{{5, 5, 5}}, 0, 0, 0, 6, 4},     // flat: one unit each side
        {{}, 0, 0, 0, 6, 4},              // no point: about the centre line
    };
    for (const Case& c : cases) {
        h.manual_scale = int16_t(c.manual);
        h.scale_upper = c.upper_bound;
        h.scale_lower = c.lower_bound;
        AttributePage page = page_of(c.points);
        ChartLimits limits{};
        int palette[CHART_PALETTE_SIZE] = {};
        lay_out_attribute_page(GFX_EGA_350, CHART_NP, h, 0, page, limits, palette);
        EXPECT_DOUBLE_EQ(limits.max_value, c.max) << c.points.size() << " " << c.manual;
        EXPECT_DOUBLE_EQ(limits.min_value, c.min);
        EXPECT_DOUBLE_EQ(limits.x_span, c.max - c.min);
        // One plot area from r_bottom (48) to x_top (328) on the 640 x 350 screen.
        EXPECT_DOUBLE_EQ(limits.x_pixels_per_unit, 280.0 / (c.max - c.min));
        EXPECT_DOUBLE_EQ(limits.x_units_per_row, 14.0 * (c.max - c.min) / 280.0);
        for (int i = 0; i < page.count; ++i) {
            const double value = c.points[std::size_t(i)][0];
            EXPECT_EQ(page.points[i].y, 328 - int(std::trunc((c.max - value) * 280.0 / (c.max - c.min))));
        }
    }
}

class AttributePageDraw : public test::AttributesFileTest {
protected:
    void SetUp() override {
        AttributesFileTest::SetUp();
        g_ega = 1;
        g_gfx_text = 0;
        g_label_by_number = 0;
    }
    int draw(int chart_type, const AttributesHeader& h, int output = GFX_EGA_350) {
        set_video_mode(output);
        return draw_attribute_page(file_, ATTRIBUTES_RECORDS_OFFSET, ATTRIBUTES_SAMPLE_SIZE,
                                   chart_type, new_spc_file_header(KIND_ATTRIBUTES), h, limits,
                                   output, 1, h.group_count, palette, nullptr, flags);
    }
    ChartLimits limits{};
    int palette[CHART_PALETTE_SIZE] = {1, 1, 1, 1};
    AttributeChartFlags flags{0, 0, 0, 0};
};

// A c chart with limits 1 and 10 about 4 and counts 10 (on the upper limit), 11, 1 (on the
// lower limit) and 4: the scale 1..11 puts a count v on row 328 - 28 (11 - v).
TEST_F(AttributePageDraw, MarkersTakeTheirColourFromTheRowsOfTheirLimits) {
    AttributesHeader h = new_attributes_header();
    h.defects[0].c_bar = 4.0f;
    h.defects[0].c_ucl = 10.0f;
    h.defects[0].c_lcl = 1.0f;
    open_file(h, {attribute_sample(1, 100, 0, 10), attribute_sample(2, 100, 0, 11),
                  attribute_sample(3, 100, 0, 1), attribute_sample(4, 100, 0, 4)});
    h.group_count = 4;
    ASSERT_EQ(draw(CHART_C, h), 0);
    const pc::Picture picture = pc::render_picture();
    struct Point {
        int y, colour;
    };
    const Point points[] = {{300, INSIDE}, {328, OUTSIDE}, {48, INSIDE}, {132, INSIDE}};
    for (int i = 0; i < 4; ++i) {
        const int x = 48 + 8 * i - 1;
        EXPECT_EQ(pixel(picture, x - 2, points[i].y + 1), points[i].colour) << "point " << i;
        EXPECT_EQ(pixel(picture, x + 2, points[i].y - 1), points[i].colour) << "point " << i;
    }
    // The limit marks of the last point, three pixels either side of it; the centre line.
    EXPECT_EQ(pixel(picture, 71 + 3, 300), TEXT);
    EXPECT_EQ(pixel(picture, 71 - 3, 48), TEXT);
    EXPECT_EQ(pixel(picture, 300, 132), LINES);
    EXPECT_EQ(text_at(1, 25, 38), "CHART FOR NUMBER OF DEFECTS - Combined");
    EXPECT_EQ(text_at(16, 75, 5), "C BAR");  // the text row of pixel row 132
    EXPECT_EQ(text_at(2, 1, 4), "11.0");     // the top of the scale, then every second row
    EXPECT_EQ(text_at(4, 1, 4), "10.0");
    EXPECT_EQ(text_at(24, 6, 5), "1    ");   // the first sample's number under the chart
}

// A p or u sample of size 0 has no point, no limits and no line to its neighbours; its number
// is still shown.
TEST_F(AttributePageDraw, ASampleOfSizeZeroHasNoPoint) {
    AttributesHeader h = new_attributes_header();
    h.p_bar = 0.2f;
    std::vector<AttributesSample> samples;
    for (int k = 1; k <= 7; ++k) samples.push_back(attribute_sample(int16_t(k), k == 7 ? 0 : 50, 10, 0));
    samples[2].size = 0;
    open_file(h, samples);
    h.group_count = 7;
    ASSERT_EQ(draw(CHART_P, h), 0);
    const pc::Picture picture = pc::render_picture();
    const int x2 = 48 + 8 * 1 - 1, x3 = x2 + 8, x4 = x3 + 8;
    for (int y = 48; y <= 328; ++y) {
        for (int x = x2 + 4; x <= x4 - 4; ++x) {  // between the limit marks of 2 and 4
            const int c = pixel(picture, x, y);
            EXPECT_TRUE(c == 0 || c == LINES) << x << "," << y;  // only the centre line
        }
    }
    EXPECT_EQ(pixel(picture, x2, 188), INSIDE);  // 0.2, halfway up the scale 0.0303..0.3697
    EXPECT_EQ(text_at(24, 12, 1), "7");
}

class PointInfo : public test::AttributesFileTest {
protected:
    void SetUp() override {
        AttributesFileTest::SetUp();
        g_settings = default_settings();
        set_video_mode(3);
        clear_screen();
    }
    // The window's rows 2 to `bottom` from column 30, as shown while it waits for ESC.
    std::vector<std::string> shown(const AttributesHeader& h, const AttributesSample& s,
                                   int chart_type, int bottom) {
        std::vector<std::string> rows;
        test::console().on_wait = [&] {
            if (!rows.empty()) return;
            for (int row = 2; row <= bottom + 1; ++row) rows.push_back(text_at(row, 30, 46));
        };
        test::type("x{ESC}");
        show_attribute_point_info(h, s, chart_type);
        return rows;
    }
};

TEST_F(PointInfo, DefectivesWithTheLimitsOfTheSample) {
    AttributesHeader h = new_attributes_header();
    h.p_bar = 0.2f;
    h.np_lcl = 2.4f;
    h.np_ucl = 15.6f;
    const AttributesSample s = attribute_sample(7, 50, 12, 0, {}, 3);
    std::vector<std::string> rows = shown(h, s, CHART_P, 10);
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(uint8_t(rows[0][0]), 0xC9);
    EXPECT_EQ(rows[0].substr(16, 4), "Note");
    EXPECT_EQ(rows[1].substr(2, 16), "Sample:        7");
    EXPECT_EQ(rows[2].substr(2, 19), "Time:      08:30:00");
    EXPECT_EQ(rows[3].substr(2, 19), "Date:      05/17/89");
    EXPECT_EQ(rows[4].substr(2, 17), "Size:          50");
    EXPECT_EQ(rows[5].substr(2, 36), "Defectives Fraction   Lower    Upper");
    EXPECT_EQ(rows[6].substr(2, 36), " --------- Defective  Limit    Limit");
    // 0.2 -+ 3 sqrt(0.2 x 0.8 / 50) = 0.2 -+ 0.169706
    EXPECT_EQ(rows[7].substr(2, 38), "    12     0.240000  0.030294 0.369706");
    EXPECT_EQ(uint8_t(rows[8][0]), 0xC8) << "the frame ends on row 10";
    EXPECT_EQ(rows[8].substr(13, 19), " Press ESC to Exit ");
    EXPECT_EQ(test::console().bells, 1) << "only ESC closes it";

    rows = shown(h, s, CHART_NP, 10);
    EXPECT_EQ(rows[5].substr(2, 28), "Defectives    Lower    Upper");
    EXPECT_EQ(rows[7].substr(2, 28), "    12            2       16");

    // Without a size there is no fraction and no limit.
    rows = shown(h, attribute_sample(7, 0, 12, 0), CHART_P, 10);
    EXPECT_EQ(rows[7].substr(2, 38), "    12" + std::string(32, ' '));
}

// The defect table lists slot 0 and every named slot; the "Note" mark is shown only for a note
// the sample has, not for a sample deleted without one.
TEST_F(PointInfo, EveryDefectWithItsCountAndLimits) {
    AttributesHeader h = new_attributes_header();
    h.defect_count = 3;
    const char* names[] = {"SPOTS", "STREAKS", "HOLES"};
    for (int k = 1; k <= 3; ++k) std::strcpy(h.defects[k].name, names[k - 1]);
    h.defects[0].c_bar = 7.0f;
    h.defects[0].c_ucl = 14.937254f;
    h.defects[0].c_lcl = 0.0f;
    h.defects[0].u_bar = 0.25f;
    h.defects[2].u_bar = 0.1f;
    const AttributesSample s = attribute_sample(4, 20, 0, 0, {2, 0, 5}, NOTE_DELETED_EMPTY);
    std::vector<std::string> rows = shown(h, s, CHART_C, 12);
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows[0].substr(16, 4), "\xCD\xCD\xCD\xCD") << "no note: no Note";
    EXPECT_EQ(rows[5].substr(2, 38), "Defect     Qty.  c or u    LCL     UCL");
    EXPECT_EQ(rows[6].substr(2, 42), "Combined      7     7.00     0.00 14.93725");
    EXPECT_EQ(rows[7].substr(2, 42), "SPOTS         2     2.00     0.00     0.00");
    EXPECT_EQ(rows[9].substr(2, 42), "HOLES         5     5.00     0.00     0.00");
    EXPECT_EQ(uint8_t(rows[10][0]), 0xC8) << "the frame ends on row 12";

    // u: count / n and the exact limits of the slot for this size.
    rows = shown(h, s, CHART_U, 12);
    // 0.25 -+ 3 sqrt(0.25 / 20) = 0.25 -+ 0.335410: the lower limit raised to 0.
    EXPECT_EQ(rows[6].substr(2, 42), "Combined      7     0.35     0.00  0.58541");
    // 0.1 -+ 3 sqrt(0.1 / 20) = 0.1 -+ 0.212132
    EXPECT_EQ(rows[8].substr(2, 42), "STREAKS       0     0.00     0.00 0.312132");

    AttributesSample noted = s;
    noted.head.note = -2;  // deleted, with note 2
    rows = shown(h, noted, CHART_U, 12);
    EXPECT_EQ(rows[0].substr(16, 4), "Note");
}

class AttributeChartJob : public test::AttributesFileTest {
protected:
    void SetUp() override {
        AttributesFileTest::SetUp();
        const std::string path = g_settings.data_path, name = g_settings.file_name;
        g_settings = default_settings();
        std::strcpy(g_settings.data_path, path.c_str());
        std::strcpy(g_settings.file_name, name.c_str());
        g_ega = 1;
        g_calc_means = 1;
        g_avg_n = 0;
        g_grid = 0;
        auto collect_messages = test::console().on_wait;
        test::console().on_wait = [this, collect_messages] {
            collect_messages();
            modes.push_back(set_video_mode(-1));
        };
    }
    std::vector<int> modes;
};

float as_float(double x) { return static_cast<float>(x); }

// PgDn and Y on the set-up form show the chart (the EGA screen); the averages and limits it
// computed are in the file when the job ends. F5 AVGn adds the limits of the average size.
TEST_F(AttributeChartJob, TheAveragesComputedAreSavedWithTheFile) {
    write_file("ABC.spc", test::attributes_file(new_attributes_header(), test::orange_juice()));
    test::type("{ENTER}{F5}{PGDN}y{F10}");
    EXPECT_EQ(run_file_job(KIND_ATTRIBUTES, JOB_CHART_DATA, DEST_SCREEN), 1);
    EXPECT_TRUE(std::find(modes.begin(), modes.end(), GFX_EGA_350) != modes.end());
    const AttributesHeader saved = stored_header();
    double d = 0;
    for (int32_t x : reference::ORANGEJUICE) d += x;
    const float p = as_float(d / (54 * 50));
    EXPECT_EQ(saved.p_bar, p);
    EXPECT_EQ(saved.n_bar, 50.0f);
    const double t = 3 * std::sqrt(double(p) * (1 - double(p)) / 50.0);
    EXPECT_EQ(saved.p_ucl_avg_n, as_float(double(p) + t));
    EXPECT_EQ(saved.p_lcl_avg_n, as_float(double(p) - t));
    g_avg_n = 0;
}

// An np chart over samples of different sizes is refused before the screen changes.
TEST_F(AttributeChartJob, AVariableSizeStopsAnNpChart) {
    std::vector<AttributesSample> samples = test::orange_juice();
    samples[3].size = 49;
    AttributesHeader h = new_attributes_header();
    open_file(h, samples);
    h.group_count = 54;
    test::type("x");
    EXPECT_EQ(run_attribute_chart(file_, new_spc_file_header(KIND_ATTRIBUTES), h, CHART_NP, 1, 54,
                                  DEST_SCREEN, 1, 0, 0, 0), -1);
    EXPECT_EQ(messages, std::vector<std::string>{"Variable sample size not allowed"});
    EXPECT_EQ(modes, std::vector<int>{3});
    EXPECT_EQ(h.np_bar, 0.0f);
}

// N to "Is this information correct?" on the data plot's form puts FIRST back to 1 and keeps
// LAST as it was typed; ESC then leaves without a chart, the screen as it was.
TEST_F(AttributeChartJob, TheDataPlotFormKeepsLastAsTypedOnNo) {
    AttributesHeader h = new_attributes_header();
    open_file(h, test::orange_juice());
    h.group_count = 54;
    g_attribute_plot = AttributePlotSettings{CHART_P, 1, 0, 0, 0, 0, 0};
    set_video_mode(3);
    clear_screen();
    std::vector<std::string> first, last;
    test::console().on_wait = [&] {
        first.push_back(text_at(17, 16, 4));
        last.push_back(text_at(18, 16, 4));
        modes.push_back(set_video_mode(-1));
    };
    test::type("{DOWN}{DOWN}{DOWN}{DOWN}2{ENTER}5{ENTER}{PGDN}n{ESC}");
    const ColourTriple& c = g_settings.colours[COL_DATA_ENTRY];
    attribute_data_plot(file_, new_spc_file_header(KIND_ATTRIBUTES), h,
                        Window{2, 1, 22, 80, c.text_fg, c.text_bg, 0, c.frame_fg, c.text_bg,
                               BOX_SINGLE_H_DOUBLE_V},
                        1);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front(), "1   ");
    EXPECT_EQ(last.front(), "54  ");
    EXPECT_EQ(first.back(), "1   ") << "FIRST back to 1";
    EXPECT_EQ(last.back(), "5   ") << "LAST as typed";
    EXPECT_EQ(modes, std::vector<int>(first.size(), 3)) << "no chart";
    EXPECT_EQ(g_attribute_plot.last, 0) << "ESC keeps nothing";
    EXPECT_EQ(test::screen_row(17), std::string(80, ' ')) << "the screen put back";
}

class PrintedAttributeChart : public test::PrinterTest {
protected:
    void SetUp() override {
        PrinterTest::SetUp();
        g_settings = default_settings();
        std::strcpy(g_settings.data_path, "D:\\");
        std::strcpy(g_settings.file_name, "ABC");
        g_settings.gfx_printer = GFX_PRINTER_EPSON_LQ;
        g_label_by_number = 0;
    }
    void TearDown() override {
        if (file_) pc::dos_close(file_);
        PrinterTest::TearDown();
    }
    pc::DosFile* file_ = nullptr;
};

bool bitmap_set(const PrinterBitmap& bmp, int x, int y) {
    return bmp.bytes[bitmap_byte_index(x, y)] & bitmap_bit(x);
}

// The p chart of the orange juice printed on the Epson LQ, read back from the printer's bytes
// into a bitmap: header block, title, centre label, the time and date labels, and the highest
// point at the top of the plot area.
TEST_F(PrintedAttributeChart, ThePrintedPageReadsBackAsTheChart) {
    SpcFileHeader file_header = new_spc_file_header(KIND_ATTRIBUTES);
    std::strcpy(file_header.header_values[0], "ORANGE JUICE");
    write_file("ABC.spc", test::attributes_file(new_attributes_header(), test::orange_juice(), file_header));
    file_ = pc::dos_open("D:\\ABC.spc", pc::OpenMode::read);
    ASSERT_NE(file_, nullptr);
    AttributesHeader h = new_attributes_header();
    h.group_count = 54;
    test::type("x");
    ASSERT_EQ(run_attribute_chart(file_, file_header, h, CHART_P, 1, 54, DEST_PRINTER, 1, 0, 0, 0), 0);
    const std::vector<PrinterBitmap> pages = test::printed_bitmaps(GFX_PRINTER_EPSON_LQ, printed());
    ASSERT_EQ(pages.size(), 1u);
    const PrinterBitmap& page = pages[0];
    EXPECT_EQ(test::bitmap_cells_text(page, 1, 1, 8), std::string(g_settings.header_labels[0], 8));
    EXPECT_EQ(test::bitmap_cells_text(page, 1, 16, 12), "ORANGE JUICE");
    EXPECT_EQ(test::bitmap_cells_text(page, 4, 10, 28), "CHART FOR FRACTION DEFECTIVE");
    // p bar 480 / 2700 = 0.1778; the scale runs from its lower limit (0.0156) to the highest
    // fraction (24 / 50 = 0.48, sample 23) over the 280 rows from 48 to 328.
    const double p = as_float(480.0 / 2700), lcl = p - 3 * std::sqrt(p * (1 - p) / 50);
    const int centre_y = 328 - int(std::trunc((0.48 - p) * 280 / (0.48 - lcl)));
    EXPECT_EQ(test::bitmap_cells_text(page, (419 - centre_y) / 14 + 1, 75, 5), "P BAR");
    EXPECT_EQ(test::bitmap_cells_text(page, 28, 6, 2), "08");  // every third sample's time
    EXPECT_EQ(test::bitmap_cells_text(page, 29, 6, 2), "30");
    EXPECT_EQ(test::bitmap_cells_text(page, 30, 6, 8), "05/17/89");  // the page's first date
    const int x = 48 + 8 * 22 - 1;
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -1; dy <= 1; ++dy) EXPECT_TRUE(bitmap_set(page, x + dx, 328 + dy)) << dx << dy;
    EXPECT_EQ(h.p_bar, as_float(480.0 / 2700));
}

}  // namespace
