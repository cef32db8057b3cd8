// Our SVG writer: every element as plain SVG with its class and data attributes, texts as
// <text> holding the characters shown (a script can read the labels), DejaVu Sans named as
// the font so that the picture matches the PNG and PDF.
#pragma once

#include <string>

#include "drawing/canvas.h"

namespace drawing {

class SvgCanvas final : public Canvas {
public:
    SvgCanvas(double width, double height);
    void open_group(const Tags& tags) override;
    void close_group() override;
    void path(const Path& path, const Tags& tags) override;
    void marker(const Marker& marker, const Tags& tags) override;
    void text(const Text& text, const Tags& tags) override;
    // The whole document, closed.
    std::string finish();

private:
    std::string out_;
};

// The figure as an SVG document.
std::string svg_document(const Figure& figure);

}  // namespace drawing
