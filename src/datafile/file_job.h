// The data file job every data-file menu item runs through: file name, open or create, kind
// check, header fields and the job's set-up screen, confirmation, saving, the job itself.
#pragma once

#include <string>

#include "datafile/spc_format.h"

constexpr int JOB_ENTER_DATA = 1, JOB_CHART_DATA = 2, JOB_PROCESS_STUDY = 3, JOB_PRINT_DATA = 4,
              JOB_IMPORT_ASCII = 12;
constexpr int DEST_SCREEN = 1, DEST_PRINTER = 2;

// Key codes a screen hands back instead of a field number.
constexpr int CODE_ESC = -27, CODE_F10 = -68, CODE_PGDN = -81;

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

// The data file name of NAME: <data path>\NAME.<extension>.
std::string data_file_name(const char* name, const char* extension);
// The same for the settings' current file name (NAME.spc, its note file NAME.not, ...).
std::string current_data_file(const char* extension);
