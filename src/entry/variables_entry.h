// The variables entry grid of the ENTER DATA job: pages of sample columns with their time and
// date stamps, readings in the file's stored form, mean and range, and the keys that append,
// correct, delete, insert, annotate and print samples.
#pragma once

#include "datafile/spc_format.h"

namespace pc { struct DosFile; }

// Column width of the grid for a file: 12 for plain reals, else max(decimals + 1, 9), raised
// until it divides 72.
int variables_column_width(const VariablesHeader& variables);
// Characters of the reading field: decimals + 1 with negatives, decimals without, 9 for a
// file without decimals, but never more than the cells of a column (its width less the
// column line), so that what is typed stays inside the column.
int reading_field_width(const VariablesHeader& variables, bool negatives_allowed);
// The stored reading typed into the grid fits its slot (int16 for decimals 1 to 4).
bool reading_fits(const VariablesHeader& variables, long value);
// The texts of a reading in its stored form and of a sample's mean and range (the group
// statistic on stored values) on the grid. Each is right-aligned in its field (reals with 6
// decimals in 9 characters; coded readings as integers in the reading field, means with 1
// decimal in decimals + 2 characters, + 1 with negatives, ranges as integers in decimals
// characters, both in 9 without decimals), the field cut to the cells of a column; a number
// wider than the cells loses decimals, down to none, so that its digits are seen.
void format_grid_reading(const VariablesHeader& variables, bool negatives_allowed, double reading,
                         char* text, int size);
void format_grid_mean(const VariablesHeader& variables, bool negatives_allowed, double mean,
                      char* text, int size);
void format_grid_range(const VariablesHeader& variables, double range, char* text, int size);

// Runs the grid over the open file until F10 or ESC; every sample committed is in the file,
// with the header's reading count, the moment it is committed. Writes the variables header at
// the end and leaves the file open. 0, or -1 after a failure (reported once).
int enter_variables_data(pc::DosFile* file, const SpcFileHeader& header,
                         VariablesHeader& variables);
