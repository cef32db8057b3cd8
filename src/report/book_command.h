// The book command: one PDF for a data directory, a page per data file with its default chart
// and statistics, a capability page for a variables file with specification limits, and a
// last page naming the files skipped and why. The directory is only read.
#pragma once

#include <string>

#include "report/command_line.h"

namespace report {

// Returns the empty string, or the one line naming DIR or OUT when one cannot be read or
// written (files that cannot be drawn are skipped, not failures).
std::string run_book(const CommandLine& line);

}  // namespace report
