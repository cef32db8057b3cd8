// The set-up screens of the variables jobs (specification, chart, process study, print), their
// navigation, function keys and validation, and the manual scale and histogram limits windows.
#pragma once

#include "datafile/spc_format.h"

void show_variables_setup(int job, int chart_type, int file_is_new, int start_group,
                          int end_group, int cells, const VariablesHeader& header);
// Edits from `field` (7 = the screen's first field): the next field of the data file job
// (1 or 6 for the header fields) or a key code (-27, -68, -81).
int edit_variables_setup(int field, int job, int output, int* chart_type, int file_is_new,
                         int* start_group, int* end_group, int* cells, int* grid,
                         VariablesHeader* header, int* calc_means);
// 1 valid; 0 invalid: the message is shown and `field` names the field to correct.
int validate_variables_setup(int* field, int job, int start_group, int end_group, int cells,
                             const VariablesHeader& header);
