// The chart screen around the page: the data pop-up of a sample, the chart job writing its
// limits back into the file (or keeping the typed means), the printed chart decoded back from
// the printer's bytes into the page drawn, and the data plot of the entry grid with its set-up
// screen and the grid's screen put back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "shell/file_job.h"
#include "datafile/sample_io.h"
#include "graphics/printer_bitmap.h"
#include "graphics/printer_drivers.h"
#include "pc/dos.h"
#include "printer_fixture.h"
#include "shell/settings.h"
#include "ui/globals.h"
#include "ui/screen.h"
#include "variables/chart_draw.h"
#include "variables/chart_layout.h"
#include "variables/chart_screen.h"
#include "variables/data_plot.h"
#include "variables_files.h"

namespace {

using test::make_header;
using test::PISTON_RINGS;

// The piston ring file with its specification limits, valid on the set-up screens.
VariablesHeader piston_header() {
    VariablesHeader h = make_header(74, 3, 5, 0, 40);
    h.nominal = 74.0;
    h.lower_spec = 73.95;
    h.upper_spec = 74.05;
    return h;
}

std::string text_at(int row, int col, int count) {
    return test::screen_row(row).substr(std::size_t(col - 1), std::size_t(count));
}

VariablesHeader header_in(const test::Bytes& bytes) {
    VariablesHeaderBytes h{};
    std::copy(bytes.begin() + KIND_HEADER_OFFSET,
              bytes.begin() + KIND_HEADER_OFFSET + VARIABLES_HEADER_SIZE, h.begin());
    return decode_variables_header(h);
}

class ChartScreen : public test::VariablesFileTest {
protected:
    void SetUp() override {
        VariablesFileTest::SetUp();
        const std::string path = g_settings.data_path, name = g_settings.file_name;
        g_settings = default_settings();
        std::strcpy(g_settings.data_path, path.c_str());
        std::strcpy(g_settings.file_name, name.c_str());
        g_ega = 1;  // the adapter of the test machine
        g_calc_means = 1;
        g_grid = 0;
        g_plot_settings = PlotSettings{};
        modes.clear();
        auto collect_messages = test::console().on_wait;
        test::console().on_wait = [this, collect_messages] {
            collect_messages();
            modes.push_back(set_video_mode(-1));
        };
    }
    void TearDown() override {
        g_calc_means = 1;
        VariablesFileTest::TearDown();
    }

    std::vector<int> modes;  // the video mode at each wait for a key
};

// The pop-up beside the cursor: number, time, date, the readings in the file's format, and the
// group's mean and range one decimal finer; only ESC closes it.
TEST_F(ChartScreen, PointDataShowsTheSampleBesideTheCursor) {
    VariablesHeader h = make_header(74, 3, 5, 0, 40);
    open_file(h, PISTON_RINGS, {0, 0, 2});
    VariablesSample sample{};
    const int length = variables_record_length(h);
    ASSERT_EQ(transfer_samples(file_, h, &sample, VARIABLES_RECORDS_OFFSET + 2 * length, length,
                               1, TRANSFER_READ), 0);
    // Sample 3: -12 24 21 5 2 with base 74, decimals 3: mean 8 / 1000, range 36 / 1000.
    const std::vector<std::string> inside = {
        " Sample:  3    Note      ", " Time:    08:30:00       ", " Date:    05/17/89       ",
        "   1      73.988         ", "   2      74.024         ", "   3      74.021         ",
        "   4      74.005         ", "   5      74.002         ", "                         ",
        " Xbar:    74.0080        ", " Range:   0.0360         ",
    };
    struct Case {
        int cursor_col, left;
    };
    for (const Case& c : {Case{5, 50}, Case{45, 10}}) {
        set_video_mode(3);
        clear_screen();
        cursor_ctl(23, c.cursor_col, CUR_SET);
        std::vector<std::string> shown;
        test::console().on_wait = [&] {
            if (!shown.empty()) return;
            for (int row = 1; row <= 14; ++row) shown.push_back(text_at(row, c.left, 27));
        };
        test::console().bells = 0;
        test::type("x{F10}{ESC}");
        show_point_data(file_, h, sample, length);
        EXPECT_EQ(test::console().bells, 2);
        ASSERT_EQ(shown.size(), 14u);
        EXPECT_EQ(uint8_t(shown[0][0]), 0xC9) << "double frame from row 1 at " << c.left;
        EXPECT_EQ(uint8_t(shown[0][26]), 0xBB);
        for (std::size_t row = 0; row < inside.size(); ++row)
            EXPECT_EQ(shown[row + 1].substr(1, 25), inside[row]) << "row " << row + 2;
        EXPECT_EQ(uint8_t(shown[12][0]), 0xC8) << "bottom on row n + 8";
        EXPECT_EQ(shown[12].substr(5, 19), " Press ESC to Exit ");
        EXPECT_EQ(shown[13], std::string(27, ' '));
        // The screen under the window comes back.
        EXPECT_EQ(text_at(2, c.left, 27), std::string(27, ' '));
    }
}

// "Note" marks a sample that has a note, deleted or not, and not one deleted without a note.
TEST_F(ChartScreen, PointDataMarksOnlyANoteThatExists) {
    VariablesHeader h = make_header(74, 3, 5, 0, 40);
    open_file(h, PISTON_RINGS);
    const int length = variables_record_length(h);
    for (auto [note, marked] : {std::pair{int16_t(NOTE_DELETED_EMPTY), false},
                                std::pair{int16_t(-2), true}, std::pair{int16_t(0), false}}) {
        VariablesSample sample{};
        ASSERT_EQ(transfer_samples(file_, h, &sample, VARIABLES_RECORDS_OFFSET, length, 1,
                                   TRANSFER_READ), 0);
        sample.head.note = note;
        set_video_mode(3);
        clear_screen();
        cursor_ctl(23, 5, CUR_SET);
        std::string row2;
        test::console().on_wait = [&] { row2 = text_at(2, 50, 27); };
        test::type("{ESC}");
        show_point_data(file_, h, sample, length);
        EXPECT_EQ(row2.substr(16, 4), marked ? "Note" : "    ") << note;
    }
}

// The chart job: with CALC on the means and limits the chart computed are saved in the file's
// header; with CALC off the typed means are kept and the limits follow from them.
TEST_F(ChartScreen, ChartJobSavesTheLimitsItComputed) {
    VariablesHeader h = piston_header();
    write_file("ABC.spc", test::variables_file(h, PISTON_RINGS));
    test::type("{ENTER}{PGDN}y{F10}");
    EXPECT_EQ(run_file_job(KIND_VARIABLES, JOB_CHART_DATA, DEST_SCREEN), 1);
    EXPECT_TRUE(std::find(modes.begin(), modes.end(), 16) != modes.end()) << "no chart shown";
    VariablesHeader saved = header_in(read_file("ABC.spc"));
    // The 40 groups, computed apart from the readings.
    EXPECT_DOUBLE_EQ(saved.mean_xbar, 74.003605000000007);
    EXPECT_DOUBLE_EQ(saved.mean_range, 0.023425000000000012);
    EXPECT_DOUBLE_EQ(saved.ucl_x, 74.017121225000011);
    EXPECT_DOUBLE_EQ(saved.lcl_x, 73.990088775000004);
    EXPECT_DOUBLE_EQ(saved.ucl_r, 0.049426750000000019);

    // F2 turns CALC off; the means typed on the set-up screen stay.
    test::type("{ENTER}{F2}74{ENTER}0.02{ENTER}{PGDN}y{F10}");
    EXPECT_EQ(run_file_job(KIND_VARIABLES, JOB_CHART_DATA, DEST_SCREEN), 1);
    EXPECT_EQ(g_calc_means, 0);
    saved = header_in(read_file("ABC.spc"));
    EXPECT_EQ(saved.mean_xbar, 74.0);
    EXPECT_EQ(saved.mean_range, 0.02);
    EXPECT_EQ(saved.ucl_x, 0.577 * 0.02 + 74.0);
    EXPECT_EQ(saved.lcl_x, 74.0 - 0.577 * 0.02);
    EXPECT_EQ(saved.ucl_r, 2.11 * 0.02);
}

class PrintedChart : public test::PrinterTest {
protected:
    void SetUp() override {
        PrinterTest::SetUp();
        g_settings = default_settings();
        std::strcpy(g_settings.data_path, "D:\\");
        std::strcpy(g_settings.file_name, "ABC");
        g_settings.gfx_printer = GFX_PRINTER_EPSON_FX;
        g_label_by_number = 0;
    }
    void TearDown() override {
        if (file_) pc::dos_close(file_);
        g_label_by_number = 0;
        PrinterTest::TearDown();
    }
    void open(const VariablesHeader& h, const std::vector<std::vector<double>>& groups) {
        write_file("ABC.spc", test::variables_file(h, groups));
        file_ = pc::dos_open("D:\\ABC.spc", pc::OpenMode::read);
        ASSERT_NE(file_, nullptr);
    }

    pc::DosFile* file_ = nullptr;
};

// The Epson FX bytes of a printed page, turned back into the bitmap: every band is one byte
// column of the page read from its bottom edge up.
std::vector<PrinterBitmap> decode_epson_fx(const std::string& bytes) {
    std::vector<PrinterBitmap> pages;
    std::size_t at = 0;
    auto expect = [&](const std::string& what) {
        EXPECT_EQ(bytes.substr(at, what.size()), what) << "at byte " << at;
        at += what.size();
    };
    while (at < bytes.size() && !::testing::Test::HasFailure()) {
        expect("\x1B" "A\x08" "\r\n\r\n\r\n\r\n\r\n");
        PrinterBitmap page{};
        for (int band = 0; band < 80; ++band) {
            expect(std::string("  \x1B" "K\xA4\x01", 6));
            for (int y = 0; y < 420; ++y) page.bytes[bitmap_byte_index(8 * band, y)] = uint8_t(bytes[at++]);
            expect("\r\n");
        }
        expect("\x1B" "A\x0C");
        expect("\f");
        pages.push_back(page);
    }
    return pages;
}

// The page as the chart layout draws it, to compare the printout with.
PrinterBitmap drawn_page(pc::DosFile* file, VariablesHeader h, int chart_type, int first_group,
                         int start, int end) {
    ChartLimits limits{};
    int palette[CHART_PALETTE_SIZE] = {1, 1, 1, 1};
    EXPECT_EQ(compute_chart_limits(file, h, chart_type, OUTPUT_PRINTER, limits, start, end,
                                   palette, 1), 0);
    EXPECT_EQ(lay_out_chart(OUTPUT_PRINTER, chart_type, h, limits, palette), 0);
    PrinterBitmap page{};
    const int length = variables_record_length(h);
    TestFlags flags{};
    draw_chart_frame(OUTPUT_PRINTER, chart_type, new_spc_file_header(KIND_VARIABLES), limits, h,
                     palette, &page, 0);
    EXPECT_EQ(plot_chart_page(file, VARIABLES_RECORDS_OFFSET + long(first_group - 1) * length,
                              length, chart_type, h, limits, OUTPUT_PRINTER, start, end, palette,
                              &page, &flags), 0);
    return page;
}

bool same_page(const PrinterBitmap& a, const PrinterBitmap& b) {
    return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}

TEST_F(PrintedChart, EachPageReachesThePrinterAsDrawn) {
    VariablesHeader h = make_header(74, 3, 5, 0, 40);
    open(h, PISTON_RINGS);
    test::type("x");
    ASSERT_EQ(show_variables_chart(file_, new_spc_file_header(KIND_VARIABLES), h, CHART_XBAR_R,
                                   1, 25, DEST_PRINTER, 1, 0), 0);
    EXPECT_EQ(last_wait_row24.substr(24, 29), "Ready Printer. Press any key.");
    const std::vector<PrinterBitmap> pages = decode_epson_fx(printed());
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(same_page(pages[0], drawn_page(file_, h, CHART_XBAR_R, 1, 1, 25)));
    // The limits of groups 1-25 are left in the header for the job to save.
    EXPECT_DOUBLE_EQ(h.ucl_x, 74.01430852);
    // The UCL's dashes on its row (layout of the reference data: row 328 is the top).
    EXPECT_TRUE(pages[0].bytes[bitmap_byte_index(58, 328)] & bitmap_bit(58));
}

// 150 groups at 65 a printed page: three pages, the second from group 66; a moving size puts
// the first printed group at the window's end.
TEST_F(PrintedChart, PagesFollowTheGroupsPrinted) {
    g_label_by_number = 1;
    std::vector<std::vector<double>> groups;
    for (int i = 0; i < 150; ++i) groups.push_back(PISTON_RINGS[std::size_t(i % 40)]);
    VariablesHeader h = make_header(74, 3, 5, 0, 150);
    open(h, groups);
    test::type("x");
    ASSERT_EQ(show_variables_chart(file_, new_spc_file_header(KIND_VARIABLES), h, CHART_TESTS,
                                   1, 150, DEST_PRINTER, 1, 0), 0);
    const std::vector<PrinterBitmap> pages = decode_epson_fx(printed());
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_TRUE(same_page(pages[1], drawn_page(file_, h, CHART_TESTS, 66, 1, 150)));
    EXPECT_TRUE(same_page(pages[2], drawn_page(file_, h, CHART_TESTS, 131, 1, 150)));
}

// Single readings with a moving size of 3 printed over groups 1-2: the first group with a
// moving window is 3, so no group is in range. The printout still has its one page, on whose
// way the limits find no group to compute: "No more data to report." and nothing printed,
// rather than a printout of no pages that ends in silence after "Ready Printer".
TEST_F(PrintedChart, NoGroupInRangeIsReportedOnTheOnePage) {
    VariablesHeader h = make_header(0, 1, 1, 3, 2);
    open(h, {{10}, {14}});
    test::type("xx");  // ready printer, the message
    EXPECT_EQ(show_variables_chart(file_, new_spc_file_header(KIND_VARIABLES), h, CHART_INDIVIDUALS,
                                   1, 2, DEST_PRINTER, 1, 0), -1);
    EXPECT_EQ(messages, (std::vector<std::string>{"No more data to report."}));
    EXPECT_EQ(printed(), "");
}

// The data plot puts the grid's screen back as it was, with or without a chart.
class DataPlot : public ChartScreen {
protected:
    void SetUp() override {
        ChartScreen::SetUp();
        header = piston_header();
        open_file(header, PISTON_RINGS, {}, pc::OpenMode::read_write);
        file_header = new_spc_file_header(KIND_VARIABLES);
        g_text_fg = 15;
        g_text_bg = 1;
        set_video_mode(3);
        clear_screen();
        cursor_ctl(12, 34, CUR_SET);
        put_string("THE ENTRY GRID");
        cursor_ctl(9, 20, CUR_SET);
        for (int row = 1; row <= 25; ++row) grid_screen.push_back(test::screen_row(row));
    }
    void plot(int ask_first, const std::string& keys) {
        test::type(keys);
        const Window grid{4, 1, 22, 80, 15, 1, 0, 14, 1, BOX_DOUBLE};
        show_data_plot(file_, file_header, header, 40, grid, ask_first);
        EXPECT_TRUE(test::console().keys.empty());
        for (int row = 1; row <= 25; ++row)
            EXPECT_EQ(test::screen_row(row), grid_screen[std::size_t(row - 1)]) << "row " << row;
        EXPECT_EQ(cursor_ctl(0, 0, CUR_ROW), 9);
        EXPECT_EQ(cursor_ctl(0, 0, CUR_COL), 20);
        EXPECT_EQ(g_text_fg, 15);
    }
    bool chart_shown() const { return std::find(modes.begin(), modes.end(), 16) != modes.end(); }

    VariablesHeader header{};
    SpcFileHeader file_header{};
    std::vector<std::string> grid_screen;
};

TEST_F(DataPlot, WithoutTheSetUpTheChartComesAtOnce) {
    plot(0, "{F10}");
    EXPECT_TRUE(chart_shown());
    EXPECT_EQ(header.ucl_x, 0.0);  // CALC off: the limits of the stored means, 0
    EXPECT_EQ(modes.size(), 1u);
}

TEST_F(DataPlot, SetUpScreenEscF10AndPgDn) {
    std::vector<std::string> first_screen;
    test::console().on_wait = [&first_screen, wait = test::console().on_wait] {
        wait();
        if (first_screen.empty()) first_screen = {test::screen_row(1), test::screen_row(25)};
    };
    plot(1, "{ESC}");
    EXPECT_EQ(first_screen[0].substr(0, 11), "DATA - PLOT");
    EXPECT_EQ(first_screen[0].substr(32, 10), "ABC.SPC   ");
    EXPECT_EQ(first_screen[1].substr(8, 7), "F2 CALC");
    EXPECT_EQ(first_screen[1].substr(16, 7), "F3 SCRN");
    EXPECT_FALSE(chart_shown());
    EXPECT_EQ(g_plot_settings.plot_chart_type, 2);

    // The tests chart, CALC on, saved with F10 and Y: no chart now, the settings kept.
    modes.clear();
    plot(1, "{F2}{DOWN}{DOWN}{DOWN}{ENTER}{F10}y");
    EXPECT_FALSE(chart_shown());
    EXPECT_EQ(g_plot_settings.plot_chart_type, 3);
    EXPECT_EQ(g_plot_settings.plot_recompute, 1);

    // The next plot charts with them at once.
    modes.clear();
    plot(0, "{F10}");
    EXPECT_TRUE(chart_shown());
    EXPECT_DOUBLE_EQ(header.ucl_x, 74.017121225000011);

    // PgDn and Y on the set-up screen: the chart.
    modes.clear();
    plot(1, "{PGDN}y{F10}");
    EXPECT_TRUE(chart_shown());
}

}  // namespace
