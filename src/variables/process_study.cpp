// The process study screen and printout: the readings are gathered before any graphics mode is
// entered, so that a read failure or a range without readings is reported on the set-up
// screen; then the histogram is drawn, with its key loop on the screen, or printed.
#include "variables/process_study.h"

#include <cassert>
#include <cstring>

#include "datafile/file_info.h"
#include "values/job_codes.h"
#include "graphics/graphics_kernel.h"
#include "graphics/printer_bitmap.h"
#include "graphics/printer_drivers.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "reports/report_heading.h"
#include "shell/settings.h"
#include "ui/globals.h"
#include "ui/help_topics.h"
#include "ui/keyboard_input.h"
#include "ui/messages.h"
#include "ui/popup.h"
#include "ui/screen.h"
#include "variables/histogram_chart.h"

namespace {

constexpr int HELP_LINE_PLEASE_WAIT = 3;
constexpr int FORM_FEED = 12;
constexpr int TEXT_PAGE_INDENT = 10;   // columns before a text page's lines on the screen
constexpr int STUDY_WINDOW_CHARS = 25;
constexpr int TABLE_WINDOW_CHARS = 49;
constexpr char PRESS_ESC[] = " Press ESC to Exit ";

void put_at(int row, int col, const char* text, int colour) {
    cursor_ctl(row, col, CUR_SET);
    put_string_colour(text, colour, 0);
}

// A window of the histogram screen: text in the bars' colour, its frame in the frames'.
Window study_window(int top, int left, int bottom, int right, const int palette[]) {
    return Window{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom),
                  static_cast<int16_t>(right), static_cast<int16_t>(palette[HIST_BARS]), 0, -1,
                  static_cast<int16_t>(palette[HIST_FRAMES]), 0, BOX_DOUBLE};
}

// Opens the window, lets `draw` fill it, waits for F10 or ESC (other keys ring the bell) and
// closes it again.
template <typename Draw>
void run_window(Window win, Draw draw) {
    WindowHandle handle = open_window(win);
    if (!handle) {
        show_error(ERR_NO_MEMORY);
        return;
    }
    draw();
    for (int key = read_key(); key != KEY_F10 && key != KEY_ESC; key = read_key()) beep();
    close_window(win, handle);
}

// The study as the screen and the printer share it: what the histogram shows and where.
struct StudyView {
    const SpcFileHeader* file_header;
    const VariablesHeader* header;
    int sigma_source;
    ProcessStudy study;
};

void place_picture(int output, HistogramScale& scale, HistogramGeometry* geometry) {
    const bool known = histogram_geometry(output, geometry);
    assert(known);
    (void)known;
    scale.left = geometry->left;
    scale.right = geometry->right;
    scale.bottom = geometry->bottom;
    scale.top = geometry->top;
    scale.char_height = geometry->char_height;
    scale.page_top = geometry->page_top;
}

// The two text pages every study ends with: the histogram data table, then the statistics.
// 0, or -1 when the printer failed.
int print_study_pages(int output, const StudyView& view) {
    TextPage page;
    fill_histogram_table(view.study.histogram, *view.header, page);
    if (print_text_page(output, histogram_table_lines(view.study.histogram), page) != 0) return -1;
    clear_text_page(page);
    fill_study_page(study_capability(view.study, *view.header), *view.header, view.sigma_source, page);
    return print_text_page(output, STUDY_PAGE_LINES, page);
}

// The lines the printed text after the picture takes: the report heading, then the histogram
// data table and the statistics page, each with the empty line print_text_page ends it with.
int printed_text_lines(const Histogram& histogram) {
    return REPORT_HEADING_LINES + histogram_table_lines(histogram) + 1 + STUDY_PAGE_LINES + 1;
}

// The dot-matrix printers' picture fills their sheet, which a form feed ends as after every
// printed chart. The LaserJet's leaves the lower part of its sheet: the text follows there
// when it fits whole, else it starts a new sheet rather than breaking a page in two.
bool new_sheet_after_picture(int printer_type, int text_lines) {
    return printer_type != GFX_PRINTER_LASERJET ||
           laserjet_picture_lines() + text_lines > REPORT_PAGE_LINES;
}

// The key loop of the histogram screen, until F10 or ESC.
void run_histogram_keys(StudyView& view, int mode, const int palette[]) {
    for (;;) {
        switch (read_key()) {
            case KEY_F10:
            case KEY_ESC:
                return;
            case KEY_F1:
                show_help(HELP_PROCESS_STUDY);
                break;
            case KEY_F2:
                show_histogram_window(view.study.histogram, *view.header, palette);
                break;
            case KEY_F3:
                show_study_window(view.study, *view.header, view.sigma_source, palette);
                break;
            case KEY_F7:
                draw_normal_curve(view.study.scale, view.study.histogram, nullptr, palette[HIST_CURVE], mode);
                break;
            case KEY_F8:
                show_variables_info(*view.file_header, *view.header);
                break;
            default:
                beep();
        }
    }
}

int show_on_screen(StudyView& view) {
    TextColours saved{};
    const int mode = enter_chart_screen(saved);
    if (mode < 0) return -1;
    HistogramGeometry geometry{};
    place_picture(mode, view.study.scale, &geometry);
    g_cols = geometry.cols;
    draw_histogram(mode, view.study.histogram, view.study.scale, geometry.palette,
                   *view.file_header, nullptr);
    if (mode == GFX_CGA_320) {
        // No keys on this screen: any key leaves the picture for the two text pages.
        g_cols = 80;
        g_text_fg = saved.fg;
        g_text_bg = saved.bg;
        read_key();
        leave_graphics_mode(saved.fg, saved.bg);
        print_study_pages(DEST_SCREEN, view);
    } else {
        run_histogram_keys(view, mode, geometry.palette);
        leave_graphics_mode(saved.fg, saved.bg);
    }
    g_cols = 80;
    set_cursor_shape(CURSOR_HALF);
    return 0;
}

bool has_graphics_printer() {
    return g_settings.gfx_printer >= GFX_PRINTER_IBM && g_settings.gfx_printer <= GFX_PRINTER_LASERJET;
}

// The picture into the bitmap and out through the graphics printer, then the two text pages
// under the report heading.
int print_study(StudyView& view) {
    auto* bitmap = static_cast<PrinterBitmap*>(pc::alloc_buffer(sizeof(PrinterBitmap)));
    if (!bitmap) {
        show_error(ERR_NO_MEMORY);
        return -1;
    }
    std::memset(bitmap->bytes, 0, sizeof bitmap->bytes);
    HistogramGeometry geometry{};
    place_picture(OUTPUT_PRINTER, view.study.scale, &geometry);
    draw_histogram(OUTPUT_PRINTER, view.study.histogram, view.study.scale, geometry.palette,
                   *view.file_header, bitmap);

    beep();
    ask(ASK_PRINTER_READY);
    const ColourTriple& colours = g_settings.colours[COL_DATA_ENTRY];
    show_help_line(Window{2, 1, 22, 80, colours.text_fg, colours.text_bg, 0, colours.frame_fg,
                          colours.text_bg, BOX_SINGLE_H_DOUBLE_V},
                   HELP_LINE_PLEASE_WAIT);
    const int printed = print_graphics(g_settings.gfx_printer, bitmap);
    pc::free_buffer(bitmap);
    if (printed != 0) return -1;  // reported by the driver
    if (new_sheet_after_picture(g_settings.gfx_printer, printed_text_lines(view.study.histogram)) &&
        printer_put_char(FORM_FEED) == -1) {
        show_error(ERR_DOS_IO);
        return -1;
    }
    print_report_heading(1, *view.file_header);
    if (print_study_pages(DEST_PRINTER, view) != 0 || end_report() == -1) {
        show_error(ERR_DOS_IO);
        return -1;
    }
    return 0;
}

}  // namespace

int show_process_study(pc::DosFile* file, const SpcFileHeader& file_header,
                       const VariablesHeader& header, int sigma_source, int cells,
                       int start_group, int end_group, int output) {
    assert(cells >= MIN_CELLS && cells <= MAX_CELLS);
    if (output == DEST_PRINTER && !has_graphics_printer()) {
        show_error(ERR_NO_GFX_PRINTER);
        return -1;
    }
    set_cursor_shape(CURSOR_HIDDEN);
    StudyView view{&file_header, &header, sigma_source, {}};
    if (build_histogram(file, header, sigma_source, cells, start_group, end_group,
                        g_histogram_limits, view.study) != 0)
        return -1;
    if (check_study_readings(view.study.histogram.n) != 0) return -1;
    return output == DEST_PRINTER ? print_study(view) : show_on_screen(view);
}

void show_histogram_window(const Histogram& histogram, const VariablesHeader& header,
                           const int palette[CHART_PALETTE_SIZE]) {
    const int cells = histogram.cells;
    const Window win = study_window(1, 10, cells + 4, 64, palette);
    run_window(win, [&] {
        TextPage page;
        fill_histogram_table(histogram, header, page);
        put_at(cells + 4, 25, PRESS_ESC, palette[HIST_BARS]);
        for (int line = 1; line <= cells + 2; ++line)
            put_at(line + 1, 12, text_line(page, line).substr(0, TABLE_WINDOW_CHARS).c_str(),
                   palette[HIST_BARS]);
    });
}

void show_study_window(const ProcessStudy& study, const VariablesHeader& header,
                       int sigma_source, const int palette[CHART_PALETTE_SIZE]) {
    const Window win = study_window(2, 45, 16, 75, palette);
    run_window(win, [&] {
        TextPage page;
        clear_text_page(page);
        fill_study_page(study_capability(study, header), header, sigma_source, page);
        put_at(16, 50, PRESS_ESC, palette[HIST_BARS]);
        for (int line = 0; line < STUDY_PAGE_LINES; ++line)
            put_at(line + 4, 47, text_line(page, line).substr(0, STUDY_WINDOW_CHARS).c_str(),
                   palette[HIST_BARS]);
    });
}

int print_text_page(int output, int lines, const TextPage& page) {
    assert(lines >= 0 && lines <= TEXT_PAGE_LINES);
    if (output == DEST_PRINTER) {
        for (int line = 0; line < lines; ++line)
            if (printer_put_string(("\t\t" + text_line(page, line) + "\n").c_str()) != 0) return -1;
        return printer_put_string("\n");
    }
    clear_screen();
    put_string("\n");
    const std::string indent(TEXT_PAGE_INDENT, ' ');
    for (int line = 0; line < lines; ++line) put_string((indent + text_line(page, line) + "\n").c_str());
    ask(ASK_PRESS_KEY);
    return 0;
}
