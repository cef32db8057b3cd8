// How wide a text is set in DejaVu Sans at a size, so that layouts can keep labels apart
// before anything is drawn. Measured through cairo's font machinery, the same that draws the
// PNG and PDF.
#pragma once

#include <string_view>

namespace drawing {

constexpr const char* FONT_FAMILY = "DejaVu Sans";

// The advance width of the text in points.
double text_width(std::string_view text, double size, bool bold = false);

}  // namespace drawing
