// The virtual printer's paper: the byte stream sent to one of the four graphics printers, read
// as that printer reads it, into pages of text and dot images placed where the paper has them.
// Pure functions over bytes that accept any input; drawing the pages is printout_pdf's.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace printout {

// The printers, numbered as the settings number the graphics printer.
constexpr int PRINTER_IBM = 1, PRINTER_EPSON_FX = 2, PRINTER_EPSON_LQ = 3, PRINTER_LASERJET = 4;

// Positions on the paper in units of 1/10800 inch, a unit in which every dot pitch, line
// spacing and cursor step of the printers is a whole number.
constexpr int UNITS_PER_INCH = 10800;

// US Letter, 8.5 x 11 inches; the text grid of 80 columns at 10 to the inch and 66 lines at 6
// to the inch, column 1 a quarter inch from the left edge and line 1 at the top of the sheet.
constexpr int PAPER_WIDTH = UNITS_PER_INCH * 17 / 2, PAPER_HEIGHT = UNITS_PER_INCH * 11;
constexpr int COLUMN_WIDTH = UNITS_PER_INCH / 10, LINE_HEIGHT = UNITS_PER_INCH / 6;
constexpr int PAGE_COLUMNS = 80, PAGE_LINES = 66;
constexpr int TEXT_LEFT = UNITS_PER_INCH / 4;
constexpr int TEXT_RIGHT = TEXT_LEFT + PAGE_COLUMNS * COLUMN_WIDTH;

// Characters printed one after another on a line: character i (a code page 437 code) fills
// the cell whose left edge is x + i x COLUMN_WIDTH and whose top edge is y.
struct TextRun {
    int x = 0, y = 0;
    std::string text;
};

// Dots of one bit-image command, or of several that continue one another: `rows` rows of
// `columns` dots, the top-left dot's corner at (x, y), each dot dot_width x dot_height.
struct DotImage {
    int x = 0, y = 0;
    int dot_width = 0, dot_height = 0;
    int columns = 0, rows = 0;
    std::vector<uint8_t> bits;  // row after row of row_bytes(), bit 7 the leftmost dot

    int row_bytes() const { return (columns + 7) / 8; }
    bool dot(int column, int row) const {
        return (bits[std::size_t(row * row_bytes() + column / 8)] >> (7 - column % 8)) & 1;
    }
};

// One sheet; positions are from its top-left corner.
struct Page {
    std::vector<TextRun> text;
    std::vector<DotImage> images;

    bool empty() const { return text.empty() && images.empty(); }
};

// The sheets the printer of `printer_type` (1-4; any other number reads as the IBM graphics
// printer) puts out for `bytes`: every sheet a form feed ejects, and the last one when
// something is printed on it. Commands the printer does not know are skipped, a command cut
// off by the end of the stream does what its bytes allow, dots off the paper are dropped.
std::vector<Page> decode_printer_stream(int printer_type, std::span<const uint8_t> bytes);

// Puts up to `size` bytes of the stream at `buffer`: how many, 0 at its end.
using StreamReader = std::function<std::size_t(uint8_t* buffer, std::size_t size)>;
// Takes a sheet the printer has put out, which is then the taker's.
using SheetTaker = std::function<void(Page& sheet)>;

// The same sheets, of the stream `read` gives a piece at a time, each handed to `take` as soon
// as nothing more can be printed on it, in order; the decoder keeps only the sheets still
// being printed on and the bytes of the command it is reading.
void decode_printer_stream(int printer_type, const StreamReader& read, const SheetTaker& take);

// "1".."4" or the printer's short name (ibm, epson-fx, epson-lq, laserjet), any case: the
// printer type; 0 for anything else.
int printer_type_from_name(std::string_view name);

}  // namespace printout
