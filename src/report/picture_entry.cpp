// The pictures plugin library's entries: the three picture commands behind plain C names.
#include "report/picture_entry.h"

#include "report/book_command.h"
#include "report/chart_command.h"
#include "report/study_command.h"

namespace report {

extern "C" void vardek_run_chart(const CommandLine* line, const DataModel* model, const FileReport* report,
                                 analysis::RuleSet rules, std::string* failure) {
    *failure = run_chart(*line, *model, *report, rules);
}

extern "C" void vardek_run_study(const CommandLine* line, const DataModel* model, const FileReport* report,
                                 std::string* failure) {
    *failure = run_study(*line, *model, *report);
}

extern "C" void vardek_run_book(const CommandLine* line, std::string* failure) { *failure = run_book(*line); }

}  // namespace report
