// The shared parts of a plot, drawn in the style of style.h.
#include "drawing/plot.h"

#include <algorithm>
#include <cmath>

#include "drawing/style.h"
#include "drawing/text_metrics.h"

namespace drawing {

// Turns values into frames, grids, labels and titles appended to a Figure in page coordinates.
// Data values pass through the plot's two scales; the y scale gets the bottom edge before the top,
// because page y grows downwards and larger values must land higher. The canvas draws elements in
// the order they were added, so a grid added before the data lies beneath it. Titles are cut to
// fit and long traces are thinned here, before they reach the figure.
Plot make_plot(Box area, Range x, Range y) {
    return {area, Scale{x.lo, x.hi, area.left, area.right()}, Scale{y.lo, y.hi, area.bottom(), area.top}};
}

void add_frame(Figure& figure, const Plot& plot) {
    const Box& b = plot.area;
    Path frame{{{b.left, b.top}, {b.right(), b.top}, {b.right(), b.bottom()}, {b.left, b.bottom()}}, true};
    frame.stroke = {style::FRAME, 0.8, {}};
    figure.add(frame, {"frame", {}});
}

void add_value_grid(Figure& figure, const Plot& plot, const Ticks& ticks) {
    const Box& b = plot.area;
    for (const double v : ticks.values) {
        const double y = plot.y(v);
        // Half a point of slack keeps a tick that rounding puts just outside the edge: with the
        // top at 50, a line at 49.6 is drawn and one at 49.4 is skipped.
        if (y < b.top - 0.5 || y > b.bottom() + 0.5) continue;
        Path line{{{b.left, y}, {b.right(), y}}};
        line.stroke = {style::GRID, style::GRID_WIDTH, {}};
        figure.add(line, {"grid", {}});
        // The text's y is its baseline, so it goes 0.35 of the type size below the line (3.15
        // points at size 9) to centre the digits on it.
        Text label{{b.left - 6, y + style::TICK_SIZE * 0.35}, fixed_text(v, ticks.decimals), style::TICK_SIZE,
                   Anchor::end};
        label.color = style::INK;
        figure.add(label, {"tick", {}});
    }
}

void add_x_grid(Figure& figure, const Plot& plot, const std::vector<double>& xs) {
    const Box& b = plot.area;
    for (const double v : xs) {
        const double x = plot.x(v);
        Path line{{{x, b.top}, {x, b.bottom()}}};
        line.stroke = {style::GRID, style::GRID_WIDTH, {}};
        figure.add(line, {"grid", {}});
        Path mark{{{x, b.bottom()}, {x, b.bottom() + 4}}};
        mark.stroke = {style::FRAME, 0.8, {}};
        figure.add(mark);
    }
}

void add_y_title(Figure& figure, const Plot& plot, const std::string& title, double distance) {
    const Box& b = plot.area;
    // The title is turned upright, so it runs along the area's height, and that is the length it
    // must fit.
    const std::string shown = fitted(title, b.height, style::LABEL_SIZE);
    Text t{{b.left - distance, b.top + b.height / 2}, shown, style::LABEL_SIZE, Anchor::middle, false, true};
    t.color = style::INK;
    figure.add(t, {"axis-title", {}});
}

std::vector<Point> thinned(const std::vector<Point>& points, double resolution) {
    std::vector<Point> out;
    std::size_t i = 0;
    while (i < points.size()) {
        const double column = std::floor(points[i].x / resolution);
        std::size_t end = i, low = i, high = i;
        for (; end < points.size() && std::floor(points[end].x / resolution) == column; ++end) {
            if (points[end].y < points[low].y) low = end;
            if (points[end].y > points[high].y) high = end;
        }
        // The kept vertices in their own order, each once.
        std::size_t kept[4] = {i, std::min(low, high), std::max(low, high), end - 1};
        // The four indices never decrease, so comparing neighbours is enough to drop repeats:
        // heights 3, 1, 5 in one column give 0, 1, 2, 2 and three vertices go out.
        for (std::size_t k = 0; k < 4; ++k)
            if (k == 0 || kept[k] != kept[k - 1]) out.push_back(points[kept[k]]);
        i = end;
    }
    return out;
}

double widest_tick_label(const Ticks& ticks, double size) {
    double widest = 0;
    for (const double v : ticks.values) widest = std::max(widest, text_width(fixed_text(v, ticks.decimals), size));
    return widest;
}

std::string fitted(const std::string& text, double width, double size, bool bold) {
    if (text_width(text, size, bold) <= width) return text;
    std::string cut = text;
    while (!cut.empty()) {
        // One whole UTF-8 character off the end at a time.
        while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80) cut.pop_back();
        // The loop above has removed the continuation bytes, so this takes the lead byte or a
        // plain ASCII character; cutting é drops A9 there and C3 here.
        if (!cut.empty()) cut.pop_back();
        if (text_width(cut + "\u2026", size, bold) <= width) return cut + "\u2026";
    }
    // Reached when even the ellipsis alone is too wide.
    return "";
}

}  // namespace drawing
