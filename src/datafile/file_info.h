// The file information windows: a pop-up beside the cursor with the file's name, its six
// header fields and, for variables, the specification with the centre lines and limits the
// last chart stored; for attributes the sample count and the averages of the chart type.
#pragma once

#include "datafile/spc_format.h"

// Shows the variables window until F10 or ESC, then restores the screen and the cursor.
void show_variables_info(const SpcFileHeader& header, const VariablesHeader& variables);
// The same for attributes; chart_type is 4 p, 5 np, 6 c or 7 u. `file_name` is the name
// (without its extension) of the file shown; nullptr for the current data file.
void show_attributes_info(const SpcFileHeader& header, const AttributesHeader& attributes,
                          int chart_type, const char* file_name = nullptr);
// The part both windows share, in the window whose left column is `col` and whose bottom
// frame row is `bottom_row`: the title, the file name (the current data file's for nullptr),
// the header fields, "ESC to exit".
void show_file_header(const SpcFileHeader& header, int col, int bottom_row,
                      const char* file_name = nullptr);

// The width and decimals the variables window writes its real numbers with.
void info_number_format(const VariablesHeader& variables, int* width, int* precision);
