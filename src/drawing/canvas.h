// The small canvas every picture is drawn through, and the walk that draws a Figure on one.
// Two back ends implement it: the SVG writer (svg_canvas.h) and cairo (cairo_canvas.h), so
// that the SVG a script reads and the PNG or PDF a person sees come from the same model.
#pragma once

#include "drawing/figure.h"

namespace drawing {

class Canvas {
public:
    virtual ~Canvas() = default;
    virtual void open_group(const Tags& tags) = 0;
    virtual void close_group() = 0;
    virtual void path(const Path& path, const Tags& tags) = 0;
    virtual void marker(const Marker& marker, const Tags& tags) = 0;
    virtual void text(const Text& text, const Tags& tags) = 0;
};

// Draws every element of the figure in order.
void draw(const Figure& figure, Canvas& canvas);

// The outline of a marker's shape as a closed polygon (all shapes but the circle).
std::vector<Point> marker_outline(const Marker& marker);

}  // namespace drawing
