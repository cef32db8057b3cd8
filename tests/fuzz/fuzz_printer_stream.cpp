// Fuzz harness of the virtual printer's decoder: a printer byte stream read onto sheets as the
// printer of the settings reads it, as the program's printer device and vardek-render do before
// they draw the PDF; then each sheet's dots laid onto its bitmaps and those fax-coded, as the
// PDF has them.
//
// Input: the first byte chooses the printer (its value modulo 4, plus 1: IBM graphics printer,
// Epson FX, Epson LQ, LaserJet); the rest is the stream.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "fuzz_machine.h"
#include "printout/fax_group4.h"
#include "printout/printer_stream.h"
#include "printout/sheet_bitmaps.h"

namespace {

// What the sheets promise their drawer: every dot image holds the bits of its rows and
// columns, every column starts on the sheet (the last may reach past its right edge), and
// some of its rows are on the sheet (an image that runs past the bottom goes on, above the
// top edge, on the next).
void check(const printout::Page& page) {
    using namespace printout;
    for (const DotImage& image : page.images) {
        const long width = long(image.columns) * image.dot_width;
        const long height = long(image.rows) * image.dot_height;
        const bool sized = image.columns > 0 && image.rows > 0 && image.dot_width > 0 &&
                           image.dot_height > 0 &&
                           image.bits.size() == std::size_t(image.rows) * std::size_t(image.row_bytes());
        const bool on_paper = image.x >= 0 && image.x + width - image.dot_width < PAPER_WIDTH &&
                              image.y < PAPER_HEIGHT && image.y + height > 0;
        if (!sized || !on_paper) {
            std::fprintf(stderr, "fuzz: a dot image of %d x %d dots of %d x %d at (%d, %d), %zu bytes\n",
                         image.columns, image.rows, image.dot_width, image.dot_height, image.x,
                         image.y, image.bits.size());
            std::abort();
        }
    }
}

// What the bitmaps promise: each within the bounds, with the bits of its rows and columns,
// none of its rows or columns wholly off the sheet, all of them no more than the bound beyond
// the images' own bytes; and each can be coded.
void check_bitmaps(const printout::Page& page) {
    using namespace printout;
    std::size_t budget = MAX_SHEET_BITMAP_BYTES;
    for (const DotImage& image : page.images) budget += image.bits.size();
    for (const DotImage& b : sheet_bitmaps(page.images)) {
        const std::size_t bytes = std::size_t(b.rows) * std::size_t(b.row_bytes());
        const bool bounded = b.columns > 0 && b.rows > 0 && b.columns <= MAX_SHEET_BITMAP_SIDE &&
                             b.rows <= MAX_SHEET_BITMAP_SIDE && bytes <= MAX_SHEET_BITMAP_BYTES && b.bits.size() == bytes;
        const bool on_paper = b.x + b.dot_width > 0 && b.y + b.dot_height > 0 &&
                              b.x + long(b.columns - 1) * b.dot_width < PAPER_WIDTH &&
                              b.y + long(b.rows - 1) * b.dot_height < PAPER_HEIGHT;
        if (!bounded || !on_paper) {
            std::fprintf(stderr, "fuzz: a sheet bitmap of %d x %d cells of %d x %d at (%d, %d), %zu bytes\n", b.columns,
                         b.rows, b.dot_width, b.dot_height, b.x, b.y, b.bits.size());
            std::abort();
        }
        if (budget < bytes || encode_group4(b.bits, b.columns, b.rows, std::size_t(b.row_bytes())).empty()) std::abort();
        budget -= bytes;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int printer = data[0] % 4 + 1;
    for (const printout::Page& page : printout::decode_printer_stream(printer, std::span(data + 1, size - 1))) {
        check(page);
        check_bitmaps(page);
    }
    return 0;
}
