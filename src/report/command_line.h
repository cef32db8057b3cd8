// The command line of vardek-report: the commands and their options as tables, parsed into the
// options of each command, with the help text of each. No file is touched here.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace report {

enum class Command { stats, check, chart, study, export_csv, import_csv, book };

struct CommandLine {
    Command command = Command::stats;
    std::vector<std::string> files;                  // the positional arguments
    std::map<std::string, std::string> values;       // options with a value, by name
    std::vector<std::string> flags;                  // options without one
    bool has(const std::string& name) const;
    std::optional<std::string> value(const std::string& name) const;
};

// What the arguments ask for: a command line, or help or the version to print, or a usage
// error (its message in `text`).
struct Parsed {
    enum class What { run, help, version, usage_error } what = What::usage_error;
    CommandLine line;
    std::string text;  // the help text, the version line or the error
};
Parsed parse_command_line(const std::vector<std::string>& args);

// The help of the whole command, and of one.
std::string general_help();

}  // namespace report
