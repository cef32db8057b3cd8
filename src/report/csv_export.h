// The CSV of a data file for export: one row a sample (variables and attributes files) or a
// defect (Pareto files), with the header row of the command's manual.
#pragma once

#include <string>

#include "report/data_model.h"

namespace report {

std::string export_csv(const DataModel& model);

// A reading as text: the shortest decimal that reads back to the same double.
std::string real_text(double value);
// YYYY-MM-DD and HH:MM:SS, empty when the sample has no date or no time.
std::string date_text(DateValue date);
std::string time_text(TimeValue time);

}  // namespace report
