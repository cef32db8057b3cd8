// The graphics printer drivers: the whole byte stream of each printer for a blank bitmap, and
// streams read as the printers read them, so that a band, pin or row out of place shows on
// the paper; the failing printer and the page loop of a printed chart.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>

#include "graphics/printer_bitmap.h"
#include "graphics/printer_drivers.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "printer_paper.h"
#include "shell/settings.h"
#include "support/test_machine.h"
#include "ui/globals.h"
#include "ui/screen.h"

namespace {

const std::string ESC = "\x1B";
const std::string CRLF = "\r\n";

std::unique_ptr<PrinterBitmap> blank_bitmap() {
    auto bmp = std::make_unique<PrinterBitmap>();
    std::memset(bmp->bytes, 0, sizeof bmp->bytes);
    return bmp;
}

class PrinterDrivers : public ::testing::Test {
protected:
    std::string path;
    // A file of its own for each test: ctest runs the tests side by side.
    void SetUp() override {
        start(::testing::TempDir() + "printer_drivers_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
              ".prn");
    }
    void start(const std::string& destination) {
        path = destination;
        std::remove(path.c_str());
        pc::MachineConfig config;
        config.printer = path;
        test::fresh_machine(config);
        set_video_mode(3);
    }
    std::string printed() {
        pc::printer_flush();
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::string print(int type, const PrinterBitmap& bmp) {
        EXPECT_EQ(print_graphics(type, &bmp), 0) << "printer " << type;
        return printed();
    }
};

// --- the streams of a blank bitmap ------------------------------------------------------------------

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

std::string blank_bands() { return repeat("  " + ESC + "K" + "\xA4\x01" + std::string(420, '\0') + CRLF, 80); }

TEST_F(PrinterDrivers, BlankBitmapOnEachPrinter) {
    struct Case {
        int type;
        std::string want;
    };
    const Case cases[] = {
        {1, ESC + "A\x08" + ESC + "2" + repeat(CRLF, 5) + blank_bands() + ESC + "A\x0C" + ESC + "2"},
        {2, ESC + "A\x08" + repeat(CRLF, 5) + blank_bands() + ESC + "A\x0C"},
        {3, ESC + "0" + blank_bands() + ESC + "2"},
        {4, ESC + "*t100R" + ESC + "*r0A" + repeat(ESC + "&a9C" + ESC + "*b80W" + std::string(80, '\0'), 420) + ESC +
                "*rB"},
    };
    auto bmp = blank_bitmap();
    for (const Case& c : cases) {
        start(path);
        const std::string got = print(c.type, *bmp);
        EXPECT_EQ(got.size(), c.want.size()) << "printer " << c.type;
        EXPECT_TRUE(got == c.want) << "printer " << c.type;
    }
    // The spacing commands take the spacing as a byte, not as digits.
    start(path);
    EXPECT_EQ(print(1, *bmp).substr(0, 5), std::string("\x1B\x41\x08\x1B\x32", 5));
}

// --- the stream on paper ------------------------------------------------------------------------------

// The dots the stream puts on paper, read as the printer reads it, against the dots the
// bitmap's pixels should make there: a band, pin, column or row out of place shows.
void expect_on_paper(int type, const PrinterBitmap& bmp, const std::string& stream, const std::string& what) {
    std::size_t sheets = 0;
    const std::set<test::PaperDot> printed = test::printed_dots(type, stream, sheets);
    const std::set<test::PaperDot> expected = test::expected_dots(type, bmp);
    EXPECT_LE(sheets, 1u) << what;
    EXPECT_EQ(printed.size(), expected.size()) << what;
    EXPECT_TRUE(printed == expected) << what;
}

// Bitmaps whose every pixel must come out where it was: single corner pixels, and a picture
// with lines, text and data bytes that are CR and LF (sent untranslated).
std::unique_ptr<PrinterBitmap> picture(int which) {
    auto bmp = blank_bitmap();
    switch (which) {
        case 0: bitmap_pixel(0, 0, bmp.get()); break;
        case 1: bitmap_pixel(639, 419, bmp.get()); break;
        case 2: bitmap_pixel(13, 400, bmp.get()); break;
        default:
            bitmap_line(0, 0, 639, 419, bmp.get());
            bitmap_line(0, 419, 300, 0, bmp.get());
            bitmap_text("UCL 12.5", 2, 10, bmp.get());
            fill_bar_bitmap(100, 50, 180, 120, 3, bmp.get());
            bmp->bytes[5 * 80 + 40] = 0x0A;
            bmp->bytes[6 * 80 + 40] = 0x0D;
            bmp->bytes[7 * 80 + 41] = 0x1A;
            break;
    }
    return bmp;
}

TEST_F(PrinterDrivers, EveryPrinterShowsTheBitmapItWasGiven) {
    for (int type = 1; type <= 4; ++type) {
        for (int which = 0; which < 4; ++which) {
            start(path);
            const auto bmp = picture(which);
            expect_on_paper(type, *bmp, print(type, *bmp), "printer " + std::to_string(type) + " picture " + std::to_string(which));
        }
    }
}

TEST_F(PrinterDrivers, ThePixelAtTheChartsOriginOnPaper) {
    const auto bmp = picture(0);
    for (int type = 1; type <= 3; ++type) {
        start(path);
        const std::string stream = print(type, *bmp);
        const std::size_t first_band = stream.find("  " + ESC + "K\xA4\x01");
        ASSERT_NE(first_band, std::string::npos);
        EXPECT_EQ(uint8_t(stream[first_band + 6]), 0x80) << "top pin of the first data byte, printer " << type;
    }
    start(path);
    const std::string stream = print(4, *bmp);
    const std::size_t last_row = stream.rfind(ESC + "*b80W");
    ASSERT_NE(last_row, std::string::npos);
    EXPECT_EQ(uint8_t(stream[last_row + 6]), 0x80) << "bit 7 of the last raster row's first byte";
}

TEST_F(PrinterDrivers, ATypeWithoutADriverSendsNothing) {
    auto bmp = blank_bitmap();
    for (int type : {0, 5, -1}) {
        EXPECT_EQ(print_graphics(type, bmp.get()), -1) << type;
        EXPECT_TRUE(printed().empty()) << type;
    }
}

// The printer refuses the N-th byte: a control byte, the CR of a line feed, a data byte, the
// last byte. Everything before it is on paper, nothing after it, and it is reported once.
TEST_F(PrinterDrivers, AFailingPrinterIsReportedOnceAndPrintingStops) {
    const auto bmp = picture(3);
    for (int type = 1; type <= 4; ++type) {
        start(path);
        const std::string whole = print(type, *bmp);
        for (long failing : {1L, 6L, 3000L, long(whole.size())}) {
            std::remove(path.c_str());
            pc::MachineConfig config;
            config.printer = path;
            config.fail_printer_byte = failing;
            test::QueueConsole& console = test::fresh_machine(config);
            set_video_mode(3);
            std::string message;
            console.on_wait = [&] { message = test::screen_row(23); };
            test::type(" ");  // one report: a second would wait for a key that is not there
            EXPECT_EQ(print_graphics(type, bmp.get()), -1) << "printer " << type << " byte " << failing;
            EXPECT_EQ(console.bells, 1) << "printer " << type << " byte " << failing;
            EXPECT_NE(message.find("DOS I/O Error."), std::string::npos) << message;
            const std::string sent = printed();
            EXPECT_EQ(sent.size(), std::size_t(failing - 1)) << "printer " << type << " byte " << failing;
            EXPECT_TRUE(whole.compare(0, sent.size(), sent) == 0) << "printer " << type << " byte " << failing;
        }
    }
}

// --- a printed chart -------------------------------------------------------------------------------

TEST_F(PrinterDrivers, EachPageIsDrawnOnAClearedBitmapPrintedAndFed) {
    g_settings.gfx_printer = GFX_PRINTER_EPSON_LQ;
    std::string prompt;
    test::console().on_wait = [&] { prompt = test::screen_row(24); };
    test::type(" ");
    int drawn = 0;
    const int result = print_chart_pages(2, [&](int page, PrinterBitmap* bmp) {
        ++drawn;
        for (int i = 0; i < BITMAP_BYTES; ++i) EXPECT_EQ(bmp->bytes[i], 0) << "page " << page;
        bitmap_pixel(page, 0, bmp);
        return 0;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(drawn, 2);
    EXPECT_NE(prompt.find("Ready Printer. Press any key."), std::string::npos) << prompt;
    const std::string stream = printed();
    const std::size_t page = stream.size() / 2;
    ASSERT_EQ(stream.size(), 2 * page);
    for (int p = 1; p <= 2; ++p) {
        const std::string one = stream.substr((p - 1) * page, page);
        EXPECT_EQ(one.back(), '\x0C') << "page " << p;
        auto expected = blank_bitmap();
        bitmap_pixel(p, 0, expected.get());
        expect_on_paper(GFX_PRINTER_EPSON_LQ, *expected, one, "page " + std::to_string(p));
    }
}

TEST_F(PrinterDrivers, APrintedChartIsRefusedWithoutAPrinterOrMemory) {
    struct Case {
        int gfx_printer;
        long fail_alloc;
        const char* message;
    };
    const Case cases[] = {
        {GFX_PRINTER_NONE, 0, "No graphics printer specified"},
        {9, 0, "No graphics printer specified"},
        {GFX_PRINTER_IBM, 1, "Insufficient memory."},
    };
    for (const Case& c : cases) {
        pc::MachineConfig config;
        config.printer = path;
        config.fail_alloc = c.fail_alloc;
        test::fresh_machine(config);
        set_video_mode(3);
        g_settings.gfx_printer = int16_t(c.gfx_printer);
        std::string message;
        test::console().on_wait = [&] { message = test::screen_row(23); };
        test::type(" ");
        int drawn = 0;
        EXPECT_EQ(print_chart_pages(1, [&](int, PrinterBitmap*) { return ++drawn, 0; }), -1);
        EXPECT_EQ(drawn, 0);
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        EXPECT_TRUE(printed().empty());
    }
}

}  // namespace
