// Walking a figure onto a canvas, and the marker outlines both back ends share.
#include "drawing/canvas.h"

namespace drawing {
namespace {

// Each visitor call hands one element to the canvas.
struct Dispatch {
    Canvas& canvas;
    const Tags& tags;
    void operator()(const Path& p) const { canvas.path(p, tags); }
    void operator()(const Marker& m) const { canvas.marker(m, tags); }
    void operator()(const Text& t) const { canvas.text(t, tags); }
    void operator()(const OpenGroup&) const { canvas.open_group(tags); }
    void operator()(const CloseGroup&) const { canvas.close_group(); }
};

}  // namespace

void draw(const Figure& figure, Canvas& canvas) {
    for (const Element& e : figure.elements) std::visit(Dispatch{canvas, e.tags}, e.shape);
}

std::vector<Point> marker_outline(const Marker& m) {
    const double r = m.size / 2, x = m.at.x, y = m.at.y;
    switch (m.shape) {
        case MarkerShape::square: return {{x - r, y - r}, {x + r, y - r}, {x + r, y + r}, {x - r, y + r}};
        case MarkerShape::diamond: return {{x, y - r * 1.3}, {x + r * 1.3, y}, {x, y + r * 1.3}, {x - r * 1.3, y}};
        case MarkerShape::triangle:
            return {{x, y - r * 1.35}, {x + r * 1.2, y + r * 0.8}, {x - r * 1.2, y + r * 0.8}};
        case MarkerShape::circle: break;
    }
    return {};
}

}  // namespace drawing
