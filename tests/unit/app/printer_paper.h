// Where a pixel of the printer bitmap lands on paper with each graphics printer, worked out
// from what the printers do with the drivers' commands, and the dots a printer stream puts on
// a sheet as the virtual printer reads it: the two meet in the driver and renderer tests, and
// turn a printed chart back into its bitmap.
#pragma once

#include <compare>
#include <cstdint>
#include <cstring>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "graphics/printer_bitmap.h"
#include "printout/printer_stream.h"
#include "ui/screen.h"

namespace test {

// A dot on the sheet, in 1/10800 inch from its top-left corner.
struct PaperDot {
    int x, y, width, height;
    auto operator<=>(const PaperDot&) const = default;
};

constexpr int INCH = printout::UNITS_PER_INCH;

// The dot-matrix printers lay the chart on its side: band c (chart x 8c to 8c + 7) is a
// printed line, pin k of it chart x = 8c + k, and column j of the band chart y = j, after a
// margin of a quarter inch and two spaces of a tenth. The IBM and FX print their 8/72-inch
// bands on 8/72-inch lines after five such lines; the LQ prints 8 dots of 1/60 inch on lines
// of 1/8 inch from the top. The LaserJet prints the chart upright at 100 dots to the inch from
// text column 9 (0.9 inch into the quarter-inch margin's page), its top row first.
inline PaperDot paper_dot(int type, int chart_x, int chart_y) {
    const int band_left = INCH / 4 + 2 * INCH / 10;
    switch (type) {
        case printout::PRINTER_IBM:
        case printout::PRINTER_EPSON_FX:
            return {band_left + chart_y * INCH / 60, 5 * 8 * INCH / 72 + chart_x * INCH / 72, INCH / 60, INCH / 72};
        case printout::PRINTER_EPSON_LQ:
            return {band_left + chart_y * INCH / 60, chart_x / 8 * INCH / 8 + chart_x % 8 * INCH / 60, INCH / 60,
                    INCH / 60};
        default:
            return {INCH / 4 + 9 * INCH / 10 + chart_x * INCH / 100, (BITMAP_HEIGHT - 1 - chart_y) * INCH / 100,
                    INCH / 100, INCH / 100};
    }
}

inline std::set<PaperDot> expected_dots(int type, const PrinterBitmap& bmp) {
    std::set<PaperDot> dots;
    for (int y = 0; y < BITMAP_HEIGHT; ++y)
        for (int x = 0; x < BITMAP_WIDTH; ++x)
            if (bmp.bytes[(BITMAP_HEIGHT - 1 - y) * BITMAP_ROW_BYTES + x / 8] & (0x80 >> (x % 8)))
                dots.insert(paper_dot(type, x, y));
    return dots;
}

// The dots of the sheets the stream prints: every sheet must be the first (a chart fits on
// one), so `sheets` tells how many there were.
inline std::set<PaperDot> printed_dots(int type, const std::string& stream, std::size_t& sheets) {
    const auto pages = printout::decode_printer_stream(
        type, std::span(reinterpret_cast<const uint8_t*>(stream.data()), stream.size()));
    sheets = pages.size();
    std::set<PaperDot> dots;
    if (pages.empty()) return dots;
    for (const printout::DotImage& image : pages[0].images)
        for (int r = 0; r < image.rows; ++r)
            for (int c = 0; c < image.columns; ++c)
                if (image.dot(c, r))
                    dots.insert({image.x + c * image.dot_width, image.y + r * image.dot_height, image.dot_width,
                                 image.dot_height});
    return dots;
}

// The printed sheets turned back into printer bitmaps: a pixel is set where its dot is on the
// sheet (paper_dot), so that a printed chart can be read as the bitmap it was drawn in.
inline std::vector<PrinterBitmap> printed_bitmaps(int type, const std::string& stream) {
    const auto pages = printout::decode_printer_stream(
        type, std::span(reinterpret_cast<const uint8_t*>(stream.data()), stream.size()));
    std::vector<PrinterBitmap> bitmaps;
    for (const printout::Page& page : pages) {
        std::set<PaperDot> dots;
        for (const printout::DotImage& image : page.images)
            for (int r = 0; r < image.rows; ++r)
                for (int c = 0; c < image.columns; ++c)
                    if (image.dot(c, r))
                        dots.insert({image.x + c * image.dot_width, image.y + r * image.dot_height,
                                     image.dot_width, image.dot_height});
        PrinterBitmap& bmp = bitmaps.emplace_back();
        std::memset(bmp.bytes, 0, sizeof bmp.bytes);
        for (int y = 0; y < BITMAP_HEIGHT; ++y)
            for (int x = 0; x < BITMAP_WIDTH; ++x)
                if (dots.count(paper_dot(type, x, y))) bmp.bytes[bitmap_byte_index(x, y)] |= bitmap_bit(x);
    }
    return bitmaps;
}

// The characters of `count` text cells of a printer bitmap from (row, col), matched against
// the program's font; '?' where no printable character matches.
inline std::string bitmap_cells_text(const PrinterBitmap& bmp, int row, int col, int count) {
    std::string text;
    for (int c = col; c < col + count; ++c) {
        char found = '?';
        for (int ch = 32; ch < 127 && found == '?'; ++ch) {
            const uint8_t* glyph = program_font_glyph(ch);
            bool same = true;
            for (int k = 0; k < BITMAP_CELL_LINES && same; ++k)
                same = bmp.bytes[((row - 1) * BITMAP_CELL_LINES + k) * BITMAP_ROW_BYTES + (c - 1)] == glyph[k];
            if (same) found = char(ch);
        }
        text += found;
    }
    return text;
}

}  // namespace test
