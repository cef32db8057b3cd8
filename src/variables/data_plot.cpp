// The data plot of the variables entry grid: the text screen kept aside, the "DATA - PLOT"
// set-up screen on the first plot of an entry (the chart set-up with its toggles), the chart
// of the groups keyed in so far, and the grid's screen put back as it was.
#include "variables/data_plot.h"

#include <cassert>
#include <cstdio>
#include <cstring>

#include "shell/file_job.h"
#include "entry/variables_setup.h"
#include "pc/machine.h"
#include "pc/video.h"
#include "shell/settings.h"
#include "ui/globals.h"
#include "ui/keybar.h"
#include "ui/messages.h"
#include "ui/screen.h"
#include "variables/chart_screen.h"

PlotSettings g_plot_settings;

namespace {

constexpr std::size_t TEXT_SCREEN_BYTES = 4000;
constexpr int SHOWN_KEYS[10] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 1};  // F1, F10
constexpr int HELP_LINE_PLEASE_WAIT = 3;
constexpr int FIRST_SETUP_FIELD = 7;
constexpr int PLOT_CELLS = 10;  // the histogram cells the chart set-up is validated with

void put_reversed(int row, int col, int cells, const char* text) {
    cursor_ctl(row, col, CUR_SET);
    mark_cells(cells, MARK_REVERSE);
    put_string(text);
}

// The plot's set-up values while they are edited; they become the run's settings on Y.
struct PlotSetup {
    int chart_type, start_group, end_group, cells, recompute, grid;
};

void draw_setup_screen(const SpcFileHeader& file_header, const VariablesHeader& header,
                       const PlotSetup& setup, Window entry_window) {
    draw_data_plot_head(entry_window, file_header, setup.recompute, header.manual_scale, nullptr,
                        setup.grid);
    show_variables_setup(JOB_CHART_DATA, setup.chart_type, 0, setup.start_group,
                         setup.end_group, setup.cells, header);
    set_cursor_shape(CURSOR_LINE);
}

// The set-up screen: CODE_ESC (nothing kept), or the key that was confirmed with Y (CODE_F10:
// keep the settings only; CODE_PGDN: chart them).
int run_setup_screen(const SpcFileHeader& shown_header, VariablesHeader& header, int groups,
                     Window entry_window) {
    // The type mark follows the chart type as on the chart set-up; the common header was
    // saved before the entry began, so only g_individuals carries it on.
    SpcFileHeader file_header = shown_header;
    const VariablesHeader header_before = header;
    const int individuals_before = g_individuals;
    PlotSetup setup{g_plot_settings.plot_chart_type, 1, groups, PLOT_CELLS,
                    g_plot_settings.plot_recompute, g_plot_settings.plot_grid};
    draw_setup_screen(file_header, header, setup, entry_window);
    int field = FIRST_SETUP_FIELD;
    for (;;) {
        if (field >= 1 && field < FIRST_SETUP_FIELD) field = FIRST_SETUP_FIELD;
        if (field >= FIRST_SETUP_FIELD) {
            field = edit_variables_setup(field, JOB_CHART_DATA, DEST_SCREEN, &setup.chart_type, 0,
                                         &setup.start_group, &setup.end_group, &setup.cells,
                                         &setup.grid, &header, &setup.recompute);
            set_individuals_mark(setup.chart_type, header, file_header);
            continue;
        }
        if (field == CODE_ESC) {
            header = header_before;
            g_individuals = individuals_before;
            return CODE_ESC;
        }
        assert(field == CODE_F10 || field == CODE_PGDN);
        const int code = field;
        if (!validate_variables_setup(&field, JOB_CHART_DATA, setup.start_group,
                                      setup.end_group, setup.cells, header))
            continue;
        if (ask(ASK_CORRECT)) {
            g_plot_settings.plot_chart_type = static_cast<int16_t>(setup.chart_type);
            g_plot_settings.plot_start_group = static_cast<int16_t>(setup.start_group);
            g_plot_settings.plot_recompute = static_cast<int16_t>(setup.recompute);
            g_plot_settings.plot_grid = static_cast<int16_t>(setup.grid);
            return code;
        }
        field = FIRST_SETUP_FIELD;
        draw_setup_screen(file_header, header, setup, entry_window);
    }
}

// The text video memory of the grid, kept while the plot is on.
uint16_t text_segment() { return set_video_mode(-1) == 3 ? pc::SEG_COLOUR : pc::SEG_MONO; }

}  // namespace

void draw_data_plot_head(Window entry_window, const SpcFileHeader& file_header, int calc,
                         int manual_scale, const int* average_n, int grid) {
    clear_screen();
    draw_box(entry_window);
    put_reversed(1, 1, 15, "DATA - PLOT");
    char name[16];
    std::snprintf(name, sizeof name, "%.*s.SPC",
                  static_cast<int>(strnlen(g_settings.file_name, 8)), g_settings.file_name);
    put_reversed(1, 33, 12, name);
    draw_key_bar(SHOWN_KEYS);
    put_key_toggle(9, "F2 CALC", calc != 0);
    put_key_toggle(17, "F3 SCRN", true);
    put_key_toggle(25, "F4 SCAL", manual_scale != 0);
    if (average_n) put_key_toggle(33, "F5 AVGn", *average_n != 0);
    put_key_toggle(41, "F6 GRID", grid != 0);
    show_header_fields(file_header, JOB_CHART_DATA);
}

void show_data_plot(pc::DosFile* file, const SpcFileHeader& file_header,
                    VariablesHeader& header, int groups, Window entry_window, int ask_first) {
    auto* saved = static_cast<uint8_t*>(pc::alloc_buffer(TEXT_SCREEN_BYTES));
    if (!saved) {
        show_error(ERR_NO_MEMORY);
        return;
    }
    const uint16_t segment = text_segment();
    pc::mem_copy_out(segment, 0, saved, TEXT_SCREEN_BYTES);
    const int row = cursor_ctl(0, 0, CUR_ROW), col = cursor_ctl(0, 0, CUR_COL);

    int code = CODE_PGDN;
    if (ask_first) code = run_setup_screen(file_header, header, groups, entry_window);
    if (code != CODE_ESC) {
        show_help_line(entry_window, HELP_LINE_PLEASE_WAIT);
        if (code == CODE_PGDN)
            show_variables_chart(file, file_header, header, g_plot_settings.plot_chart_type,
                                 g_plot_settings.plot_start_group, groups, DEST_SCREEN,
                                 g_plot_settings.plot_recompute, g_plot_settings.plot_grid);
    }

    pc::mem_copy_in(segment, 0, saved, TEXT_SCREEN_BYTES);
    pc::free_buffer(saved);
    cursor_ctl(row, col, CUR_SET);
}
