// The data plot of the attributes entry grid: the text screen kept aside, the "DATA - PLOT"
// form on the first plot of an entry visit (the chart set-up with the plot's own toggles), the
// chart of the samples keyed in so far, and the grid's screen put back as it was.
#include "attributes/attribute_plot.h"

#include "attributes/attribute_chart.h"
#include "attributes/attribute_setup.h"
#include "values/job_codes.h"
#include "entry/entry_grid.h"
#include "ui/messages.h"
#include "ui/screen.h"
#include "variables/data_plot.h"

AttributePlotSettings g_attribute_plot = {CHART_P, 1, 0, 0, 0, 0, 0};

namespace {

constexpr int HELP_LINE_PLEASE_WAIT = 3;
constexpr int FIRST_FORM_FIELD = SETUP_FIELD_CHART_TYPE;

// The form's values while they are edited; they become the run's settings on Y.
struct PlotForm {
    AttributeSetup setup;
    int calc_averages, use_average_n, show_grid;
};

void draw_form(const SpcFileHeader& file_header, const AttributesHeader& header,
               const PlotForm& form, Window entry_window) {
    draw_data_plot_head(entry_window, file_header, form.calc_averages, header.manual_scale,
                        &form.use_average_n, form.show_grid);
    const AttributeSetup& setup = form.setup;
    draw_attribute_setup(JOB_CHART_DATA, setup.chart_type, setup.first, setup.last, header);
    set_cursor_shape(CURSOR_LINE);
}

// The form: CODE_ESC (nothing kept), or the key that was confirmed with Y (CODE_F10: keep the
// settings only; CODE_PGDN: chart them).
int run_form(const SpcFileHeader& file_header, AttributesHeader& header, Window entry_window) {
    const AttributesHeader header_before = header;
    const AttributePlotSettings& run = g_attribute_plot;
    PlotForm form{};
    form.setup = AttributeSetup{JOB_CHART_DATA, DEST_SCREEN, run.chart_type, 1,
                                header.group_count, 0};
    form.calc_averages = run.calc_averages;
    form.use_average_n = run.use_average_n;
    form.show_grid = run.show_grid;
    form.setup.calc_averages = &form.calc_averages;
    form.setup.use_average_n = &form.use_average_n;
    form.setup.show_grid = &form.show_grid;
    draw_form(file_header, header, form, entry_window);
    int field = FIRST_FORM_FIELD;
    for (;;) {
        // The header fields are not edited here: a move onto them goes to the chart type.
        if (field >= 1 && field < FIRST_FORM_FIELD) field = FIRST_FORM_FIELD;
        if (field >= FIRST_FORM_FIELD) {
            field = edit_attribute_setup(field, form.setup, header);
            continue;
        }
        if (field == CODE_ESC) {
            header = header_before;
            return CODE_ESC;
        }
        const int code = field;
        if (!validate_attribute_setup(&field, JOB_CHART_DATA, form.setup.first, form.setup.last,
                                      header))
            continue;
        if (ask(ASK_CORRECT)) {
            g_attribute_plot = AttributePlotSettings{
                form.setup.chart_type,     form.setup.first,    form.setup.last,
                form.setup.selected_defect, form.calc_averages, form.use_average_n,
                form.show_grid};
            return code;
        }
        // N: the form again from its first field, FIRST and the defect as at the start; LAST
        // stays as it was typed.
        form.setup.first = 1;
        form.setup.selected_defect = 0;
        field = FIRST_FORM_FIELD;
        draw_form(file_header, header, form, entry_window);
    }
}

}  // namespace

void attribute_data_plot(pc::DosFile* file, const SpcFileHeader& file_header,
                         AttributesHeader& header, Window entry_window, int show_form) {
    GridCopy screen;
    if (!save_grid_copy(&screen)) return;
    const int row = cursor_ctl(0, 0, CUR_ROW), col = cursor_ctl(0, 0, CUR_COL);

    int code = CODE_PGDN;
    if (show_form)
        code = run_form(file_header, header, entry_window);
    else
        g_attribute_plot.last = header.group_count;
    if (code == CODE_PGDN) {
        const AttributePlotSettings& plot = g_attribute_plot;
        show_help_line(entry_window, HELP_LINE_PLEASE_WAIT);
        run_attribute_chart(file, file_header, header, plot.chart_type, plot.first, plot.last,
                            DEST_SCREEN, plot.calc_averages, plot.use_average_n,
                            plot.selected_defect, plot.show_grid);
    }

    restore_grid_copy(screen);
    drop_grid_copy(&screen);
    cursor_ctl(row, col, CUR_SET);
}
