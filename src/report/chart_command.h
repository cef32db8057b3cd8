// The chart command: the chart of one data file drawn to SVG, PNG or PDF (by the ending of
// -o; "-" writes SVG to standard output) at --size WxH (1000x700 unless given).
#pragma once

#include <string>

#include "report/command_line.h"
#include "report/file_report.h"
#include "report/picture_output.h"

namespace report {

// Checks -o and --size and writes the picture; returns the empty string, or the one line
// naming what went wrong (nothing is written then).
std::string run_chart(const CommandLine& line, const DataModel& model, const FileReport& report,
                      analysis::RuleSet rules);

// The output of a picture command from -o, its format and --size, checked; shared with study.
struct PictureTarget {
    std::string out;
    PictureFormat format = PictureFormat::svg;
    double width = 1000, height = 700;
};
std::optional<PictureTarget> picture_target(const CommandLine& line, const DataModel& model, std::string& error);

}  // namespace report
