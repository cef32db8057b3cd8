// The data file job every data-file menu item runs through: file name, open or create, kind
// check, header fields and the job's set-up screen, confirmation, saving, the job itself.
#pragma once

#include "datafile/data_file_names.h"
#include "datafile/spc_format.h"
#include "values/job_codes.h"

// 1, or for JOB_IMPORT_ASCII the key code that ended the set-up (-27, -68 or -81).
int run_file_job(int kind, int job, int output);

// The six header fields on rows 3, 5 and 7 (labels from the settings, values reversed for
// ENTER DATA and the import).
void show_header_fields(const SpcFileHeader& header, int job);
// Edits header fields from `field` (1-6) on: the next field (7 = the set-up screen's first) or
// a key code.
int edit_header_fields(int field, int job, SpcFileHeader& header);

// A variables file is kept as one for individuals (type mark -1, g_individuals set) when its
// samples hold one reading and the chart is not the Xbar and range chart; else type mark 1.
void set_individuals_mark(int chart_type, const VariablesHeader& header, SpcFileHeader& file_header);

