// Gathering the defect counts of a Pareto analysis from the attributes files of the data
// directory: the directory search, the question per file, merging each file's defect names
// into the list and adding up the counts of the samples dated within the range.
#pragma once

#include <string>

#include "datafile/spc_format.h"

namespace pc { struct DosFile; }

// Counts afresh the quantities of the list's named slots and adds every attributes file the
// user accepts: the number of entries in use. Reads the files, never writes them.
int collect_pareto_defects(ParetoBlock& block);

// "Use defects from NAME <Y/N>" on row 24 for a file found by the directory search: 1 to use
// it, 0 not to. F1 shows its help, F8 the file's information (as for a p chart); a file
// whose headers cannot be read then is not used.
int ask_use_defects(pc::DosFile* file, const std::string& found_name);

// Merges the defect names of an open attributes file (its header already read and checked)
// into entries 0..n-1 and adds their counts: the new number of entries. A name already listed
// always gets its counts; a new name is left out once the list holds PARETO_MAX_ENTRIES
// (`list_full` is then set).
int merge_file_defects(ParetoBlock& block, pc::DosFile* file, const AttributesHeader& header,
                       int n, bool& list_full);

// Adds the defect counts of the file's samples dated within the block's range: for defect slot
// i (1..defect_count) to the quantity of entry entry_of_slot[i], where it is not -1. The
// samples are taken to be in date order: the first one after the range ends the scan. 0, or
// -1 after "SPC file read error." when a record cannot be read (the counts of the records
// before it stay).
int add_defect_counts(pc::DosFile* file, ParetoBlock& block, int sample_count,
                      const int entry_of_slot[MAX_DEFECTS + 1], int defect_count);
