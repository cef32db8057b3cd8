// A plot area: a box on the page with its value scales, and the parts every plot shares,
// its frame, grid lines with tick labels and the axis titles, in the one style. The pictures
// of the report build on it.
#pragma once

#include <string>

#include "drawing/figure.h"
#include "drawing/ticks.h"

namespace drawing {

struct Plot {
    Box area;
    Scale x, y;
    Point at(double vx, double vy) const { return {x(vx), y(vy)}; }
};
Plot make_plot(Box area, Range x, Range y);

// The outline of the plot area.
void add_frame(Figure& figure, const Plot& plot);
// Horizontal grid lines at the ticks, with their labels (ticks.decimals places) left of the
// area, right-aligned.
void add_value_grid(Figure& figure, const Plot& plot, const Ticks& ticks);
// Vertical grid lines at the x values, tick marks under the area; labels are the caller's.
void add_x_grid(Figure& figure, const Plot& plot, const std::vector<double>& xs);
// A title turned upright, centred on the area's left side, `distance` left of it.
void add_y_title(Figure& figure, const Plot& plot, const std::string& title, double distance);

// The polyline as it shows at `resolution` points across: where several vertices fall in one
// column, only the first, lowest, highest and last are kept, which draws the same picture
// (a trace of thousands of samples stays a quick stroke). Vertices in ascending x.
std::vector<Point> thinned(const std::vector<Point>& points, double resolution);

// The widest of the tick labels in points.
double widest_tick_label(const Ticks& ticks, double size);

// The text shortened with "…" to fit `width` at `size`.
std::string fitted(const std::string& text, double width, double size, bool bold = false);

}  // namespace drawing
