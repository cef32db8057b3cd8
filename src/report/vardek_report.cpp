// vardek-report: the analyses of the program's data files from the command line, for scripts
// and cron jobs. Each command reads its options, loads the file through the program's codecs,
// calls the analysis core and writes its output; a failure is one line on standard error and
// exit status 2, with nothing written.
#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <strings.h>

#include "pc/dos.h"
#include "pc/plugins.h"
#include "report/command_line.h"
#include "report/csv_export.h"
#include "report/csv_import.h"
#include "report/file_report.h"
#include "report/output_file.h"
#include "report/picture_entry.h"
#include "report/report_output.h"

namespace {

using report::CommandLine;

// Runs one command per process: main parses the arguments, run picks the command's function, and a
// single Trouble is passed through its steps. Option readers record a failure and go on, while
// load and build return null once one is recorded, so a command tests it before using what they
// gave. In main a recorded failure overrides the command's own status: 2 for trouble, against 0
// for done and 1 when check found signals. Chart, study and book reach their drawing code through
// the pictures plugin; the other commands do not open it.
constexpr int EXIT_DONE = 0, EXIT_SIGNAL = 1, EXIT_TROUBLE = 2;

// The first usage error or file failure of a command: its one line. Every step after a
// failure is skipped by its caller, so that nothing is written.
struct Trouble {
    // Empty means no failure, so failing with an empty string changes nothing. The picture
    // commands rely on this when they pass on a failure text that may be empty.
    std::string line;
    bool failed() const { return !line.empty(); }
    void fail(const std::string& what) {
        // The first message is kept, because later ones are often only its consequences.
        if (line.empty()) line = what;
    }
};

// The whole text must be a number: from_chars takes no leading space or plus sign and does not
// depend on the locale. It does accept inf and nan, which the finite test turns away.
std::optional<double> number_of(const std::string& text) {
    double value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// 12.5 is refused because parsing stops at the point, and a number too large for int because
// from_chars reports it out of range.
std::optional<int> whole_of(const std::string& text) {
    int value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

// Null stands for both an absent and a malformed option; only the malformed one is recorded in t.
// Callers can therefore fall back to a default at once and leave the failure to the later test.
std::optional<double> real_option(const CommandLine& line, const std::string& name, Trouble& t) {
    const auto text = line.value(name);
    if (!text) return std::nullopt;
    const auto value = number_of(*text);
    if (!value) t.fail(name + " " + *text + ": not a number");
    return value;
}

std::optional<int> whole_option(const CommandLine& line, const std::string& name, Trouble& t) {
    const auto text = line.value(name);
    if (!text) return std::nullopt;
    const auto value = whole_of(*text);
    if (!value) t.fail(name + " " + *text + ": not a whole number");
    return value;
}

std::optional<report::GroupRange> range_option(const CommandLine& line, const std::string& name, Trouble& t) {
    const auto text = line.value(name);
    if (!text) return std::nullopt;
    // The search starts at the second character, so a leading minus stays with the first number.
    // Without a dash the one number serves as both ends: 7 means 7 to 7.
    const std::size_t dash = text->find('-', 1);
    const auto first = whole_of(text->substr(0, dash));
    const auto last = dash == std::string::npos ? first : whole_of(text->substr(dash + 1));
    if (!first || !last) {
        t.fail(name + " " + *text + ": not a range A-B");
        return std::nullopt;
    }
    return report::GroupRange{*first, *last};
}

// Empty items between commas are kept and a trailing comma adds none: a,,b gives three items, a,b,
// gives two.
std::vector<std::string> list_option(const CommandLine& line, const std::string& name) {
    std::vector<std::string> items;
    const auto text = line.value(name);
    if (!text) return items;
    std::stringstream in(*text);
    for (std::string item; std::getline(in, item, ',');) items.push_back(item);
    return items;
}

// The empty name returned after a failure is not opened, since load and the output checks are
// passed over once t has failed.
std::string one_file(const CommandLine& line, const char* what, Trouble& t) {
    if (line.files.size() != 1) {
        t.fail(std::string("give one ") + what);
        return "";
    }
    return line.files[0];
}

// Reads all the options even after a failure, so the result is usable only while t has not failed.
report::ReportOptions report_options(const CommandLine& line, Trouble& t) {
    report::ReportOptions o;
    if (const auto type = line.value("--chart")) {
        o.chart = analysis::chart_type_named(*type);
        if (!o.chart) t.fail("--chart " + *type + ": no such chart type");
    }
    o.defect = line.value("--defect");
    o.groups = range_option(line, "--groups", t);
    o.limits_from = range_option(line, "--limits-from", t);
    if (const auto rules = line.value("--rules")) {
        const auto set = analysis::rule_set_named(*rules);
        if (!set) t.fail("--rules " + *rules + ": give we, nelson or none");
        o.rules = *set;
    }
    // An absent option keeps the default already in o. The range tests below then run on whatever
    // value stands, given or default.
    o.lambda = real_option(line, "--lambda", t).value_or(o.lambda);
    o.k = real_option(line, "--k", t).value_or(o.k);
    o.h = real_option(line, "--h", t).value_or(o.h);
    if (!(o.lambda > 0 && o.lambda <= 1)) t.fail("--lambda: give a value above 0 and at most 1");
    if (!(o.h > 0) || !(o.k >= 0)) t.fail("--k and --h: give --k at least 0 and --h above 0");
    o.lsl = real_option(line, "--lsl", t);
    o.usl = real_option(line, "--usl", t);
    o.nominal = real_option(line, "--nominal", t);
    o.stored = line.has("--stored");
    return o;
}

// The path argument is worked out before this body runs, so a failure in one_file is already seen
// by the first test.
std::optional<report::DataModel> load(const std::string& path, Trouble& t) {
    if (t.failed()) return std::nullopt;
    std::string error;
    auto model = report::load_data_file(path, error);
    if (!model) t.fail(path + ": " + error);
    return model;
}

std::optional<report::FileReport> build(const std::optional<report::DataModel>& model,
                                        const report::ReportOptions& options, Trouble& t) {
    // load records a failure whenever it returns null, so past this test the model is present and
    // can be dereferenced.
    if (t.failed()) return std::nullopt;
    std::string error;
    auto r = report::build_report(*model, options, error);
    if (!r) t.fail(model->path + ": " + error);
    return r;
}

void write_stdout(const std::string& text, Trouble& t) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    // fwrite may only fill the buffer; the flush brings out errors such as a full disk, and ferror
    // those met earlier.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) t.fail("standard output: cannot be written");
}

// An output path the command may write: not its input, not an existing file without --force.
void check_target(const CommandLine& line, const std::string& out, const std::string& in, Trouble& t) {
    if (report::same_file(out, in)) t.fail(out + ": is the file read; give another name");
    struct stat st {};
    // When stat fails the path is taken as free, and any other trouble with it shows when the file
    // is written.
    if (stat(out.c_str(), &st) == 0 && !line.has("--force"))
        t.fail(out + ": exists (give --force to replace it)");
}

// Writes `text` to `path` through a temporary file beside it, renamed into place.
void write_whole(const std::string& path, const std::string& text, Trouble& t) {
    if (const std::string error = report::write_whole_file(path, text); !error.empty()) t.fail(path + ": " + error);
}

int run_stats(const CommandLine& line, Trouble& t) {
    // Options are read before the file, so a usage error is the one reported when both are wrong.
    // A single test after build covers all three steps.
    const report::ReportOptions options = report_options(line, t);
    const auto model = load(one_file(line, "data file", t), t);
    const auto r = build(model, options, t);
    if (t.failed()) return EXIT_TROUBLE;
    write_stdout(line.has("--json") ? report::json_report(*model, *r)
                                    : report::text_report(*model, *r, options.rules),
                 t);
    return EXIT_DONE;
}

int run_check(const CommandLine& line, Trouble& t) {
    const report::ReportOptions options = report_options(line, t);
    // A malformed number also becomes 1 here and passes the range test, but its own message is
    // already recorded.
    const int last = whole_option(line, "--last", t).value_or(1);
    if (last < 1) t.fail("--last: give a number of samples, at least 1");
    const auto model = load(one_file(line, "data file", t), t);
    const auto r = build(model, options, t);
    if (t.failed()) return EXIT_TROUBLE;
    const std::string lines = report::check_lines(*model, *r, options.rules, last);
    // No lines means no signals: nothing is printed and the status is 0. With lines it is 1, so a
    // script can branch on the status alone.
    if (lines.empty()) return EXIT_DONE;
    write_stdout(lines, t);
    return EXIT_SIGNAL;
}

int run_export(const CommandLine& line, Trouble& t) {
    const std::string in = one_file(line, "data file", t);
    const auto out = line.value("-o");
    // Both a missing -o and a lone dash select standard output, which needs no target check.
    const bool to_file = out && *out != "-";
    // The target is checked before the file is loaded, so a refused name costs no work. After a
    // failure the input name may be empty and is not compared.
    if (to_file && !t.failed()) check_target(line, *out, in, t);
    const auto model = load(in, t);
    if (t.failed()) return EXIT_TROUBLE;
    const std::string csv = report::export_csv(*model);
    if (to_file)
        write_whole(*out, csv, t);
    else
        write_stdout(csv, t);
    return EXIT_DONE;
}

// There are two exclusive forms: with --kind the file is for attributes and needs counts and size,
// without it for variables and needs value columns. Conflicts are recorded here, before the CSV
// file is read.
report::ImportOptions import_options(const CommandLine& line, Trouble& t) {
    report::ImportOptions o;
    o.values = list_option(line, "--values");
    o.sample = line.value("--sample");
    o.kind = line.value("--kind");
    o.defects = list_option(line, "--defects");
    o.date = line.value("--date");
    o.time = line.value("--time");
    o.lsl = real_option(line, "--lsl", t);
    o.usl = real_option(line, "--usl", t);
    o.nominal = real_option(line, "--nominal", t);
    o.decimals = whole_option(line, "--decimals", t);
    o.base = whole_option(line, "--base", t);
    if (o.kind) {
        if (*o.kind != "p" && *o.kind != "np" && *o.kind != "c" && *o.kind != "u")
            t.fail("--kind " + *o.kind + ": give p, np, c or u");
        if (!line.value("--counts") || !line.value("--size")) t.fail("--kind needs --counts and --size");
        if (!o.values.empty() || o.sample) t.fail("--values and --sample are for variables, --kind for attributes");
        o.counts = line.value("--counts").value_or("");
        o.size = line.value("--size").value_or("");
    } else if (o.values.empty()) {
        t.fail("give --values COLS (variables) or --kind (attributes)");
    }
    // True when just one of the two is present. A malformed number counts as absent here, but its
    // own message came first and stays.
    if (o.decimals.has_value() != o.base.has_value()) t.fail("give --decimals and --base together");
    if (o.decimals && (*o.decimals < 0 || *o.decimals > 9)) t.fail("--decimals: give 0 to 9");
    // These are the bounds of a signed 16-bit integer.
    if (o.base && (*o.base < -32768 || *o.base > 32767)) t.fail("--base: give -32768 to 32767");
    if (o.kind && o.decimals) t.fail("--decimals and --base are for variables");
    return o;
}

// Binary mode hands the line ends to the parser unchanged. An empty file gives an empty text and
// no failure here.
std::string read_whole(const std::string& path, Trouble& t) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        t.fail(path + ": cannot be read");
        return "";
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) t.fail(path + ": cannot be read");
    return text.str();
}

// The case of the extension does not matter, so NEW.SPC passes. A file named just .spc has no
// extension by the filesystem rules and is refused.
bool spc_name(const std::string& path) {
    const std::string extension = std::filesystem::path(path).extension().string();
    return strcasecmp(extension.c_str(), ".spc") == 0;
}

int run_import(const CommandLine& line, Trouble& t) {
    const std::string in = one_file(line, "CSV file", t);
    const auto out = line.value("-o");
    if (!out) t.fail("import: give -o NEW.spc");
    else if (!spc_name(*out)) t.fail(*out + ": a data file's name ends in .spc");
    const report::ImportOptions options = import_options(line, t);
    // The test also protects the dereference: a missing -o has been recorded as a failure by now.
    if (!t.failed()) check_target(line, *out, in, t);
    const std::string text = t.failed() ? "" : read_whole(in, t);
    if (t.failed()) return EXIT_TROUBLE;
    std::string error;
    const auto table = report::parse_csv(text, error);
    // When parsing fails the import is passed over, so error still holds the parser's message.
    // Both failures are then reported under the input's name.
    const auto file = table ? report::import_table(*table, options, error) : std::nullopt;
    if (!file) {
        t.fail(in + ": " + error);
        return EXIT_TROUBLE;
    }
    if (!report::write_data_file(*out, *file, error)) {
        t.fail(*out + ": " + error);
        return EXIT_TROUBLE;
    }
    // The summary is printed only after the data file has been written.
    write_stdout(std::filesystem::path(*out).filename().string() + ": " + report::import_summary(*file) + "\n", t);
    return EXIT_DONE;
}

// An entry of the pictures plugin, its library opened on first use; null after the failure.
template <typename Entry>
Entry picture_entry(const char* name, Trouble& t) {
    std::string error;
    // The compiler cannot check this cast, so Entry must match the signature of the function
    // exported under that name; the two have to change together.
    auto entry = reinterpret_cast<Entry>(pc::plugin_symbol(pc::Plugin::pictures, name, error));
    if (entry == nullptr) t.fail("the pictures cannot be drawn: " + error);
    return entry;
}

// chart and study draw the report of one file.
int run_picture(const CommandLine& line, Trouble& t) {
    const report::ReportOptions options = report_options(line, t);
    const auto model = load(one_file(line, "data file", t), t);
    const auto r = build(model, options, t);
    if (t.failed()) return EXIT_TROUBLE;
    std::string failure;
    if (line.command == report::Command::chart) {
        if (auto chart = picture_entry<report::ChartEntry>(report::CHART_ENTRY, t))
            chart(&line, &*model, &*r, options.rules, &failure);
    } else if (auto study = picture_entry<report::StudyEntry>(report::STUDY_ENTRY, t)) {
        study(&line, &*model, &*r, &failure);
    }
    // An empty text means the drawing succeeded. If the entry was not found, that message is
    // already recorded. The status returned below counts only when t is clear.
    t.fail(failure);
    return EXIT_DONE;
}

// No data file is loaded here: the entry gets just the command line.
int run_book(const CommandLine& line, Trouble& t) {
    std::string failure;
    if (auto book = picture_entry<report::BookEntry>(report::BOOK_ENTRY, t)) book(&line, &failure);
    t.fail(failure);
    return EXIT_DONE;
}

int run(const CommandLine& line, Trouble& t) {
    // There is no default label, so a compiler can warn when a new command has no case.
    switch (line.command) {
        case report::Command::stats: return run_stats(line, t);
        case report::Command::check: return run_check(line, t);
        case report::Command::export_csv: return run_export(line, t);
        case report::Command::import_csv: return run_import(line, t);
        case report::Command::chart:
        case report::Command::study: return run_picture(line, t);
        case report::Command::book: return run_book(line, t);
    }
    return EXIT_TROUBLE;
}

}  // namespace

int main(int argc, char** argv) {
    // The program's own name in argv[0] is left out.
    const std::vector<std::string> args(argv + 1, argv + argc);
    const report::Parsed parsed = report::parse_command_line(args);
    switch (parsed.what) {
        case report::Parsed::What::help:
        case report::Parsed::What::version: std::fputs(parsed.text.c_str(), stdout); return EXIT_DONE;
        case report::Parsed::What::usage_error:
            std::fprintf(stderr, "vardek-report: %s\n", parsed.text.c_str());
            return EXIT_TROUBLE;
        case report::Parsed::What::run: break;
    }
    Trouble trouble;
    const int status = run(parsed.line, trouble);
    // Tested after the command returns, so output that failed at the last step still ends with
    // status 2.
    if (!trouble.failed()) return status;
    std::fprintf(stderr, "vardek-report: %s\n", trouble.line.c_str());
    return EXIT_TROUBLE;
}
