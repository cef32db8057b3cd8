// Where the pictures of chart, study and book go: the format an output name asks for, the
// page size option, and the figure rendered and written whole (SVG may go to standard
// output). A failure is returned as the one line the command prints.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "drawing/figure.h"

namespace report {

enum class PictureFormat { svg, png, pdf };

// The format of OUT by its ending (any case); "-" is SVG on standard output.
std::optional<PictureFormat> picture_format(const std::string& out);

struct PageSize {
    double width = 1000, height = 700;
};
// "WxH", whole numbers from 100 to 10000.
std::optional<PageSize> page_size(const std::string& text);

// Renders the pages in the format (SVG and PNG take the first page alone) and writes them to
// `out` through a temporary file renamed into place, or to standard output for "-". Returns
// the empty string, or the reason naming `out`.
std::string write_pictures(std::span<const drawing::Figure> pages, PictureFormat format, const std::string& out);

}  // namespace report
