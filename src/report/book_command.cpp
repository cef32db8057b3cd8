// The book: data files are the names ending in .spc (any case), taken in name order; each is
// read and reported with the defaults of stats, laid out on A4 landscape pages with a footer,
// and the files that could not be read or reported are listed on a last page.
#include "report/book_command.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <strings.h>
#include <system_error>

#include "drawing/plot.h"
#include "drawing/style.h"
#include "drawing/text_metrics.h"
#include "report/chart_figure.h"
#include "report/page_parts.h"
#include "report/picture_output.h"
#include "report/study_figure.h"

namespace report {
namespace {

using drawing::Anchor;
using drawing::Box;
using drawing::Figure;
using drawing::Text;
namespace style = drawing::style;

constexpr double PAGE_WIDTH = 841.89, PAGE_HEIGHT = 595.28;  // A4 landscape, points
// The body gives up FOOTER at its foot as well as the margins, so that the footer rule and text
// have a strip of their own.
constexpr double MARGIN = 32, FOOTER = 22;
// Taken off the foot of the body on a chart page: pages_of leaves the first 22 points blank under
// the chart and gives the other 96 to the text.
constexpr double STATS_HEIGHT = 118;
constexpr std::size_t SIGNAL_LINES = 6;

// A file left out of the book, with the error text set by load_data_file or build_report.
struct Skipped {
    std::string name, reason;
};

// A page before its footer is drawn. The footer text is kept beside the figure because "page N of
// M" has to wait until the last page is known.
struct Page {
    Figure figure;
    std::string file;
};

Figure blank_page() {
    Figure f;
    f.width = PAGE_WIDTH;
    f.height = PAGE_HEIGHT;
    return f;
}

// The area above the footer, 777.89 by 509.28 points. Its foot is at 541.28 and the footer rule at
// 553.28, so changing MARGIN or FOOTER moves the 12 points between them.
Box body_box() { return {MARGIN, MARGIN, PAGE_WIDTH - 2 * MARGIN, PAGE_HEIGHT - 2 * MARGIN - FOOTER}; }

// Only the extension counts, compared without regard to case. A file named just ".spc" has no
// extension by the rules of std::filesystem and is not taken.
bool data_file_name(const std::filesystem::path& path) {
    return strcasecmp(path.extension().string().c_str(), ".spc") == 0;
}

// The regular files of DIR whose names end in .spc, by name; empty with `error` set when the
// directory cannot be read.
std::vector<std::filesystem::path> data_files(const std::string& dir, std::string& error) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // With the error code a directory that cannot be opened is reported through ec instead of
    // thrown, and becomes the one-line error of run_book.
    std::filesystem::directory_iterator it(dir, ec);
    if (ec) {
        error = dir + ": cannot be read (" + ec.message() + ")";
        return files;
    }
    for (const auto& entry : it)
        if (data_file_name(entry.path())) files.push_back(entry.path());
    // The iterator yields entries in no specified order, so the page order of the book rests on
    // this sort.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        const std::string x = a.filename().string(), y = b.filename().string();
        const int folded = strcasecmp(x.c_str(), y.c_str());
        // Names that differ only in case fall back to a byte comparison, so that their order is
        // fixed too: "A.spc" comes before "a.spc".
        return folded != 0 ? folded < 0 : x < y;
    });
    return files;
}

// The heading sits on the baseline y and each line LABEL_SIZE + 4 below the one before. Lines are
// fitted to the width, the heading is not, and nothing limits their number here, so callers keep
// the lists short.
void add_column(Figure& figure, double x, double y, double width, const std::string& heading,
                const std::vector<std::string>& lines) {
    Text h{{x, y}, heading, style::LABEL_SIZE, Anchor::start, true};
    h.color = style::INK;
    figure.add(h, {"heading", {}});
    for (const std::string& line : lines) {
        y += style::LABEL_SIZE + 4;
        Text t{{x, y}, drawing::fitted(line, width, style::LABEL_SIZE), style::LABEL_SIZE};
        t.color = style::INK;
        figure.add(t, {"stat", {}});
    }
}

std::string limits_line(const char* name, const analysis::Limits& l, int d) {
    return std::string(name) + ": CL " + drawing::fixed_text(l.center, d) + ", UCL " + drawing::fixed_text(l.ucl, d) +
           ", LCL " + drawing::fixed_text(l.lcl, d);
}

// At most the given count of numbers, then an ellipsis if some are left over: 3, 7 and 9 with a
// limit of 2 give "3, 7, …".
std::string list_of(const std::vector<int>& numbers, std::size_t most) {
    std::string text;
    for (std::size_t i = 0; i < numbers.size() && i < most; ++i) text += (i ? ", " : "") + std::to_string(numbers[i]);
    if (numbers.size() > most) text += ", \u2026";
    return text;
}

// The statistics under the chart, in three columns: the samples, the limits, the signals (or
// for a Pareto file its totals).
void lay_out_stats(Figure& figure, const Box& box, const DataModel& model, const FileReport& report) {
    // Each column is written 12 points narrower than its third of the box, which keeps
    // neighbouring columns apart.
    const double column = box.width / 3;
    std::vector<std::string> samples, limits, signals;
    // Pareto has to be handled, and return, before report.chart is dereferenced below.
    if (report.type == analysis::ChartType::pareto) {
        long long total = 0;
        for (const analysis::ParetoRow& r : report.pareto) total += r.weighted;
        samples = {"Defect rows: " + std::to_string(report.pareto.size()), "Weighted total: " + std::to_string(total)};
        // The first row is named as the largest, so the rows must arrive sorted by weight; front()
        // also needs at least one row.
        if (!report.pareto.empty())
            samples.push_back("Largest: " + report.pareto.front().name + ", " +
                              drawing::fixed_text(report.pareto.front().percent, 1) + " %");
        add_column(figure, box.left, box.top, column - 12, "Defects", samples);
        return;
    }
    // Not checked here: a report of any type but Pareto must carry a chart.
    const analysis::Chart& chart = *report.chart;
    const int d = label_decimals(model, report.type);
    samples.push_back("Samples " + std::to_string(report.groups.first) + "\u2013" + std::to_string(report.groups.last) +
                      " of " + std::to_string(model.samples.size()));
    if (model.kind == KIND_VARIABLES)
        samples.push_back(std::to_string(model.variables.n) + (model.variables.n == 1 ? " reading" : " readings") +
                          " a sample");
    samples.push_back(report.deleted.empty() ? "None deleted" : "Deleted: " + list_of(report.deleted, 12));
    if (report.capability)
        samples.push_back("Cp " + drawing::fixed_text(report.capability->cp, 2) + ", Cpk " +
                          drawing::fixed_text(report.capability->cpk, 2) + ", Ppk " +
                          drawing::fixed_text(report.capability->ppk, 2));
    limits.push_back(limits_line("Chart", chart.first, d));
    // The temporary string lives until limits_line has returned, so the pointer taken from it
    // stays valid for the call.
    if (chart.has_second && !chart.second_name.empty())
        limits.push_back(limits_line(std::string(chart.second_name).c_str(), chart.second, d));
    // A sigma that is not finite is left out instead of being printed as a number.
    if (std::isfinite(chart.sigma)) limits.push_back("\u03c3 within " + drawing::fixed_text(chart.sigma, d));
    if (std::isfinite(report.sigma_overall))
        limits.push_back("\u03c3 overall " + drawing::fixed_text(report.sigma_overall, d));
    for (const Signal& s : report.signals) {
        // Reached only when there is a signal too many, and the last line then turns into the
        // count. With 9 signals five are listed and the sixth line says 9 - 6 + 1 = 4 more; with
        // exactly 6 all are listed.
        if (signals.size() == SIGNAL_LINES) {
            signals.back() = "\u2026 " + std::to_string(report.signals.size() - SIGNAL_LINES + 1) + " more";
            break;
        }
        std::string rules;
        for (const int r : s.rules) rules += (rules.empty() ? "" : ", ") + std::to_string(r);
        signals.push_back("Sample " + std::to_string(s.sample) + (s.second ? " (" + std::string(chart.second_name) + ")" : "") +
                          ": rule " + rules);
    }
    if (signals.empty()) signals.push_back("No rule broken");
    add_column(figure, box.left, box.top, column - 12, "Samples", samples);
    add_column(figure, box.left + column, box.top, column - 12, "Limits", limits);
    add_column(figure, box.left + 2 * column, box.top, column - 12,
               "Signals (" + std::to_string(report.signals.size()) + ")", signals);
}

// Needs the final number of pages, so run_book calls it once all pages are collected. The text
// lies 4 points into the bottom margin and the rule 14 points above it.
void add_footer(Figure& figure, const std::string& file, int page, int pages) {
    const double y = PAGE_HEIGHT - MARGIN + 4;
    drawing::Path rule{{{MARGIN, y - 14}, {PAGE_WIDTH - MARGIN, y - 14}}};
    rule.stroke = {style::GRID, 0.8, {}};
    figure.add(rule);
    Text left{{MARGIN, y}, file, style::SMALL_SIZE};
    left.color = style::MUTED;
    figure.add(left, {"footer", {{"file", file}}});
    Text right{{PAGE_WIDTH - MARGIN, y}, "page " + std::to_string(page) + " of " + std::to_string(pages),
               style::SMALL_SIZE, Anchor::end};
    right.color = style::MUTED;
    figure.add(right, {"footer", {{"page", std::to_string(page)}}});
}

// With none_found the list is empty and only the title is drawn, so the book still has a page that
// says why it is bare.
Figure skipped_page(const std::vector<Skipped>& skipped, bool none_found, const std::string& dir) {
    Figure f = blank_page();
    const Box box = body_box();
    Text title{{box.left, box.top + style::TITLE_SIZE}, none_found ? "No data files in " + dir : "Files skipped",
               style::TITLE_SIZE, Anchor::start, true};
    title.color = style::INK;
    f.add(title, {"title", {}});
    double y = box.top + style::TITLE_SIZE + 24;
    const double name_width = 130;
    for (const Skipped& s : skipped) {
        // Rows stop at the foot of the body so that they do not run into the footer.
        if (y > box.bottom()) break;
        Text name{{box.left, y}, drawing::fitted(s.name, name_width - 8, style::LABEL_SIZE), style::LABEL_SIZE,
                  Anchor::start, true};
        name.color = style::INK;
        f.add(name, {"skipped", {{"file", s.name}}});
        Text reason{{box.left + name_width, y}, drawing::fitted(s.reason, box.width - name_width, style::LABEL_SIZE),
                    style::LABEL_SIZE};
        reason.color = style::INK;
        f.add(reason, {"reason", {}});
        y += style::LABEL_SIZE + 6;
    }
    return f;
}

// The pages of one file, or its reason for being skipped.
void pages_of(const std::filesystem::path& path, std::vector<Page>& pages, std::vector<Skipped>& skipped) {
    const std::string name = path.filename().string();
    std::string error;
    const auto model = load_data_file(path.string(), error);
    // The report is built only from a model that loaded, so error holds the message of whichever
    // step failed.
    const auto report = model ? build_report(*model, ReportOptions{}, error) : std::nullopt;
    if (!report) {
        skipped.push_back({name, error});
        return;
    }
    Page chart{blank_page(), model->name};
    const Box box = body_box();
    // The chart takes the body less STATS_HEIGHT and the statistics the strip below; both are
    // measured from the same box, so they cannot overlap.
    lay_out_chart(chart.figure, {box.left, box.top, box.width, box.height - STATS_HEIGHT}, *model, *report,
                  analysis::RuleSet::western_electric);
    lay_out_stats(chart.figure, {box.left, box.bottom() - STATS_HEIGHT + 22, box.width, STATS_HEIGHT - 22}, *model,
                  *report);
    pages.push_back(std::move(chart));
    // A study page needs capability figures and two limits in the right order. The tests run left
    // to right, so spec is dereferenced only once it is known to be there.
    if (report->capability && report->spec && report->spec->usl > report->spec->lsl) {
        Page study{blank_page(), model->name};
        lay_out_study(study.figure, box, *model, *report, 0);
        pages.push_back(std::move(study));
    }
}

}  // namespace

// The arguments are checked before any file is read. Pages and skipped files are then collected,
// footers added, and all figures written in one call whose result is returned.
std::string run_book(const CommandLine& line) {
    if (line.files.size() != 1) return "give one directory";
    const std::string dir = line.files[0];
    const auto out = line.value("-o");
    if (!out) return "book: give -o OUT.pdf";
    // An ending that is not known gives an empty optional, which compares unequal to pdf and is
    // refused here too.
    if (picture_format(*out) != PictureFormat::pdf || *out == "-") return *out + ": a book is a PDF; give a name ending in .pdf";
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return dir + ": not a directory";
    std::string error;
    const std::vector<std::filesystem::path> files = data_files(dir, error);
    // The error text, not an empty list, marks failure: a directory without data files is valid
    // and gets the "No data files" page.
    if (!error.empty()) return error;
    std::vector<Page> pages;
    std::vector<Skipped> skipped;
    for (const auto& path : files) pages_of(path, pages, skipped);
    // Also added when there are no pages at all, so write_pictures gets at least one figure. It
    // comes before the footers, so that it is numbered and counted like the others.
    if (!skipped.empty() || pages.empty()) pages.push_back({skipped_page(skipped, files.empty(), dir), "Files skipped"});
    std::vector<Figure> figures;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // The footer goes on before the figure is moved out of its page on the next line.
        add_footer(pages[i].figure, pages[i].file, int(i + 1), int(pages.size()));
        figures.push_back(std::move(pages[i].figure));
    }
    return write_pictures(figures, PictureFormat::pdf, *out);
}

}  // namespace report
