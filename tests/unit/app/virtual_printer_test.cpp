// The virtual printer end to end: the program prints to VARDEK_PRINTER=NAME.pdf, the bytes stay
// in NAME.prn, and the PDF, rasterised again by pdftoppm, has each printer's dots and the text
// of a report in exactly the places the paper would have them.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/pdf_renderer.h"
#include "graphics/printer_bitmap.h"
#include "graphics/printer_drivers.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "printer_paper.h"
#include "support/test_machine.h"
#include "ui/screen.h"

namespace {

namespace fs = std::filesystem;

std::string file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes;
    if (!in) return bytes;
    bytes.resize(std::size_t(fs::file_size(path)));
    in.read(bytes.data(), std::streamsize(bytes.size()));
    return bytes;
}

// One page of the PDF as pdftoppm rasterises it, in grey, without smoothing.
struct Raster {
    int width = 0, height = 0;
    std::vector<uint8_t> grey;
    bool ink(int x, int y) const { return grey[std::size_t(y) * std::size_t(width) + std::size_t(x)] < 128; }
};

Raster rasterise(const fs::path& pdf, int page, int dpi) {
    const fs::path out = pdf.parent_path() / ("page" + std::to_string(page));
    const std::string command = std::string(VARDEK_PDFTOPPM) + " -r " + std::to_string(dpi) + " -f " +
                                std::to_string(page) + " -l " + std::to_string(page) +
                                " -gray -aa no -aaVector no -singlefile '" + pdf.string() + "' '" + out.string() + "'";
    Raster raster;
    if (std::system(command.c_str()) != 0) {
        ADD_FAILURE() << "pdftoppm failed: " << command;
        return raster;
    }
    const std::string pgm = file_bytes(out.string() + ".pgm");
    int max = 0, header = 0;
    if (std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &raster.width, &raster.height, &max, &header) != 3 || max != 255) {
        ADD_FAILURE() << "not a grey map: " << out;
        return raster;
    }
    raster.grey.assign(pgm.begin() + header + 1, pgm.end());
    EXPECT_EQ(raster.grey.size(), std::size_t(raster.width) * std::size_t(raster.height));
    return raster;
}

int page_count(const fs::path& pdf) {
    const std::string command = std::string(VARDEK_PDFINFO) + " '" + pdf.string() + "'";
    std::FILE* info = popen(command.c_str(), "r");
    if (!info) return -1;
    int pages = -1;
    char line[256];
    while (std::fgets(line, sizeof line, info))
        if (std::sscanf(line, "Pages: %d", &pages) == 1) break;
    while (std::fgets(line, sizeof line, info)) {
    }
    pclose(info);
    return pages;
}

// The text of the PDF's sheets, as pdftotext reads it.
std::string pdf_text(const fs::path& pdf) {
    const std::string command = std::string(VARDEK_PDFTOTEXT) + " '" + pdf.string() + "' - 2>/dev/null";
    std::FILE* in = popen(command.c_str(), "r");
    if (!in) return {};
    std::string text;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;) text.append(buffer, got);
    pclose(in);
    return text;
}

// What each pixel must be: ink inside an expected shape, paper away from every shape, and
// either on the one-pixel rim round a shape, where the rasteriser may round either way.
enum Want : uint8_t { PAPER, INK, EITHER };

struct Expected {
    int width, height, dpi;
    std::vector<uint8_t> want;

    Expected(int dpi_, int w, int h) : width(w), height(h), dpi(dpi_), want(std::size_t(w) * std::size_t(h), PAPER) {}

    int pixels(int units) const {
        EXPECT_EQ(units * dpi % test::INCH, 0) << "a shape off the pixel grid";
        return units * dpi / test::INCH;
    }
    // The shape's rim, then its inside.
    void add(int x, int y, int w, int h, Want inside) {
        const int x0 = pixels(x), y0 = pixels(y), x1 = pixels(x + w), y1 = pixels(y + h);
        for (int py = std::max(y0 - 1, 0); py < std::min(y1 + 1, height); ++py)
            for (int px = std::max(x0 - 1, 0); px < std::min(x1 + 1, width); ++px) {
                uint8_t& cell = want[std::size_t(py) * std::size_t(width) + std::size_t(px)];
                const bool in = px >= x0 && px < x1 && py >= y0 && py < y1;
                if (in && inside == INK)
                    cell = INK;
                else if (cell == PAPER)
                    cell = EITHER;
            }
    }
};

// Pixels that are not what they should be, with the first few named.
int mismatches(const Raster& raster, const Expected& expected, std::string& where) {
    if (raster.width != expected.width || raster.height != expected.height) {
        where = "raster " + std::to_string(raster.width) + "x" + std::to_string(raster.height);
        return -1;
    }
    int wrong = 0;
    const uint8_t* want = expected.want.data();
    const uint8_t* grey = raster.grey.data();
    for (std::size_t i = 0; i < expected.want.size(); ++i) {
        if (want[i] == EITHER || (grey[i] < 128) == (want[i] == INK)) continue;
        if (++wrong <= 5)
            where += " (" + std::to_string(i % std::size_t(raster.width)) + "," +
                     std::to_string(i / std::size_t(raster.width)) + ")";
    }
    return wrong;
}

class VirtualPrinter : public ::testing::Test {
protected:
    fs::path dir;
    fs::path pdf;

    // A directory of the test's own: other test runs on the machine use the same test names.
    void SetUp() override {
        std::string templ = (fs::path(::testing::TempDir()) / "vardek-virtual-printer-XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir = templ;
        pdf = dir / "out.pdf";
    }
    void TearDown() override { fs::remove_all(dir); }

    // A fresh machine printing to out.pdf, with nothing printed yet.
    void start() {
        fs::remove(pdf);
        fs::remove(dir / "out.prn");
        pc::MachineConfig config;
        config.printer = pdf.string();
        test::provide_pdf_renderer();
        test::fresh_machine(config);
        set_video_mode(3);
    }
};

// Letter paper at each printer's test resolution: a whole number of pixels to each dot.
int dpi_for(int type) { return type == GFX_PRINTER_LASERJET ? 300 : 360; }

class EachPrinter : public VirtualPrinter, public ::testing::WithParamInterface<int> {};

TEST_P(EachPrinter, OnePixelAndAFullRow) {
    const int type = GetParam();
    for (int which = 0; which < 2; ++which) {
        const std::string what = "printer " + std::to_string(type) + (which == 0 ? " one pixel" : " full row");
        auto bmp = std::make_unique<PrinterBitmap>();
        std::memset(bmp->bytes, 0, sizeof bmp->bytes);
        if (which == 0) {
            bitmap_pixel(13, 400, bmp.get());
        } else {
            bitmap_line(0, 100, BITMAP_WIDTH - 1, 100, bmp.get());
        }
        start();
        ASSERT_EQ(print_graphics(type, bmp.get()), 0) << what;
        ASSERT_EQ(printer_put_char(12), 0) << what;
        pc::printer_flush();

        const std::string capture = file_bytes(dir / "out.prn");
        ASSERT_FALSE(capture.empty()) << what;
        EXPECT_EQ(capture.back(), '\x0C') << what;
        ASSERT_EQ(page_count(pdf), 1) << what;

        const int dpi = dpi_for(type);
        const Raster page = rasterise(pdf, 1, dpi);
        Expected expected(dpi, 17 * dpi / 2, 11 * dpi);
        for (const test::PaperDot& dot : test::expected_dots(type, *bmp))
            expected.add(dot.x, dot.y, dot.width, dot.height, INK);
        std::string where;
        EXPECT_EQ(mismatches(page, expected, where), 0) << what << where;
    }
}

// A printout of several sheets, a chart, a page of text, another chart: as many PDF pages,
// in order, each chart's dots where its own bitmap puts them and nowhere else.
TEST_P(EachPrinter, SheetsOfAPrintoutInOrder) {
    const int type = GetParam();
    auto first = std::make_unique<PrinterBitmap>(), second = std::make_unique<PrinterBitmap>();
    std::memset(first->bytes, 0, sizeof first->bytes);
    std::memset(second->bytes, 0, sizeof second->bytes);
    bitmap_line(0, 20, BITMAP_WIDTH - 1, 380, first.get());
    bitmap_line(300, 0, 300, BITMAP_HEIGHT - 1, second.get());
    bitmap_pixel(639, 419, second.get());
    start();
    ASSERT_EQ(print_graphics(type, first.get()), 0);
    ASSERT_EQ(printer_put_char(12), 0);
    ASSERT_EQ(printer_put_string("BETWEEN THE CHARTS\n"), 0);
    ASSERT_EQ(printer_put_char(12), 0);
    ASSERT_EQ(print_graphics(type, second.get()), 0);
    ASSERT_EQ(printer_put_char(12), 0);
    ASSERT_EQ(pc::printer_end_job(), 0);
    ASSERT_EQ(page_count(pdf), 3) << "printer " << type;

    const int dpi = dpi_for(type);
    const std::pair<int, const PrinterBitmap*> charts[] = {{1, first.get()}, {3, second.get()}};
    for (const auto& [sheet, bmp] : charts) {
        const Raster page = rasterise(pdf, sheet, dpi);
        Expected expected(dpi, 17 * dpi / 2, 11 * dpi);
        for (const test::PaperDot& dot : test::expected_dots(type, *bmp)) expected.add(dot.x, dot.y, dot.width, dot.height, INK);
        std::string where;
        EXPECT_EQ(mismatches(page, expected, where), 0) << "printer " << type << " sheet " << sheet << where;
    }
    EXPECT_NE(pdf_text(pdf).find("BETWEEN THE CHARTS"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Printers, EachPrinter,
                         ::testing::Values(GFX_PRINTER_IBM, GFX_PRINTER_EPSON_FX, GFX_PRINTER_EPSON_LQ,
                                           GFX_PRINTER_LASERJET));

// A report's text: each character in its cell of 1/10 x 1/6 inch from a quarter inch in, tabs
// to the next multiple of 8 columns, and after the form feed the second sheet from its top.
TEST_F(VirtualPrinter, ATextPageWithAFormFeed) {
    struct Line {
        int sheet, line, column;
        const char* text;
    };
    const Line lines[] = {{1, 1, 1, "ACME GAUGES"}, {1, 2, 9, "Tabbed"}, {1, 4, 3, "X-bar"}, {2, 1, 1, "Pg. 2"}};
    constexpr int DPI = 120;
    for (int type = GFX_PRINTER_IBM; type <= GFX_PRINTER_LASERJET; ++type) {
        start();
        pc::printer_set_type(type);
        printer_put_string("ACME GAUGES\n\tTabbed\n\n  X-bar\n");
        printer_put_char(12);
        printer_put_string("Pg. 2\n");
        printer_put_char(12);
        pc::printer_flush();
        for (int sheet = 1; sheet <= 2; ++sheet) {
            const Raster page = rasterise(pdf, sheet, DPI);
            Expected expected(DPI, 17 * DPI / 2, 11 * DPI);
            std::vector<std::pair<int, int>> cells;  // pixel corners of the characters
            for (const Line& l : lines) {
                if (l.sheet != sheet) continue;
                for (int i = 0; l.text[i]; ++i) {
                    if (l.text[i] == ' ') continue;
                    const int x = test::INCH / 4 + (l.column - 1 + i) * test::INCH / 10, y = (l.line - 1) * test::INCH / 6;
                    expected.add(x, y, test::INCH / 10, test::INCH / 6, EITHER);
                    cells.push_back({expected.pixels(x), expected.pixels(y)});
                }
            }
            std::string where;
            EXPECT_EQ(mismatches(page, expected, where), 0) << "printer " << type << " sheet " << sheet << where;
            for (const auto& [x, y] : cells) {
                int ink = 0;
                for (int py = y; py < y + DPI / 6; ++py)
                    for (int px = x; px < x + DPI / 10; ++px) ink += page.ink(px, py);
                EXPECT_GT(ink, 1) << "printer " << type << " sheet " << sheet << " cell at " << x << "," << y;
            }
        }
        EXPECT_EQ(page_count(pdf), 2) << "printer " << type;
    }
}

// The end of each print job puts the job's bytes into the capture and makes the PDF again of
// the sheets this run printed (an earlier run's bytes stay in the capture, off the PDF); the
// end of the run, with nothing printed since, leaves both as they are.
TEST_F(VirtualPrinter, EachPrintJobBringsThePdfUpToDate) {
    start();
    const std::string earlier = "EARLIER RUN\r\n\f";
    std::ofstream(dir / "out.prn", std::ios::binary) << earlier;
    pc::printer_set_type(GFX_PRINTER_EPSON_FX);

    ASSERT_EQ(printer_put_string("FIRST JOB\n"), 0);
    ASSERT_EQ(printer_put_char(12), 0);
    ASSERT_EQ(pc::printer_end_job(), 0);
    const std::string first = earlier + "FIRST JOB\r\n\f";
    EXPECT_EQ(file_bytes(dir / "out.prn"), first) << "read while the printer is open";
    EXPECT_EQ(page_count(pdf), 1);
    std::string text = pdf_text(pdf);
    EXPECT_NE(text.find("FIRST JOB"), std::string::npos) << text;
    EXPECT_EQ(text.find("EARLIER RUN"), std::string::npos) << text;

    auto bmp = std::make_unique<PrinterBitmap>();
    std::memset(bmp->bytes, 0, sizeof bmp->bytes);
    bitmap_pixel(13, 400, bmp.get());
    ASSERT_EQ(print_graphics(GFX_PRINTER_EPSON_FX, bmp.get()), 0);
    ASSERT_EQ(printer_put_char(12), 0);
    ASSERT_EQ(pc::printer_end_job(), 0);
    const std::string both = file_bytes(dir / "out.prn");
    EXPECT_EQ(both.compare(0, first.size(), first), 0);
    EXPECT_EQ(both.back(), '\x0C');
    ASSERT_EQ(page_count(pdf), 2);
    const Raster chart = rasterise(pdf, 2, dpi_for(GFX_PRINTER_EPSON_FX));
    const test::PaperDot dot = *test::expected_dots(GFX_PRINTER_EPSON_FX, *bmp).begin();
    const int pixel = dpi_for(GFX_PRINTER_EPSON_FX), inch = test::INCH;
    EXPECT_TRUE(chart.ink((dot.x + dot.width / 2) * pixel / inch, (dot.y + dot.height / 2) * pixel / inch));

    const std::string made = file_bytes(pdf);
    EXPECT_EQ(pc::printer_flush(), 0);
    EXPECT_EQ(file_bytes(dir / "out.prn"), both);
    EXPECT_EQ(file_bytes(pdf), made) << "made again with nothing new";
    EXPECT_TRUE(pc::printer_failure().empty()) << pc::printer_failure();
}

}  // namespace
