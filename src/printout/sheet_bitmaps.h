// A sheet's dot images laid onto as few one-bit bitmaps as their dots allow, so that the PDF
// draws a printed chart as one picture instead of one for each band of a dot-matrix printer.
// Pure: the bitmaps cover exactly the paper the images' dots cover.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "printout/printer_stream.h"

namespace printout {

// Images share bitmaps only while a sheet's bitmaps take no more than this together: a US
// Letter sheet at the finest dots of the printers (360 x 180 to the inch for the LQ, 300 for
// the LaserJet) is about one megabyte. An image that can share none has one of its own, of
// its own size.
constexpr std::size_t MAX_SHEET_BITMAP_BYTES = std::size_t(2) << 20;
// Nor more cells across or down than a cairo image has pixels.
constexpr int MAX_SHEET_BITMAP_SIDE = 32767;

// The images as bitmaps: images of one dot size whose dots lie on a common grid share a
// bitmap of that grid's cells (a dot of the image then a block of cells, dots that overlap on
// the paper one black area), as long as the bitmaps stay within those bounds; dots wholly
// off the paper are left out, and an image with none on it gives nothing.
std::vector<DotImage> sheet_bitmaps(std::span<const DotImage> images);

}  // namespace printout
