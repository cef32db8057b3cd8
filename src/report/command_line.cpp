// The commands, their options and their help as tables; parsing checks every option against
// the command's own list, so that a misspelt option is an error and never ignored.
#include "report/command_line.h"

#include <algorithm>
#include <string_view>

namespace report {
namespace {

// Turns the argument list into a Parsed value, driven by one constant table that holds each
// command's name, option list, usage line and help. parse_command_line finds the row of the first
// argument, then asks takes() about each dashed argument to learn whether it is a flag, needs a
// value or is unknown to that command. The same rows feed the general and the per-command help. An
// option added to a list is accepted by the parser at once, but its usage and help text must be
// edited by hand. How many files are given and what the values contain is not checked.
struct CommandSpec {
    Command command;
    std::string_view name;
    std::string_view options;  // the options it takes, each as " --name" (value) or " --name!" (flag)
    std::string_view usage;
    std::string_view help;
};

// Each option list starts with a space, because takes() searches for the option with a space in
// front; without it the first option would not be found. The order of the rows is the order of the
// lines in general_help().
constexpr CommandSpec COMMANDS[] = {
    {Command::stats, "stats",
     " --json! --chart --defect --groups --limits-from --rules --lambda --k --h --lsl --usl --nominal --stored!",
     "stats FILE [--json] [--chart TYPE] [--defect NAME] [--groups A-B] [--limits-from A-B] [--rules RULES] "
     "[--lambda L] [--k K] [--h H] [--lsl X] [--usl X] [--nominal X] [--stored]",
     "The statistics of a data file: its header, samples and deleted samples, the chart and its\n"
     "limits, the signals of the rules, capability and normality (variables files), the ranked\n"
     "defects (Pareto files). --json writes one JSON object.\n"},
    {Command::check, "check",
     " --chart --defect --groups --limits-from --rules --lambda --k --h --stored! --last",
     "check FILE [--chart TYPE] [--defect NAME] [--groups A-B] [--limits-from A-B] [--rules RULES] "
     "[--lambda L] [--k K] [--h H] [--stored] [--last N]",
     "Exits 0 and prints nothing when no rule is broken among the last N samples (default 1);\n"
     "else prints one line per chart, sample and rule and exits 1.\n"},
    {Command::chart, "chart",
     " -o --chart --defect --groups --limits-from --rules --lambda --k --h --stored! --size",
     "chart FILE -o OUT [--chart TYPE] [--defect NAME] [--groups A-B] [--limits-from A-B] [--rules RULES] "
     "[--lambda L] [--k K] [--h H] [--stored] [--size WxH]",
     "Draws the chart to OUT: SVG, PNG or PDF by its ending, - for SVG on standard output.\n"
     "--size: width x height in pixels (PNG) or points (SVG, PDF), default 1000x700.\n"},
    {Command::study, "study", " -o --groups --cells --lsl --usl --nominal --size",
     "study FILE -o OUT [--groups A-B] [--cells N] [--lsl X] [--usl X] [--nominal X] [--size WxH]",
     "Draws the capability study of a variables file to OUT (.svg, .png, .pdf or -): the histogram\n"
     "of the readings (--cells, default Sturges' rule) with the fitted normal curve, the\n"
     "specification limits and the capability and normality table.\n"},
    {Command::export_csv, "export", " -o --force!", "export FILE [-o OUT.csv] [--force]",
     "Writes the samples (or the defects of a Pareto file) as CSV to OUT.csv or standard output.\n"
     "An existing OUT.csv is replaced only with --force.\n"},
    {Command::import_csv, "import",
     " -o --values --sample --kind --counts --size --defects --date --time --lsl --usl --nominal "
     "--decimals --base --force!",
     "import IN.csv -o NEW.spc (--values COLS [--sample COL] | --kind p|np|c|u --counts COL --size COL "
     "[--defects COLS]) [--date COL] [--time COL] [--lsl X --usl X --nominal X] [--decimals D --base B] [--force]",
     "Makes a new data file from a CSV file with a header row (',' or ';' separated): one row a\n"
     "sample, or with --sample the consecutive rows of one value of COL. Nothing is written when\n"
     "a row cannot be read; an existing NEW.spc is replaced only with --force.\n"},
    {Command::book, "book", " -o", "book DIR -o OUT.pdf",
     "Writes one PDF for a data directory: for each data file by name its default chart with its\n"
     "statistics, and the capability study of a variables file with specification limits; then a\n"
     "page naming each file that was skipped, with the reason. DIR is only read.\n"},
};

constexpr std::string_view CHART_HELP =
    "\nTYPE: xbar-r, xbar-s, i-mr, ewma, cusum (variables); p, np, c, u (attributes); pareto.\n"
    "RULES: we (default), nelson or none. A-B: samples A to B, 1-based; N means N-N.\n";

// The match is exact, with no abbreviations. The pointer leads into the constant table, so it
// stays valid and is not to be freed; null means an unknown command.
const CommandSpec* find_command(std::string_view name) {
    for (const CommandSpec& c : COMMANDS)
        if (c.name == name) return &c;
    return nullptr;
}

// Whether `command` takes the option, and whether with a value.
std::optional<bool> takes(const CommandSpec& command, std::string_view option) {
    const std::string value = " " + std::string(option);
    const std::string_view list = command.options;
    // A hit may be only the start of a longer name, so the character behind it decides. In the
    // check row "--l" hits " --limits-from", " --lambda" and " --last", but a letter follows each
    // time and the search ends with nullopt. "--stored" is followed by '!' and gives false, a
    // flag; "--last" ends the list and gives true, so a value must follow.
    for (std::size_t at = list.find(value); at != std::string_view::npos; at = list.find(value, at + 1)) {
        const std::size_t end = at + value.size();
        if (end == list.size() || list[end] == ' ') return true;
        if (list[end] == '!' && (end + 1 == list.size() || list[end + 1] == ' ')) return false;
    }
    return std::nullopt;
}

std::string command_help(const CommandSpec& c) {
    std::string text = "usage: vardek-report " + std::string(c.usage) + "\n\n" + std::string(c.help);
    if (c.options.find("--chart") != std::string_view::npos) text += CHART_HELP;
    return text;
}

}  // namespace

bool CommandLine::has(const std::string& name) const {
    return values.count(name) || std::find(flags.begin(), flags.end(), name) != flags.end();
}

// Looks only at options that take a value: a flag gives nullopt here even when it was given, and
// has() is the one to ask.
std::optional<std::string> CommandLine::value(const std::string& name) const {
    const auto at = values.find(name);
    if (at == values.end()) return std::nullopt;
    return at->second;
}

std::string general_help() {
    std::string text = "usage: vardek-report COMMAND ARGUMENTS (--help after a command for its own)\n\n";
    for (const CommandSpec& c : COMMANDS) text += "  vardek-report " + std::string(c.usage) + "\n";
    return text + "  vardek-report --version\n";
}

Parsed parse_command_line(const std::vector<std::string>& args) {
    // A new Parsed stands at usage_error, so the error paths below only set the text; `what`
    // becomes run only after the last argument has passed.
    Parsed parsed;
    if (args.empty()) {
        parsed.text = "no command (try --help)";
        return parsed;
    }
    if (args[0] == "--help" || args[0] == "-h") return {Parsed::What::help, {}, general_help()};
    if (args[0] == "--version") return {Parsed::What::version, {}, "vardek-report (VARDEK II) " VARDEK_VERSION "\n"};
    const CommandSpec* command = find_command(args[0]);
    if (!command) {
        parsed.text = "unknown command \"" + args[0] + "\" (try --help)";
        return parsed;
    }
    parsed.line.command = command->command;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Help wins as soon as the loop reaches it, even if a later argument is wrong, but an
        // error earlier in the list is reported first.
        if (arg == "--help" || arg == "-h") return {Parsed::What::help, {}, command_help(*command)};
        // A lone "-" is too short to be an option and counts as a file.
        if (arg.size() < 2 || arg[0] != '-') {
            parsed.line.files.push_back(arg);
            continue;
        }
        const std::size_t eq = arg.find('=');
        // Without '=' eq is npos and substr takes the whole argument. Only the first '=' splits,
        // so a value may contain more of them.
        const std::string name = arg.substr(0, eq);
        const std::optional<bool> with_value = takes(*command, name);
        if (!with_value) {
            parsed.text = args[0] + ": unknown option " + name;
            return parsed;
        }
        if (!*with_value) {
            if (eq != std::string::npos) {
                parsed.text = args[0] + ": " + name + " takes no value";
                return parsed;
            }
            parsed.line.flags.push_back(name);
            continue;
        }
        if (eq == std::string::npos && i + 1 >= args.size()) {
            parsed.text = args[0] + ": " + name + " needs a value";
            return parsed;
        }
        if (parsed.line.values.count(name)) {
            parsed.text = args[0] + ": " + name + " given twice";
            return parsed;
        }
        // The next argument is taken whatever it looks like, so "--lsl -5" works and "-o -" gives
        // the value "-". The ++i keeps the loop from reading it again as a file or an option.
        parsed.line.values[name] = eq == std::string::npos ? args[++i] : arg.substr(eq + 1);
    }
    parsed.what = Parsed::What::run;
    return parsed;
}

}  // namespace report
