// The Pareto analysis job: its file (a data file of its own kind holding the date range and
// the defect list), the set-up form with the dates, the data source and the defect table,
// validation, confirmation and saving, then the chart.
#pragma once

#include "datafile/spc_format.h"

constexpr int SOURCE_KEYBOARD = 0, SOURCE_FILES = 1;

// Runs the whole job for DEST_SCREEN or DEST_PRINTER and returns 1 (the menu is redrawn).
int run_pareto(int output);

// Removes the entries whose quantity is 0, keeping the order of the others: a vacated slot
// keeps the name and weight it held, with quantity 0.
void compact_pareto_list(ParetoBlock& block);

// 1 when the set-up may be saved; 0 after the message, with `field` set to the form field the
// cursor goes to (1 the start date, 5 the defect table).
int validate_pareto(const ParetoBlock& block, int* field);
