// The one look of every picture: colours, line widths, marker sizes and type sizes. Signals
// differ from ordinary points by shape and size as well as by colour, so that a black and
// white print still shows them; limit lines are dashed, centre lines solid.
#pragma once

#include "drawing/figure.h"

namespace drawing::style {

constexpr Color INK{0.13, 0.13, 0.13};
constexpr Color MUTED{0.38, 0.38, 0.38};
constexpr Color GRID{0.89, 0.89, 0.89};
constexpr Color FRAME{0.55, 0.55, 0.55};
constexpr Color DATA{0.12, 0.30, 0.60};
constexpr Color DATA_LINE{0.45, 0.58, 0.78};
constexpr Color SIGNAL{0.84, 0.10, 0.11};
constexpr Color SIGNAL_EDGE{0.50, 0.0, 0.0};
constexpr Color CENTER{0.10, 0.47, 0.22};
constexpr Color LIMIT{0.80, 0.33, 0.0};
constexpr Color SPEC{0.35, 0.10, 0.55};
constexpr Color BAR{0.70, 0.78, 0.90};
constexpr Color BAR_EDGE{0.30, 0.42, 0.62};
constexpr Color WHITE{1, 1, 1};

constexpr double TITLE_SIZE = 15;
constexpr double SUBTITLE_SIZE = 10;
constexpr double LABEL_SIZE = 9.5;
constexpr double TICK_SIZE = 9;
constexpr double SMALL_SIZE = 8;

constexpr double LINE_WIDTH = 1.2;
constexpr double LIMIT_WIDTH = 1.3;
constexpr double GRID_WIDTH = 0.6;
constexpr double MARKER = 5.5;      // diameter of an ordinary point, points
constexpr double MIN_MARKER = 1.8;  // when samples crowd the axis

}  // namespace drawing::style
