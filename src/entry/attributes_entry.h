// The attributes entry grid of the ENTER DATA job: pages of six sample columns with their time
// and date stamps, the sample size (constant or typed), the defectives or defects, a count for
// each defect name, and the keys that append, correct, delete, insert and annotate samples.
#pragma once

#include "datafile/spc_format.h"

namespace pc { struct DosFile; }

// Whether the sample size starts constant ("CNST") for a chart type: np and c charts need one
// size for every sample, p and u charts take a size for each.
int constant_size_default(int chart_type);

// What the size row of a column does with the cursor: gives the default size without input
// (constant: a new sample other than sample 1, reached from above, while the size is constant:
// np and c charts, or "CNST"), asks for it (typed: p and u charts, and sample 1), or lets the
// cursor pass over it. An existing sample keeps its own size unless one is typed.
enum class SizeStep { constant, typed, passed };
SizeStep attribute_size_step(int chart_type, int constant_size, bool first_sample,
                             bool new_sample, bool from_above);

// Runs the grid over the open file until F10 or ESC. Every sample committed is in the file,
// with the header's group count and default size, the moment it is committed. The header stays
// in `attributes` for the caller, which writes it again and closes the file. 0, or -1 after a
// failure (reported once).
int enter_attributes_data(pc::DosFile* file, int chart_type, const SpcFileHeader& header,
                          AttributesHeader& attributes);
