// The attribute set-up form of the data file screen: chart type, groups or interval, the
// chart's standard average, defect names and averages, the manual scale window, validation.
#pragma once

#include "datafile/spc_format.h"
#include "ui/globals.h"

constexpr int CHART_P = 4, CHART_NP = 5, CHART_C = 6, CHART_U = 7;
constexpr int SETUP_FIELD_CHART_TYPE = 7, SETUP_FIELD_FIRST = 11, SETUP_FIELD_LAST = 12,
              SETUP_FIELD_AVERAGE = 13, SETUP_FIELD_DEFECTS = 14;

// What one visit to the form works on besides the header.
struct AttributeSetup {
    int activity;         // JOB_ENTER_DATA (and JOB_IMPORT_ASCII), JOB_CHART_DATA, JOB_PRINT_DATA
    int output;           // DEST_SCREEN or DEST_PRINTER
    int chart_type;       // CHART_P .. CHART_U
    int first, last;      // groups the averages are computed from
    int selected_defect;  // the defect slot c and u charts show; 0 all defects
    // The F2 CALC, F5 AVGn and F6 GRID toggles the form switches: the program's own, or those
    // of another screen that keeps a set of its own (the data plot of the entry grid).
    int* calc_averages = &g_calc_means;
    int* use_average_n = &g_avg_n;
    int* show_grid = &g_grid;
};

void draw_attribute_setup(int activity, int chart_type, int first, int last,
                          const AttributesHeader& header);
// Runs the handler of the group `field` belongs to (7 and up): the next field or a key code
// (-27, -68, -81).
int edit_attribute_setup(int field, AttributeSetup& setup, AttributesHeader& header);
// 1 acceptable; 0: the message is shown and `field` names the offending field.
int validate_attribute_setup(int* field, int activity, int first, int last,
                             const AttributesHeader& header);
