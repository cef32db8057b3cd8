// The study command: the capability page of a variables file drawn to SVG, PNG or PDF.
#pragma once

#include <string>

#include "report/command_line.h"
#include "report/file_report.h"

namespace report {

// Checks the file's kind, -o, --size and --cells and writes the picture; returns the empty
// string, or the one line naming what went wrong (nothing is written then).
std::string run_study(const CommandLine& line, const DataModel& model, const FileReport& report);

}  // namespace report
