// A realistic chart screen for the console tests and benchmarks, drawn through the machine
// layer as the program draws one: pixels written to the EGA planes through the graphics
// controller (write mode 2 and the bit mask), labels through the video services.
#pragma once

namespace test_chart {

// Draws an X bar and R chart on the 640 x 350 EGA screen (mode 16 must be set): axes, a data
// line of 1-pixel segments with point markers, solid centre lines, dashed limit lines, axis
// numbers, limit labels, titles, sample numbers and a key bar, in the colours 9, 2, 14 and 4.
void draw_ega_chart();

// One pixel at (x, line) in `colour`, as the program's EGA pixel routine writes it.
void ega_pixel(int x, int line, int colour);

}  // namespace test_chart
