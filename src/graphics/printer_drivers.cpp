// The four graphics printer drivers as byte streams to the printer device: the dot-matrix
// printers take the bitmap a quarter turn round, one 8-pixel band of columns a printed line; the
// LaserJet takes it upright as raster rows. Also the page loop of a printed chart.
#include "graphics/printer_drivers.h"

#include <cassert>
#include <cstring>
#include <string_view>

#include "pc/dos.h"
#include "pc/machine.h"
#include "shell/settings.h"
#include "ui/messages.h"
#include "ui/screen.h"

namespace {

constexpr int LINE_FEED = 10, FORM_FEED = 12;

// The bytes of one driver run; after the first byte the printer refuses, nothing more is sent.
struct PrinterStream {
    bool failed = false;
    void control(int ch) {
        if (!failed && printer_put_char(ch) == -1) failed = true;
    }
    void control(std::string_view bytes) {
        for (char ch : bytes) control(static_cast<unsigned char>(ch));
    }
    void data(uint8_t byte) {
        if (!failed && pc::printer_write_byte(byte) == -1) failed = true;
    }
};

// --- dot-matrix printers ---------------------------------------------------------------------------

// ESC K with 420 columns (164 + 256 x 1) of single-density bit image after the two-space margin.
constexpr std::string_view BAND_START = "  \x1B" "K" "\xA4\x01";
constexpr int BANDS = BITMAP_ROW_BYTES;

// What each dot-matrix printer needs around the bands: the line spacing of 8/72 (or 1/8) inch
// for the bands, the line feeds that start the picture, and the spacing of 1/6 inch afterwards.
struct DotMatrixSetup {
    std::string_view before;
    int line_feeds;
    std::string_view after;
};
constexpr DotMatrixSetup IBM_SETUP = {"\x1B" "A" "\x08" "\x1B" "2", 5, "\x1B" "A" "\x0C" "\x1B" "2"};
constexpr DotMatrixSetup EPSON_FX_SETUP = {"\x1B" "A" "\x08", 5, "\x1B" "A" "\x0C"};
constexpr DotMatrixSetup EPSON_LQ_SETUP = {"\x1B" "0", 0, "\x1B" "2"};

// Band c is the bitmap's byte column c from the chart's bottom edge up to its top edge; in each
// byte the top pin is the band's leftmost pixel, as in the bitmap.
void print_dot_matrix(const DotMatrixSetup& setup, const PrinterBitmap& bmp, PrinterStream& out) {
    out.control(setup.before);
    for (int i = 0; i < setup.line_feeds; ++i) out.control(LINE_FEED);
    for (int c = 0; c < BANDS && !out.failed; ++c) {
        out.control(BAND_START);
        for (int row = BITMAP_HEIGHT - 1; row >= 0 && !out.failed; --row)
            out.data(bmp.bytes[row * BITMAP_ROW_BYTES + c]);
        out.control(LINE_FEED);
    }
    out.control(setup.after);
}

void print_ibm(const PrinterBitmap& bmp, PrinterStream& out) { print_dot_matrix(IBM_SETUP, bmp, out); }
void print_epson_fx(const PrinterBitmap& bmp, PrinterStream& out) { print_dot_matrix(EPSON_FX_SETUP, bmp, out); }
void print_epson_lq(const PrinterBitmap& bmp, PrinterStream& out) { print_dot_matrix(EPSON_LQ_SETUP, bmp, out); }

// --- the LaserJet ----------------------------------------------------------------------------------

constexpr int LASERJET_DPI = 100, TEXT_LINES_PER_INCH = 6;
constexpr std::string_view LASERJET_START = "\x1B*t100R" "\x1B*r0A";  // 100 dpi, raster at the left edge
constexpr std::string_view LASERJET_ROW = "\x1B&a9C" "\x1B*b80W";    // text column 9, 80 bytes follow
constexpr std::string_view LASERJET_END = "\x1B*rB";

// Byte row 0, the chart's top edge, first.
void print_laserjet(const PrinterBitmap& bmp, PrinterStream& out) {
    out.control(LASERJET_START);
    for (int row = 0; row < BITMAP_HEIGHT && !out.failed; ++row) {
        out.control(LASERJET_ROW);
        for (int b = 0; b < BITMAP_ROW_BYTES && !out.failed; ++b) out.data(bmp.bytes[row * BITMAP_ROW_BYTES + b]);
    }
    out.control(LASERJET_END);
}

// The drivers by printer type; type 0 has none.
using Driver = void (*)(const PrinterBitmap&, PrinterStream&);
constexpr Driver DRIVERS[] = {nullptr, print_ibm, print_epson_fx, print_epson_lq, print_laserjet};
constexpr int DRIVER_COUNT = static_cast<int>(sizeof DRIVERS / sizeof DRIVERS[0]);

Driver driver_for(int printer_type) {
    return printer_type > GFX_PRINTER_NONE && printer_type < DRIVER_COUNT ? DRIVERS[printer_type] : nullptr;
}

}  // namespace

int print_graphics(int printer_type, const PrinterBitmap* bmp) {
    assert(bmp);
    const Driver driver = driver_for(printer_type);
    if (!driver) return -1;
    pc::printer_set_type(printer_type);  // the virtual printer reads the bytes as this printer does
    PrinterStream out;
    driver(*bmp, out);
    if (!out.failed) return 0;
    show_error(ERR_DOS_IO);
    return -1;
}

int laserjet_picture_lines() {
    return (BITMAP_HEIGHT * TEXT_LINES_PER_INCH + LASERJET_DPI - 1) / LASERJET_DPI;
}

int print_chart_pages(int pages, const std::function<int(int page, PrinterBitmap* bmp)>& draw_page) {
    // A settings file may hold a printer type without a driver: that is no graphics printer.
    if (!driver_for(g_settings.gfx_printer)) {
        show_error(ERR_NO_GFX_PRINTER);
        return -1;
    }
    auto* bmp = static_cast<PrinterBitmap*>(pc::alloc_buffer(sizeof(PrinterBitmap)));
    if (!bmp) {
        show_error(ERR_NO_MEMORY);
        return -1;
    }
    ask(ASK_PRINTER_READY);
    int result = 0;
    for (int page = 1; page <= pages && result == 0; ++page) {
        std::memset(bmp->bytes, 0, sizeof bmp->bytes);
        if (draw_page(page, bmp) == -1 || print_graphics(g_settings.gfx_printer, bmp) == -1) {
            result = -1;
        } else if (printer_put_char(FORM_FEED) == -1) {
            show_error(ERR_DOS_IO);
            result = -1;
        }
    }
    pc::free_buffer(bmp);
    return result;
}
