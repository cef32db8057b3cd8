// Ranking a Pareto list: the order of equal counts, the rows shown and "All  Other", the
// percentages, scale, bar heights and name labels, and the printed table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "attributes/pareto_chart.h"
#include "values/job_codes.h"
#include "graphics/chart_primitives.h"
#include "graphics/printer_bitmap.h"
#include "pc/video.h"
#include "ui/globals.h"
#include "ui/screen.h"
#include "pareto_fixture.h"
#include "printer_fixture.h"
#include "shell/settings.h"
#include "ui/messages.h"

namespace {

using test::ListEntry;

// Ranks lists of defect kinds with `rank_pareto` and checks the `ParetoResult` that the rest of
// the output is drawn from: row order, total, scale, bar heights and name labels.
// `pareto_list_error` is tested on its own with lists that cannot be ranked. The later tests go
// through the simulated machine: the table is compared as printed text, the screen chart is read
// back while it waits for a key, and the printed chart is rebuilt from the printer's raster bytes
// and checked pixel by pixel.
std::vector<std::string> shown_names(const ParetoResult& r) {
    std::vector<std::string> names;
    for (int k = 0; k < r.shown; ++k) names.push_back(r.rows[k].name);
    return names;
}

TEST(ParetoRanking, RowsShownInOrderOfWeightedCount) {
    struct Case {
        std::vector<ListEntry> entries;
        std::vector<std::string> shown;
        int32_t total;
    };
    // Twelve equal kinds of 10 make 120, more than the ten rows can show singly.
    std::vector<ListEntry> twelve;
    const char* letters[12] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"};
    for (const char* l : letters) twelve.push_back({l, 10});
    // An exchange sort swaps each place with any larger one after it. A2 B3 C2 D4 becomes D4 A2 C2
    // B3 after the first pass and D4 B3 C2 A2 after the second, which is why C comes before A. In
    // the second case the weighted counts are 10 x 1 and 2 x 9, so B leads with 18 of 28.
    const Case cases[] = {
        // Equal counts come out in the order the exchange sort leaves them.
        {{{"A", 2}, {"B", 3}, {"C", 2}, {"D", 4}}, {"D", "B", "C", "A"}, 11},
        // The weight multiplies the quantity.
        {{{"A", 10, 1}, {"B", 2, 9}}, {"B", "A"}, 28},
        // Nine rows cover 75 %: "All  Other" takes the rest.
        {twelve, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "All  Other"}, 120},
        // 999 of 1000 reach 99.9 % alone: the 1 is shown nowhere.
        {{{"Big", 999}, {"Small", 1}}, {"Big"}, 1000},
        // A kind of weight 0 is not shown once the others cover 99.9 %.
        {{{"Free", 50, 0}, {"Paid", 50}}, {"Paid"}, 50},
    };
    for (const Case& c : cases) {
        const ParetoResult r = rank_pareto(test::pareto_block_of(c.entries), 283);
        EXPECT_EQ(shown_names(r), c.shown);
        // The total is the sum of all weighted counts, including kinds that get no row of their
        // own, as in 999 + 1 = 1000.
        EXPECT_EQ(r.total, c.total);
    }
}

TEST(ParetoRanking, AllOtherCarriesTheRestAndTheScaleCoversItsBar) {
    std::vector<ListEntry> twelve;
    for (const char* l : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"})
        twelve.push_back({l, 10});
    const ParetoResult r = rank_pareto(test::pareto_block_of(twelve), 283);
    ASSERT_EQ(r.shown, 10);
    EXPECT_EQ(r.rows[9].weighted, 30);
    EXPECT_FLOAT_EQ(r.rows[9].fraction, 0.25f);
    // "All  Other" (25 %) is the tallest bar and the top of the scale; the nine defects of
    // 8.33 % each stand a third as high.
    EXPECT_EQ(r.scale, 2500);
    EXPECT_EQ(r.rows[9].bar_height, 283);
    EXPECT_EQ(r.rows[0].bar_height, 94);
    EXPECT_EQ(r.rows[8].bar_height, 94);
}

TEST(ParetoRanking, BarHeightsAndScaleFollowTheShares) {
    const ParetoResult r = rank_pareto(test::pareto_block_of({{"A", 60}, {"B", 30}, {"C", 10}}), 349);
    EXPECT_EQ(r.scale, 6000);
    EXPECT_EQ(r.rows[0].bar_height, 349);
    EXPECT_EQ(r.rows[1].bar_height, 174);  // 349 x 0.5, truncated
    EXPECT_EQ(r.rows[2].bar_height, 58);   // 349 x 1/6
}

// The height of the second of two bars as the chart defines it, worked out here apart from
// the program: each share in double precision from the single-precision counts, stored in
// single precision; their ratio in single precision; Ymax times it in double, truncated.
int second_bar_height(int32_t first, int32_t second, int ymax) {
    const float total = static_cast<float>(first + second);
    const float f1 = static_cast<float>(double(static_cast<float>(first)) / double(total));
    const float f2 = static_cast<float>(double(static_cast<float>(second)) / double(total));
    const float ratio = f2 / f1;
    return static_cast<int>(double(ymax) * double(ratio));
}

TEST(ParetoRanking, BarHeightsTakeTheRatioInSingleAndTheProductInDoublePrecision) {
    // Spot checks of the rule itself: 10 and 7 give 111 pixels at Ymax 160, not 112.
    const struct {
        int32_t first, second;
        int ymax, height;
    } spots[] = {{10, 7, 160, 111}, {20, 13, 160, 103}, {60, 54, 160, 143}, {60, 30, 349, 174}};
    for (const auto& c : spots) {
        EXPECT_EQ(second_bar_height(c.first, c.second, c.ymax), c.height);
        const ParetoResult r =
            rank_pareto(test::pareto_block_of({{"A", c.first}, {"B", c.second}}), c.ymax);
        EXPECT_EQ(r.rows[1].bar_height, c.height) << c.first << " and " << c.second;
    }
    // Every pair of counts up to 60 at every Ymax of the chart.
    for (int ymax : {160, 283, 349})
        for (int32_t first = 1; first <= 60; ++first)
            for (int32_t second = 1; second <= first; ++second) {
                const ParetoResult r =
                    rank_pareto(test::pareto_block_of({{"A", first}, {"B", second}}), ymax);
                ASSERT_EQ(r.rows[0].bar_height, ymax);
                ASSERT_EQ(r.rows[1].bar_height, second_bar_height(first, second, ymax))
                    << first << " and " << second << " at Ymax " << ymax;
            }
}

TEST(ParetoRanking, LongNamesAreSplitOverTheTwoLabelLines) {
    // A name gets six columns and a blank between names. Scratches is cut after five letters, with
    // a hyphen on the first line and "ches" below; Dent and Burrs fit and leave the second line
    // blank.
    const ParetoResult r = rank_pareto(
        test::pareto_block_of({{"Scratches", 40}, {"Dent", 30}, {"Burrs", 20}, {"Porosity12", 10}}),
        283);
    EXPECT_EQ(r.label_line1, "Defect   Scrat- Dent   Burrs  Poros-");
    EXPECT_EQ(r.label_line2, "Name:    ches                 ity12 ");
    // Equal lengths keep the two lines aligned under the bars.
    EXPECT_EQ(r.label_line1.size(), r.label_line2.size());
}

TEST(ParetoRanking, ListsThatCannotBeChartedAreRefused) {
    struct Case {
        std::vector<ListEntry> entries;
        int error;
    };
    // A total of 0 counts as no defects, whether through the quantity or the weight. Negative
    // values are invalid entries, and so are products or sums beyond 32 bits: 2000000000 x 9
    // exceeds 2147483647, as does 2000000000 taken twice. A usable list gives -1.
    const Case cases[] = {
        {{{"A", 0}}, ERR_NO_DEFECTS},
        {{{"A", 7, 0}, {"B", 3, 0}}, ERR_NO_DEFECTS},
        {{{"A", 7, -1}, {"B", 30}}, ERR_INVALID_ENTRY},
        {{{"A", -7}, {"B", 30}}, ERR_INVALID_ENTRY},
        {{{"A", 2000000000, 9}}, ERR_INVALID_ENTRY},
        {{{"A", 2000000000}, {"B", 2000000000}}, ERR_INVALID_ENTRY},
        {{{"A", 7}}, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(pareto_list_error(test::pareto_block_of(c.entries)), c.error);
}

class ParetoTable : public test::PrinterTest {};

TEST_F(ParetoTable, PrintedWithTheCompanyLinesTotalsAndPercentages) {
    std::strcpy(g_settings.file_name, "DEFECTS");
    std::strcpy(g_settings.company[0], "Acme Castings");
    ParetoBlock block = test::pareto_block_of({{"Crack", 3, 2}, {"Porosity12", 2}, {"Dent", 1}});
    const ParetoResult r = rank_pareto(block, 349);
    write_pareto_table(DEST_PRINTER, r);
    // The company lines without text still print, as 30 blanks each, so the layout below them does
    // not move.
    const std::string blank = "\t\t\t" + std::string(30, ' ') + "\n";
    // Weighted counts 6, 2 and 1 make 9, giving 66.67, 22.22 and 11.11 percent and running totals
    // of 6, 8 and 9. Names are printed whole here, unlike the chart labels.
    EXPECT_EQ(printed(), test::crlf("\n\n\n\n\n\t\t\tAcme Castings                 \n" + blank + blank +
                                    blank + "\t\t\tTue Mar 14 08:00:00 1989\n\n" +
                                    "\t\t\tPareto Analysis for DEFECTS\n\n" +
                                    "\t\t  Defect   Total   Cum-Tot Percent Cum-%\n"
                                    "\t\tCrack            6       6  66.67  66.67\n"
                                    "\t\tPorosity12       2       8  22.22  88.89\n"
                                    "\t\tDent             1       9  11.11  100.00\n"));
}

// The chart screen chosen by display, with the labels in the text read back from it.
TEST_F(ParetoTable, ScreenChartModeByDisplayAndItsLabels) {
    struct Case {
        pc::Adapter adapter;
        int bios_mode, ega, hercules, screen_type;
        int mode;  // -1: refused
        int label_row;
    };
    // The adapter flags and the screen type together choose the mode. A mono display without
    // Hercules graphics has no chart mode and gets an error message instead.
    const Case cases[] = {
        {pc::Adapter::ega, 3, 1, 0, SCREEN_EGA, 16, 23},
        {pc::Adapter::ega, 3, 1, 0, SCREEN_CGA_MEDIUM, 14, 23},
        {pc::Adapter::ega, 3, 1, 0, SCREEN_CGA_LOW, 14, 23},  // never the 320 x 200 mode
        {pc::Adapter::cga, 3, 0, 0, SCREEN_CGA_LOW, 6, 23},
        {pc::Adapter::mono_ega, 7, 1, 0, SCREEN_NONE, 15, 23},
        {pc::Adapter::mono, 7, 0, 1, SCREEN_NONE, 7, 23},
        {pc::Adapter::mono, 7, 0, 0, SCREEN_NONE, -1, 0},
    };
    const ParetoBlock block = test::pareto_block_of({{"Scratches", 40}, {"Dent", 30}});
    for (const Case& c : cases) {
        pc::MachineConfig config;
        config.adapter = c.adapter;
        // Starts a new machine for each case, so the globals and settings have to be set after it.
        start_printing(config);
        g_bios_mode = c.bios_mode;
        set_video_mode(c.bios_mode);
        g_ega = c.ega;
        g_hercules = c.hercules;
        g_settings.screen_type = int16_t(c.screen_type);
        std::strcpy(g_settings.file_name, "DEFECTS");
        int mode = 0;
        std::string labels, title;
        // A graphics screen reads back a blank cell as 0.
        auto text_of = [](std::string row) {
            std::replace(row.begin(), row.end(), '\0', ' ');
            return row;
        };
        test::console().on_wait = [&] {
            // Passing -1 asks for the current mode without changing it. It is read during the wait
            // because the chart restores text mode before it returns.
            mode = set_video_mode(-1);
            if (c.label_row) labels = text_of(test::screen_row(c.label_row));
            title = text_of(test::screen_row(1));
            // Mode 7 is reported both for mono text and for Hercules graphics, so `g_gfx_text`
            // decides. Row 23 holds an error message only on a text screen; on a chart it holds
            // the labels.
            if (mode == 3 || (mode == 7 && !g_gfx_text)) messages.push_back(test::screen_row(23));
        };
        // A space dismisses the error message, ESC closes a chart.
        test::type(c.mode < 0 ? " " : "{ESC}");
        pareto_chart(nullptr, block, DEST_SCREEN);
        EXPECT_TRUE(test::console().keys.empty());
        if (c.mode < 0) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_NE(messages[0].find("Screen gaphics not available."), std::string::npos);
            continue;
        }
        EXPECT_EQ(mode, c.mode);
        EXPECT_EQ(set_video_mode(-1), c.bios_mode);  // back in text mode
        EXPECT_EQ(int(g_gfx_text), 0);
        EXPECT_EQ(labels.substr(0, 22), "Defect   Scrat- Dent  ") << c.mode;
        // The comparison ends at "to" and leaves out the end date.
        EXPECT_EQ(title.substr(0, 60), "                   PARETO ANALYSIS FOR DEFECTS : 01/01/80 to") << c.mode;
    }
}

// The printed chart as the LaserJet driver sends it: the 420 raster rows of the bitmap.
PrinterBitmap raster_of(const std::string& bytes, std::size_t* end) {
    PrinterBitmap bmp{};
    // Each raster row is sent as a cursor move to column 9 followed by a transfer of 80 bytes.
    const std::string row_start = "\x1b&a9C\x1b*b80W";
    std::size_t at = bytes.find("\x1b*r0A");
    for (int r = 0; r < BITMAP_HEIGHT; ++r) {
        // The search continues after the previous row's data, so raster bytes that happen to look
        // like an escape sequence are not taken for a row start.
        at = bytes.find(row_start, at) + row_start.size();
        std::memcpy(bmp.bytes + r * BITMAP_ROW_BYTES, bytes.data() + at, BITMAP_ROW_BYTES);
        at += BITMAP_ROW_BYTES;
    }
    *end = bytes.find("\x1b*rB", at) + 4;
    return bmp;
}

// Uses the same index and bit functions as the drawing code, so x and y mean what they mean there,
// with y growing upward.
bool pixel(const PrinterBitmap& bmp, int x, int y) {
    return (bmp.bytes[bitmap_byte_index(x, y)] & bitmap_bit(x)) != 0;
}

// The screen chart of `block` on a colour display, with `keys` queued and `on_wait` called at
// every wait for a key.
void run_screen_chart(pc::Adapter adapter, int screen_type, const ParetoBlock& block,
                      const std::string& keys, std::function<void()> on_wait) {
    g_bios_mode = 3;
    set_video_mode(3);
    g_ega = adapter == pc::Adapter::ega;
    g_hercules = 0;
    g_settings.screen_type = int16_t(screen_type);
    std::strcpy(g_settings.file_name, "DEFECTS");
    test::console().on_wait = std::move(on_wait);
    test::type(keys);
    pareto_chart(nullptr, block, DEST_SCREEN);
    EXPECT_TRUE(test::console().keys.empty());
}

int screen_pixel(const pc::Picture& picture, int x, int y) {
    return picture.pixels[std::size_t((picture.height - 1 - y) * picture.width + x)];
}

// The highest lit pixel of column x from the top of the screen down to y = bottom, or -1.
int highest_lit(const pc::Picture& picture, int x, int bottom) {
    for (int y = picture.height - 1; y >= bottom; --y)
        if (screen_pixel(picture, x, y) != 0) return y;
    return -1;
}

// The 200-line screens (Ymax 160, bars from y = 28): the second bar's top read back from the
// frame buffer, for pairs whose single-precision product would be a pixel too tall.
TEST_F(ParetoTable, ScreenBarsStandAsHighAsTheRuleSays) {
    const struct {
        int32_t first, second;
    } pairs[] = {{10, 7}, {20, 13}, {40, 39}, {60, 54}, {60, 30}, {7, 3}};
    const struct {
        pc::Adapter adapter;
        int screen_type, mode;
    } screens[] = {{pc::Adapter::ega, SCREEN_CGA_MEDIUM, 14}, {pc::Adapter::cga, SCREEN_CGA_MEDIUM, 6}};
    for (const auto& screen : screens) {
        pc::MachineConfig config;
        config.adapter = screen.adapter;
        for (const auto& pair : pairs) {
            start_printing(config);
            int mode = 0, first_top = -1, second_top = -1;
            run_screen_chart(screen.adapter, screen.screen_type,
                             test::pareto_block_of({{"A", pair.first}, {"B", pair.second}}),
                             "{ESC}", [&] {
                                 mode = set_video_mode(-1);
                                 const pc::Picture picture = pc::render_picture();
                                 first_top = highest_lit(picture, 72 + 2, 28);
                                 second_top = highest_lit(picture, 128 + 2, 28);
                             });
            ASSERT_EQ(mode, screen.mode);
            EXPECT_EQ(first_top, 28 + 160 - 3);
            EXPECT_EQ(second_top, 28 + second_bar_height(pair.first, pair.second, 160) - 3)
                << pair.first << " and " << pair.second << " in mode " << mode;
        }
    }
}

// Twelve kinds of equal count: "All  Other" is three times the first bar, and the scale grows
// to it, so that no bar reaches above the vertical axis into the title.
TEST_F(ParetoTable, NoBarRunsPastTheTopOfTheScale) {
    std::vector<ListEntry> twelve;
    for (const char* l : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"})
        twelve.push_back({l, 10});
    const ParetoBlock block = test::pareto_block_of(twelve);
    const struct {
        pc::Adapter adapter;
        int screen_type, mode, axis_top;
    } screens[] = {{pc::Adapter::ega, SCREEN_CGA_MEDIUM, 14, 194},
                   {pc::Adapter::ega, SCREEN_EGA, 16, 341}};
    for (const auto& screen : screens) {
        pc::MachineConfig config;
        config.adapter = screen.adapter;
        start_printing(config);
        int mode = 0, other_top = -1, axis_top = -1;
        std::string title, top_label;
        run_screen_chart(screen.adapter, screen.screen_type, block, "{ESC}", [&] {
            mode = set_video_mode(-1);
            const pc::Picture picture = pc::render_picture();
            other_top = highest_lit(picture, 72 + 56 * 9 + 30, 0);
            axis_top = highest_lit(picture, 60, 0);
            title = test::screen_row(1);
            top_label = test::screen_row(2).substr(3, 4);
        });
        ASSERT_EQ(mode, screen.mode);
        EXPECT_LT(other_top, axis_top) << "mode " << mode;
        EXPECT_EQ(axis_top, screen.axis_top);
        std::replace(title.begin(), title.end(), '\0', ' ');
        EXPECT_EQ(title.substr(0, 60), "                   PARETO ANALYSIS FOR DEFECTS : 01/01/80 to");
        EXPECT_EQ(top_label, "25.0");
    }
    // On the printer the bar stays below the end of the axis as well.
    g_settings.gfx_printer = 4;
    pareto_chart(nullptr, block, DEST_PRINTER);
    std::size_t end = 0;
    const PrinterBitmap bmp = raster_of(printed(), &end);
    const int x1 = 72 + 56 * 9;
    for (int x = x1; x <= x1 + 52; ++x) {
        for (int y = 411 + 1; y < BITMAP_HEIGHT; ++y) ASSERT_FALSE(pixel(bmp, x, y)) << x << "," << y;
        ASSERT_EQ(pixel(bmp, x, 49 + 349 - 3), fill_pattern_selects(9 % 5, x, 49 + 349 - 3)) << x;
    }
}

TEST_F(ParetoTable, PrintedChartHasFivePatternsThenTheTable) {
    g_settings.gfx_printer = 4;
    std::strcpy(g_settings.file_name, "DEFECTS");
    // Six kinds are needed to see the patterns repeat: the sixth bar uses pattern 0 again.
    const ParetoBlock block = test::pareto_block_of(
        {{"A", 60}, {"B", 50}, {"C", 40}, {"D", 30}, {"E", 20}, {"F", 10}});
    pareto_chart(nullptr, block, DEST_PRINTER);
    const std::string bytes = printed();
    std::size_t end = 0;
    const PrinterBitmap bmp = raster_of(bytes, &end);
    // Every bar is 52 pixels wide from its foot at y = 49: inside it the pixels are those of
    // pattern k mod 5, above it nothing.
    for (int k = 0; k < 6; ++k) {
        // Bars start 56 pixels apart and cover x1 to x1 + 52, which leaves three clear columns
        // between them.
        const int x1 = 72 + 56 * k;
        // These ten rows lie inside even the shortest bar, which is 349 x 10 / 60 = 58 high.
        for (int y = 50; y < 60; ++y)
            for (int x = x1; x <= x1 + 52; ++x)
                ASSERT_EQ(pixel(bmp, x, y), fill_pattern_selects(k % 5, x, y)) << k << " " << x << "," << y;
    }
    EXPECT_TRUE(pixel(bmp, 72, 49 + 349 - 3));   // the first bar reaches Ymax
    EXPECT_FALSE(pixel(bmp, 72, 49 + 349 - 2));
    EXPECT_TRUE(pixel(bmp, 60, 411));            // the vertical axis ends at 26 x 14 + 47
    EXPECT_FALSE(pixel(bmp, 60, 412));
    // No form feed after a LaserJet page; five line ends, the table and a form feed follow.
    const std::string rest = bytes.substr(end);
    // Ten line ends of two bytes each: five that follow the chart and five that open the table.
    EXPECT_EQ(rest.substr(0, 20), test::crlf("\n\n\n\n\n\n\n\n\n\n"));
    EXPECT_NE(rest.find("\t\tA               60      60  28.57  28.57\r\n"), std::string::npos);
    EXPECT_EQ(rest.back(), '\f');
}

TEST_F(ParetoTable, NothingIsPrintedWithoutAGraphicsPrinterMemoryOrAWeightedTotal) {
    struct Case {
        int gfx_printer;
        long fail_alloc;
        std::vector<ListEntry> entries;
        const char* message;
    };
    // `fail_alloc` 1 makes the first allocation fail, and 0 lets them all succeed. The last case
    // has a quantity, but its weight of 0 leaves nothing to chart.
    const Case cases[] = {
        {0, 0, {{"A", 5}}, "No graphics printer specified"},
        {4, 1, {{"A", 5}}, "Insufficient memory."},
        {4, 0, {{"A", 5, 0}}, "No defects found in files"},
    };
    for (const Case& c : cases) {
        pc::MachineConfig config;
        config.fail_alloc = c.fail_alloc;
        start_printing(config);
        g_settings.gfx_printer = int16_t(c.gfx_printer);
        test::type(" ");
        pareto_chart(nullptr, test::pareto_block_of(c.entries), DEST_PRINTER);
        EXPECT_EQ(messages, std::vector<std::string>{c.message});
        // The refusal has to come before the first byte goes to the printer.
        EXPECT_EQ(printed(), "");
    }
}

// A grand total of nine digits: the F8 window widens with its count columns, holds every
// number whole inside its frame, and takes all of it away again when it closes.
TEST_F(ParetoTable, TheTableWindowHoldsLargeTotalsWhole) {
    const ParetoBlock block = test::pareto_block_of({{"A", 99983334}, {"B", 49991667}});
    pc::MachineConfig config;
    config.adapter = pc::Adapter::ega;
    start_printing(config);
    set_default_colours(SCREEN_EGA);
    std::vector<pc::Picture> pictures;
    std::vector<std::string> rows;
    run_screen_chart(pc::Adapter::ega, SCREEN_EGA, block, "{F8} {ESC}", [&] {
        pictures.push_back(pc::render_picture());
        if (pictures.size() != 2) return;
        for (int row = 1; row <= 7; ++row) {
            std::string text = test::screen_row(row);
            std::replace(text.begin(), text.end(), '\0', ' ');
            rows.push_back(text);
        }
    });
    ASSERT_EQ(pictures.size(), 3u);
    ASSERT_EQ(rows.size(), 7u);
    // Columns 10 to 61: two count columns of nine digits instead of six, three columns wider.
    EXPECT_EQ(rows[1].substr(9, 52),
              "\xB3   Defect      Total      Cum-Tot Percent Cum-%   \xB3");
    EXPECT_EQ(rows[2].substr(9, 52),
              "\xB3 A            99983334   99983334  66.67  66.67   \xB3");
    EXPECT_EQ(rows[3].substr(9, 52),
              "\xB3 B            49991667  149975001  33.33  100.00  \xB3");
    for (std::size_t row = 1; row < rows.size(); ++row)
        EXPECT_EQ(rows[row].substr(61), std::string(19, ' ')) << rows[row];
    // The chart under the window comes back pixel for pixel.
    EXPECT_EQ(pictures[2].pixels, pictures[0].pixels);
}

}  // namespace
