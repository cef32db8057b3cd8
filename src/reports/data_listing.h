// The printed data listings of PRINT DATA: the samples of a variables or attributes file, five
// side by side per block, from the first to the last group of the set-up, under the report
// heading, with page numbers and the 66-line page rule.
#pragma once

#include "datafile/spc_format.h"

namespace pc { struct DosFile; }

// Both print from the "Ready Printer" question to the closing form feed and return when done
// or at the first read failure (reported, and no form feed then). The file is only read.
void list_variables_data(pc::DosFile* file, const SpcFileHeader& header,
                         const VariablesHeader& variables, int first, int last);
void list_attributes_data(pc::DosFile* file, const SpcFileHeader& header,
                          const AttributesHeader& attributes, int first, int last);
