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
#include <random>
#include <string>
#include <vector>

#include "support/pdf_renderer.h"
#include "graphics/printer_bitmap.h"
#include "graphics/printer_drivers.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "printer_paper.h"
#include "printout/printout_pdf.h"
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

// Each row's runs of dots of an image as ink.
void add_dots(Expected& expected, const printout::DotImage& image) {
    for (int r = 0; r < image.rows; ++r)
        for (int c = 0; c < image.columns;) {
            if (!image.dot(c, r)) {
                ++c;
                continue;
            }
            const int from = c;
            while (c < image.columns && image.dot(c, r)) ++c;
            expected.add(image.x + from * image.dot_width, image.y + r * image.dot_height, (c - from) * image.dot_width,
                         image.dot_height, INK);
        }
}

// A sheet's dots as ink, and its characters' cells, where the glyph's shape is the font's.
Expected expected_sheet(const printout::Page& sheet, int dpi) {
    Expected expected(dpi, 17 * dpi / 2, 11 * dpi);
    for (const printout::DotImage& image : sheet.images) add_dots(expected, image);
    for (const printout::TextRun& run : sheet.text)
        for (std::size_t i = 0; i < run.text.size(); ++i)
            if (run.text[i] != ' ')
                expected.add(run.x + int(i) * printout::COLUMN_WIDTH, run.y, printout::COLUMN_WIDTH,
                             printout::LINE_HEIGHT, EITHER);
    return expected;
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

// Sheets whose dots the PDF lays onto shared bitmaps in ways a chart does not show: the LQ's
// bands overlapping by half a dot where one has a dot and the other none, a band across the
// foot of a sheet, three densities and text over the dots, the LaserJet's rows at two
// resolutions. Each sheet has ink on every dot the stream prints and nowhere but there and in
// the text's cells.
TEST_F(VirtualPrinter, SheetsOfOverlappingAndCutBandsAsTheirDots) {
    const auto count = [](std::size_t n) { return std::string{char(n % 256), char(n / 256)}; };
    const auto band = [&](const std::string& command, const std::string& pins) { return command + count(pins.size()) + pins; };
    const auto columns = [&](const std::string& command, const std::string& pins, std::size_t per) {
        return command + count(pins.size() / per) + pins;
    };
    using namespace std::string_literals;
    const std::string even = "\x01\x00\x81\x01\xFF\x00\x01\x80\x18\x01\x00\x01"s;
    const std::string odd = "\x80\x80\x00\x81\x00\xFF\x80\x01\x18\x00\x80\x81"s;
    const std::string lq_bands = "\x1B" "0" + band("\x1BK", even) + "\n" + band("\x1BK", odd) + "\n" +
                                 band("\x1BK", even) + "\n" + band("\x1BK", odd) + "\x0C";
    std::string lq_foot;  // down 7 x 255/180 and 190/180 inch, 5/180 inch above the foot
    for (int i = 0; i < 7; ++i) lq_foot += "\x1BJ\xFF";
    lq_foot += "\x1BJ\xBE" + columns("\x1B*\x27", "\xFF\xFF\xFF\xF0\x0F\xAA\x81\x00\x81\xFF\xFF\xFF"s, 3) + "\x0C";
    const std::string ibm_mixed = "TEXT OVER DOTS\r" + band("\x1BK", even + odd) + "\r  " + band("\x1BL", odd + even) +
                                  "\r    " + band("\x1BY", even) + "\n" + band("\x1BK", odd) + "\x0C";
    const std::string laserjet = "\x1B" "E\x1B*t300R\x1B*r1A\x1B*b3W\xF0\x0F\xFF\x1B*b2W\x81\x42\x1B*rB"
                                 "\x1B*t150R\x1B*p600X\x1B*r1A\x1B*b3W\xAA\x55\xFF\x1B*b1W\x3C\x1B*rB\x0C";
    struct Case {
        const char* name;
        int type;
        std::string bytes;
        std::size_t sheets;
    };
    const Case cases[] = {
        {"LQ bands half a dot apart", GFX_PRINTER_EPSON_LQ, lq_bands, 1},
        {"LQ band across the foot of a sheet", GFX_PRINTER_EPSON_LQ, lq_foot, 2},
        {"IBM densities under text", GFX_PRINTER_IBM, ibm_mixed, 1},
        {"LaserJet at two resolutions", GFX_PRINTER_LASERJET, laserjet, 1},
    };
    for (const Case& c : cases) {
        const fs::path capture = dir / "sheets.prn";
        std::ofstream(capture, std::ios::binary) << c.bytes;
        std::string error;
        ASSERT_TRUE(printout::render_capture(c.type, capture.string(), 0, pdf.string(), error)) << c.name << error;
        const std::vector<printout::Page> sheets =
            printout::decode_printer_stream(c.type, std::span(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()));
        ASSERT_EQ(sheets.size(), c.sheets) << c.name;
        ASSERT_EQ(page_count(pdf), int(c.sheets)) << c.name;
        const int dpi = dpi_for(c.type);
        for (std::size_t s = 0; s < sheets.size(); ++s) {
            EXPECT_FALSE(sheets[s].images.empty()) << c.name << " sheet " << s + 1;
            std::string where;
            EXPECT_EQ(mismatches(rasterise(pdf, int(s) + 1, dpi), expected_sheet(sheets[s], dpi), where), 0)
                << c.name << " sheet " << s + 1 << where;
        }
    }
}

// The codes of the fax coding the PDF's bitmaps are in: rows of every run length of either
// colour up to 3000 dots, past the longest make-up code, each with blank rows round it, and a
// picture of random dots, each row of them twice; pixel for pixel as they were given.
TEST_F(VirtualPrinter, EveryRunLengthOfTheBitmapsCoding) {
    constexpr int DPI = 360, PIXEL = test::INCH / DPI, COLUMNS = 17 * DPI / 2, GAP = 3;
    std::vector<int> lengths;
    for (int n = 0; n < 64; ++n) lengths.push_back(n);
    for (int k = 1; k <= 40; ++k) lengths.push_back(64 * k + k % 64);
    for (int n : {2623, 2624, 2700, 3000, COLUMNS - 1}) lengths.push_back(n);
    printout::DotImage runs{0, 0, PIXEL, PIXEL, COLUMNS, int(lengths.size()) * 2 * (GAP + 1), {}};
    runs.bits.assign(std::size_t(runs.row_bytes() * runs.rows), 0);
    const auto set = [&](printout::DotImage& image, int c, int r) {
        image.bits[std::size_t(r * image.row_bytes() + c / 8)] |= uint8_t(0x80 >> (c % 8));
    };
    int row = 0;
    for (int n : lengths) {
        for (int c = n; c < COLUMNS; ++c) set(runs, c, row);  // white n, then black
        row += GAP + 1;
        for (int c = 0; c < n; ++c) set(runs, c, row);  // black n, then white
        row += GAP + 1;
    }
    printout::DotImage random{0, runs.rows * PIXEL + 10 * PIXEL, 2 * PIXEL, 2 * PIXEL, 300, 200, {}};
    random.bits.assign(std::size_t(random.row_bytes() * random.rows), 0);
    std::mt19937 generator(19);
    for (int r = 0; r < random.rows; ++r)  // each row twice, a row the same as the one above
        for (int c = 0; c < random.columns; ++c)
            if (r % 2 == 1 ? random.dot(c, r - 1) : generator() % 5 < 2) set(random, c, r);
    printout::Page sheet;
    sheet.images = {runs, random};
    std::string error;
    ASSERT_TRUE(printout::write_pdf({sheet}, pdf.string(), error)) << error;
    std::string where;
    EXPECT_EQ(mismatches(rasterise(pdf, 1, DPI), expected_sheet(sheet, DPI), where), 0) << where;
}

}  // namespace
