// The outputs of stats and check: the JSON object, the readable text report, and check's
// lines, each with its fields in a fixed order.
#pragma once

#include <string>

#include "report/file_report.h"

namespace report {

// The JSON object of stats --json, with a final newline.
std::string json_report(const DataModel& model, const FileReport& report);
// The text report of stats.
std::string text_report(const DataModel& model, const FileReport& report, analysis::RuleSet rules);
// check's lines for the signals among the last `last` non-deleted samples of the range (empty
// when there are none).
std::string check_lines(const DataModel& model, const FileReport& report, analysis::RuleSet rules,
                        int last);

}  // namespace report
