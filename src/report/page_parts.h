// The parts every page of vardek-report shares: the title block naming the data file with its
// header fields, the decimals of limit labels, and the dates of samples as text. Layout only;
// the numbers arrive from the report.
#pragma once

#include <string>

#include "drawing/figure.h"
#include "report/file_report.h"

namespace report {

// Lays out the title (bold, the file's name first) and the header fields that have a value
// across the top of `area`, on as many lines as they need (two at most, the rest cut); returns
// the height used.
double lay_out_title(drawing::Figure& figure, const drawing::Box& area, const std::string& title,
                     const DataModel& model);

// Places of a limit label: decimals + 1 for coded files, 6 for plain real files; fixed places
// for the attribute charts and the CUSUM's sigma units.
int label_decimals(const DataModel& model, analysis::ChartType type);

// The sample's date as YYYY-MM-DD, or empty when it has none.
std::string date_text(const SampleInfo& sample);

// The samples of a range in a title: "samples 1–40", or "sample 5".
std::string samples_text(const GroupRange& range);

// What the report calls a chart type in titles: "Xbar-R chart".
std::string chart_title(analysis::ChartType type);

}  // namespace report
