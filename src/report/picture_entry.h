// The entries of the pictures plugin library (chart, study and book, which alone link cairo):
// vardek-report opens it only for those commands, so that stats, check, export and import
// start without cairo and what it brings.
#pragma once

#include <string>

#include "report/command_line.h"
#include "report/file_report.h"

namespace report {

// run_chart, run_study and run_book behind plain C names; the line naming what went wrong is
// left in *failure (empty when all went well).
extern "C" void vardek_run_chart(const CommandLine* line, const DataModel* model, const FileReport* report,
                                 analysis::RuleSet rules, std::string* failure);
extern "C" void vardek_run_study(const CommandLine* line, const DataModel* model, const FileReport* report,
                                 std::string* failure);
extern "C" void vardek_run_book(const CommandLine* line, std::string* failure);

using ChartEntry = void (*)(const CommandLine*, const DataModel*, const FileReport*, analysis::RuleSet,
                            std::string*);
using StudyEntry = void (*)(const CommandLine*, const DataModel*, const FileReport*, std::string*);
using BookEntry = void (*)(const CommandLine*, std::string*);
constexpr const char* CHART_ENTRY = "vardek_run_chart";
constexpr const char* STUDY_ENTRY = "vardek_run_study";
constexpr const char* BOOK_ENTRY = "vardek_run_book";

}  // namespace report
