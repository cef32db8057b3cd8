// The Pareto chart and table: the ranking by weighted count with its "All  Other" row, the
// scale and the name labels, the bar chart on the screen and in the printer bitmap, and the
// table of totals and percentages in the F8 window or on the printer.
#include "attributes/pareto_chart.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

#include "values/job_codes.h"
#include "graphics/chart_primitives.h"
#include "graphics/graphics_kernel.h"
#include "graphics/printer_bitmap.h"
#include "graphics/printer_drivers.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "reports/report_heading.h"
#include "shell/settings.h"
#include "ui/globals.h"
#include "ui/help_topics.h"
#include "ui/keybar.h"
#include "ui/keyboard_input.h"
#include "ui/messages.h"
#include "ui/popup.h"
#include "ui/screen.h"

namespace {

constexpr int NAME_CHARS = 10;
constexpr double SHOWN_SHARE = 0.999;  // rows are shown until they cover this share
constexpr int LAST_DEFECT_ROW = 8;     // the ninth row; "All  Other" may follow it
constexpr const char* ALL_OTHER = "All  Other";

int entries_in_use(const ParetoBlock& block) {
    return std::clamp<int>(block.entry_count, 0, PARETO_MAX_ENTRIES);
}

int64_t weighted_count(const ParetoEntry& entry) {
    return int64_t(entry.weight) * int64_t(entry.quantity);
}

void set_name(ParetoBar& row, const char* name, std::size_t most) {
    const std::size_t length = strnlen(name, std::min(most, sizeof row.name - 1));
    std::memset(row.name, 0, sizeof row.name);
    std::memcpy(row.name, name, length);
}

// Each shown row takes 7 characters on both label lines: the first five characters of its
// name on the first, and, for a longer name, a hyphen there and the rest on the second.
void add_labels(ParetoResult& result, const char* name) {
    const std::string text(name);
    const std::size_t length = text.size();
    result.label_line1.append(" ").append(text, 0, 5);
    if (length > 5) {
        result.label_line1.append("-");
        result.label_line2.append(" ").append(text, 5).append(11 - length, ' ');
    } else {
        result.label_line1.append(6 - length, ' ');
        result.label_line2.append(7, ' ');
    }
}

// A bar's height in pixels: the share of the largest bar, already rounded to single precision,
// times the tallest bar in double precision, truncated. A product taken in single precision
// rounds many ratios just below a whole pixel up to it.
int bar_height(int ymax, float ratio) {
    return static_cast<int>(static_cast<double>(ymax) * static_cast<double>(ratio));
}

// Where a chart is drawn and its constants: the first bar's height, the text cell height, the
// rows of the vertical axis, the colours of text, axes and bars, and the text rows of the name
// labels and of the first letter of "PERCENT".
struct ChartTarget {
    int mode;  // the video mode; GFX_HERCULES for the Hercules page, -1 for the printer bitmap
    int ymax, cell_height, rows;
    int text, axes, bars;
    int label_row, percent_row;
};
constexpr ChartTarget PRINTER_TARGET = {-1, 349, 14, 26, 0, 0, 0, 28, 8};
// The screen by display: monochrome with EGA, monochrome with a Hercules card, colour with EGA
// and the EGA screen type, colour with EGA and another type, colour without EGA.
constexpr ChartTarget MONO_EGA_TARGET = {GFX_EGA_MONO, 283, 14, 21, 1, 1, 1, 23, 6};
constexpr ChartTarget HERCULES_TARGET = {GFX_HERCULES, 283, 14, 21, 1, 1, 1, 23, 6};
constexpr ChartTarget EGA_350_TARGET = {GFX_EGA_350, 283, 14, 21, 9, 2, 14, 23, 6};
constexpr ChartTarget EGA_200_TARGET = {GFX_EGA_200, 160, 8, 21, 9, 2, 14, 23, 6};
constexpr ChartTarget CGA_TARGET = {GFX_CGA_640, 160, 8, 21, 1, 1, 1, 23, 6};

// The Pareto chart picks its screen itself (never the CGA 320 x 200 mode): nullptr on a
// monochrome display without EGA or Hercules graphics.
const ChartTarget* screen_target() {
    if (g_bios_mode == 7) return g_ega ? &MONO_EGA_TARGET : g_hercules ? &HERCULES_TARGET : nullptr;
    if (!g_ega) return &CGA_TARGET;
    return g_settings.screen_type == SCREEN_EGA ? &EGA_350_TARGET : &EGA_200_TARGET;
}

// The graphics screen as a chart is drawn on it.
struct ScreenCanvas {
    void text(int row, int col, const char* s, int colour) {
        cursor_ctl(row, col, CUR_SET);
        put_string_colour(s, colour, 0);
    }
    void letter(int row, int col, int ch, int colour) {
        cursor_ctl(row, col, CUR_SET);
        put_chars(1, ch, colour, 0);
    }
    void line(int x1, int y1, int x2, int y2, int colour) { gfx_line(x1, y1, x2, y2, colour); }
    void bar(int x1, int y1, int x2, int y2, int colour, int pattern) {
        fill_bar(x1, y1, x2, y2, colour, pattern);
    }
};

// The printer bitmap as a chart is drawn into it; it has no colours.
struct BitmapCanvas {
    PrinterBitmap* bmp;
    void text(int row, int col, const char* s, int) { bitmap_text(s, row, col, bmp); }
    void letter(int row, int col, int ch, int) { bitmap_char(ch, 1, row, col, bmp); }
    void line(int x1, int y1, int x2, int y2, int) { bitmap_line(x1, y1, x2, y2, bmp); }
    // A bar taller than the bitmap is cut off at its edge.
    void bar(int x1, int y1, int x2, int y2, int, int pattern) {
        fill_bar_bitmap(x1, y1, x2, y2, pattern, bmp);
    }
};

// The chart: title, name labels, "PERCENT", the scale in percent of the weighted total with
// its ticks, the axes and one bar a shown row, in neighbouring fill patterns.
template <class Canvas>
void draw_pareto(Canvas& canvas, const ChartTarget& target, const ParetoResult& result) {
    const int ch = target.cell_height, rows = target.rows;
    const int y0 = 3 * ch + ch / 2;  // the foot of the bars
    canvas.text(1, 1, result.title.c_str(), target.text);
    canvas.text(target.label_row, 1, result.label_line1.c_str(), target.text);
    canvas.text(target.label_row + 1, 1, result.label_line2.c_str(), target.text);
    const char* percent = "PERCENT";
    for (int i = 0; percent[i]; ++i) canvas.letter(target.percent_row + 2 * i, 2, percent[i], target.text);

    unsigned previous = 0;
    for (int r = 0; r <= rows - 1; r += 2) {
        const uint16_t v = static_cast<uint16_t>((result.scale / (rows - 1)) * (rows - 1 - r));
        if (v == previous) continue;
        char label[17];
        format_real(4, 1, v / 100.0, label);
        canvas.text(r + 2, 4, label, target.text);
        previous = v;
        const int t = y0 + static_cast<int>(target.ymax * (static_cast<double>(v) / result.scale));
        canvas.line(56, t, 64, t, target.axes);
    }
    canvas.line(60, y0 - 2, 60, rows * ch + y0 - 2, target.axes);
    canvas.line(60, y0 - 2, 639, y0 - 2, target.axes);
    for (int k = 0; k < result.shown; ++k) {
        const int x1 = 72 + 56 * k, x2 = x1 + 52;
        const int top = y0 + result.rows[k].bar_height - 3;
        if (top > y0) canvas.bar(x1, y0, x2, top, target.bars, k % 5);
    }
}

void show_chart_on_screen(const ParetoBlock& block) {
    const ChartTarget* target = screen_target();
    if (!target) {
        show_error(ERR_NO_GRAPHICS);
        return;
    }
    const ParetoResult result = rank_pareto(block, target->ymax);
    const int text_fg = g_text_fg, text_bg = g_text_bg;
    enter_graphics_mode(target->mode);
    ScreenCanvas canvas;
    draw_pareto(canvas, *target, result);
    static constexpr int SHOWN_KEYS[10] = {1, 0, 0, 0, 0, 0, 0, 1, 0, 1};  // F1, F8, F10
    draw_key_bar(SHOWN_KEYS);
    cursor_ctl(25, 76, CUR_SET);
    put_string("EXIT");
    for (;;) {
        const int key = read_key();
        if (key == KEY_F1)
            show_help(HELP_PARETO_CHART);
        else if (key == KEY_F8)
            show_pareto_table(result);
        else if (key == KEY_ESC || key == KEY_F10)
            break;
        else
            beep();
    }
    leave_graphics_mode(text_fg, text_bg);
}

// The chart on the graphics printer, then the table as text. There is no "Ready Printer"
// question here.
void print_chart(const ParetoBlock& block) {
    auto* bmp = static_cast<PrinterBitmap*>(pc::alloc_buffer(sizeof(PrinterBitmap)));
    if (!bmp) {
        show_error(ERR_NO_MEMORY);
        return;
    }
    const ParetoResult result = rank_pareto(block, PRINTER_TARGET.ymax);
    BitmapCanvas canvas{bmp};
    draw_pareto(canvas, PRINTER_TARGET, result);
    const int printer = g_settings.gfx_printer;
    if (printer == GFX_PRINTER_NONE) {
        show_error(ERR_NO_GFX_PRINTER);
    } else if (print_graphics(printer, bmp) == 0) {
        if (printer != GFX_PRINTER_LASERJET) printer_put_char(12);
        printer_put_string("\n\n\n\n\n");
        write_pareto_table(DEST_PRINTER, result);
        printer_put_char(12);
    }
    pc::free_buffer(bmp);
}

std::string file_name() {
    return std::string(g_settings.file_name, strnlen(g_settings.file_name, 8));
}

std::string title_of(const ParetoBlock& block) {
    char start[9], end[9];
    format_date(block.start_date.month, block.start_date.day, block.start_date.year, start);
    format_date(block.end_date.month, block.end_date.day, block.end_date.year, end);
    char title[100];
    std::snprintf(title, sizeof title, "                   PARETO ANALYSIS FOR %-8s: %s to %s",
                  file_name().c_str(), start, end);
    return title;
}

}  // namespace

int pareto_list_error(const ParetoBlock& block) {
    int64_t total = 0;
    for (int i = 0; i < entries_in_use(block); ++i) {
        const int64_t weighted = weighted_count(block.entries[i]);
        if (weighted < 0 || weighted > std::numeric_limits<int32_t>::max()) return ERR_INVALID_ENTRY;
        total += weighted;
    }
    if (total > std::numeric_limits<int32_t>::max()) return ERR_INVALID_ENTRY;
    return total == 0 ? ERR_NO_DEFECTS : -1;
}

ParetoResult rank_pareto(const ParetoBlock& block, int ymax) {
    assert(pareto_list_error(block) < 0);
    ParetoResult result;
    result.count = entries_in_use(block);
    const int n = result.count;
    for (int i = 0; i < n; ++i) {
        ParetoBar& row = result.rows[i];
        set_name(row, block.entries[i].name, NAME_CHARS);
        row.weighted = static_cast<int32_t>(weighted_count(block.entries[i]));
        result.total += row.weighted;
    }
    // The exchange sort decides the order of equal counts.
    for (int i = 0; i + 1 < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (result.rows[i].weighted < result.rows[j].weighted)
                std::swap(result.rows[i], result.rows[j]);

    const double total = static_cast<float>(result.total);
    float cum = 0.0f;
    int64_t cum_weighted = 0;
    for (int k = 0; k < n; ++k) {
        ParetoBar& row = result.rows[k];
        row.fraction = static_cast<float>(static_cast<float>(row.weighted) / total);
        cum += row.fraction;
        cum_weighted += row.weighted;
        result.shown = k + 1;
        if (cum >= SHOWN_SHARE) break;
        if (k == LAST_DEFECT_ROW) {
            ParetoBar& other = result.rows[k + 1];
            set_name(other, ALL_OTHER, NAME_CHARS);
            other.weighted = static_cast<int32_t>(result.total - cum_weighted);
            other.fraction = static_cast<float>(1.0 - cum);
            result.shown = k + 2;
            break;
        }
    }

    // The scale and the bars are measured against the largest bar drawn: an "All  Other" row
    // larger than the first defect would otherwise run past the top of the scale.
    float largest = 0.0f;
    for (int k = 0; k < result.shown; ++k) largest = std::max(largest, result.rows[k].fraction);
    result.scale = static_cast<uint16_t>(static_cast<double>(largest) * 10000.0);
    result.label_line1 = "Defect  ";
    result.label_line2 = "Name:   ";
    for (int k = 0; k < result.shown; ++k) {
        ParetoBar& row = result.rows[k];
        add_labels(result, row.name);
        row.bar_height = static_cast<int16_t>(bar_height(ymax, row.fraction / largest));
    }
    result.title = title_of(block);
    return result;
}

void write_pareto_table(int output, const ParetoResult& result) {
    const bool printer = output == DEST_PRINTER;
    if (printer) {
        print_report_preamble();
        printer_put_string(("\t\t\tPareto Analysis for " + file_name() + "\n\n").c_str());
    }
    const ColourTriple& colours = g_settings.colours[COL_FILE_INFO];
    // A line of the table: on the printer after two tabs, on the screen at its row.
    auto put_line = [&](int row, const std::string& line) {
        if (printer) {
            printer_put_string(("\t\t" + line).c_str());
            return;
        }
        cursor_ctl(row, 12, CUR_SET);
        put_string_colour(line.substr(0, line.size() - 1).c_str(), colours.text_fg, colours.text_bg);
    };
    // At most the 19 digits of a 64-bit count (a bound the compiler can see as well).
    const int width = std::clamp(pareto_count_width(result), PARETO_COUNT_WIDTH, 19);
    const std::string widen(std::size_t(width - PARETO_COUNT_WIDTH), ' ');
    put_line(2, "  Defect " + widen + "  Total " + widen + "  Cum-Tot Percent Cum-%\n");
    int64_t cum_weighted = 0;
    float cum = 0.0f;
    for (int i = 0; i < result.shown; ++i) {
        const ParetoBar& row = result.rows[i];
        cum_weighted += row.weighted;
        cum += row.fraction;
        char line[96];
        std::snprintf(line, sizeof line, "%-10s  %*ld  %*ld  %5.2f  %5.2f\n", row.name, width,
                      static_cast<long>(row.weighted), width, static_cast<long>(cum_weighted),
                      static_cast<double>(row.fraction) * 100.0, static_cast<double>(cum) * 100.0);
        put_line(i + 3, line);
    }
}

int pareto_count_width(const ParetoResult& result) {
    // No count of the table exceeds the grand total: the counts are never negative.
    int width = 1;
    for (int64_t total = result.total; total >= 10; total /= 10) ++width;
    return std::max(width, PARETO_COUNT_WIDTH);
}

void show_pareto_table(const ParetoResult& result) {
    const ColourTriple& c = g_settings.colours[COL_FILE_INFO];
    // The window grows to the right with the columns, so that every number stands whole
    // inside it and is taken away again with it.
    const int right = 55 + 2 * (pareto_count_width(result) - PARETO_COUNT_WIDTH);
    const Window win{1, 10, static_cast<int16_t>(result.shown + 5), static_cast<int16_t>(right),
                     c.text_fg, c.text_bg, -1, c.frame_fg, c.text_bg, BOX_DOUBLE_H_SINGLE_V};
    WindowHandle handle = open_window(win);
    if (!handle) {
        show_error(ERR_NO_MEMORY);
        return;
    }
    write_pareto_table(DEST_SCREEN, result);
    cursor_ctl(win.bottom, 18, CUR_SET);
    put_string_colour("Press any key to continue.", c.frame_fg, c.text_bg);
    read_key();
    close_window(win, handle);
}

void pareto_chart([[maybe_unused]] pc::DosFile* file, const ParetoBlock& block, int output) {
    assert(output == DEST_SCREEN || output == DEST_PRINTER);
    // Without a positive weighted total there is nothing to rank by.
    if (const int refusal = pareto_list_error(block); refusal >= 0) {
        show_error(refusal);
        return;
    }
    if (output == DEST_PRINTER) {
        print_chart(block);
        pc::printer_end_job();  // its failures are told when the program ends
    } else {
        show_chart_on_screen(block);
    }
}
