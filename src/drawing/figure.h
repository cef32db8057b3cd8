// The model of a picture: paths, point markers and texts in page coordinates (points, y down),
// each with the class and data attributes that the SVG keeps for scripts, inside named groups.
// A layout builds a Figure; a canvas back end draws it. No drawing library is seen here.
#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace drawing {

struct Color {
    double r = 0, g = 0, b = 0;
};

struct Point {
    double x = 0, y = 0;
};

struct Box {
    double left = 0, top = 0, width = 0, height = 0;
    double right() const { return left + width; }
    double bottom() const { return top + height; }
    bool overlaps(const Box& o) const {
        return left < o.right() && o.left < right() && top < o.bottom() && o.top < bottom();
    }
};

// What SVG keeps of an element for a script: its class and data-NAME="VALUE" attributes.
struct Tags {
    std::string cls;
    std::vector<std::pair<std::string, std::string>> data;
};

struct Stroke {
    Color color;
    double width = 1;
    std::vector<double> dash;  // on, off, ... lengths; empty for a solid line
};

// A polyline, or a polygon when closed; filled when has_fill.
struct Path {
    Path() = default;
    explicit Path(std::vector<Point> vertices, bool close = false) : points(std::move(vertices)), closed(close) {}
    std::vector<Point> points;
    bool closed = false;
    bool has_stroke = true;
    Stroke stroke;
    bool has_fill = false;
    Color fill;
};

enum class MarkerShape { circle, square, diamond, triangle };

// A point marker of `size` points across, centred on `at`; hollow when not filled.
struct Marker {
    Point at;
    MarkerShape shape = MarkerShape::circle;
    double size = 5;
    Color stroke;
    double stroke_width = 1;
    bool filled = true;
    Color fill;
};

enum class Anchor { start, middle, end };

// One line of text; `at` is its baseline at the anchor. Rotated texts turn a quarter
// counter-clockwise about `at` (axis titles).
struct Text {
    Text() = default;
    Text(Point where, std::string shown, double points, Anchor where_anchored = Anchor::start, bool is_bold = false,
         bool is_rotated = false)
        : at(where), text(std::move(shown)), size(points), anchor(where_anchored), bold(is_bold), rotated(is_rotated) {}
    Point at;
    std::string text;  // UTF-8
    double size = 10;
    Anchor anchor = Anchor::start;
    bool bold = false;
    bool rotated = false;
    Color color;
};

struct OpenGroup {};
struct CloseGroup {};

using Shape = std::variant<Path, Marker, Text, OpenGroup, CloseGroup>;

struct Element {
    Shape shape;
    Tags tags;
};

struct Figure {
    double width = 1000, height = 700;
    std::vector<Element> elements;

    void add(Shape shape, Tags tags = {}) { elements.push_back({std::move(shape), std::move(tags)}); }
    void open_group(Tags tags) { add(OpenGroup{}, std::move(tags)); }
    void close_group() { add(CloseGroup{}); }
};

}  // namespace drawing
