// Capability study layout: a plot on the left two thirds, the table on the right.
#include "report/study_figure.h"

#include <algorithm>
#include <cmath>

#include "drawing/plot.h"
#include "drawing/style.h"
#include "drawing/text_metrics.h"
#include "drawing/ticks.h"
#include "report/page_parts.h"

namespace report {
namespace {

using drawing::Anchor;
using drawing::Box;
using drawing::Figure;
using drawing::Text;
namespace style = drawing::style;

// Draws a capability page by collecting the readings of the range once and handing them to two
// layouts: the histogram uses the values, the table only their number. The page layout places the
// title first and splits what is left, so each part works inside the box it is given. Mean, sigmas
// and indices are taken from the report, which must already hold capability, normality,
// specification and chart results. Both parts append to the same figure.
constexpr double NORMAL_SPAN = 3.5;  // the curve is drawn over mean +- 3.5 sigma overall
constexpr int CURVE_STEPS = 160;

// NaN and infinity become a dash here, so a value that could not be computed still fills its row.
std::string number_or_dash(double v, int decimals) {
    return std::isfinite(v) ? drawing::fixed_text(v, decimals) : "\u2014";
}

// Takes a fraction, not a percentage: 0.0012 is shown as 0.120 %.
std::string percent(double fraction) {
    return std::isfinite(fraction) ? drawing::fixed_text(fraction * 100, 3) + " %" : "\u2014";
}

// A heading row uses only its label. In the other rows the key is not drawn as text; it goes along
// as an attribute of the value, so it can be found in the figure whatever the label says.
struct Row {
    std::string key, label, value;
    bool heading = false;
};

std::vector<Row> table_rows(const DataModel& model, const FileReport& report, std::size_t readings) {
    const analysis::Capability& c = *report.capability;
    const analysis::Normality& a = *report.normality;
    const analysis::SpecLimits& spec = *report.spec;
    // The decimals are asked for as for an xbar_r chart whatever chart the report holds. The limit
    // labels of the histogram make the same call, so both places show a limit with the same
    // digits.
    const int d = label_decimals(model, analysis::ChartType::xbar_r);
    // Rows are drawn in this order. The specification values take one decimal less than the mean,
    // but not fewer than none: with d at 3 the mean has three and LSL two. The verdict tests p for
    // being finite first, because a NaN compares false with 0.05 and would otherwise read as not
    // rejected.
    std::vector<Row> rows = {
        {"", "Readings", "", true},
        {"n", "N", std::to_string(readings)},
        {"mean", "Mean", number_or_dash(c.mean, d)},
        {"sigma-within", "\u03c3 within", number_or_dash(report.chart->sigma, d)},
        {"sigma-overall", "\u03c3 overall", number_or_dash(c.sigma_overall, d)},
        {"", "Specification", "", true},
        {"lsl", "LSL", drawing::fixed_text(spec.lsl, d - 1 > 0 ? d - 1 : 0)},
        {"nominal", "Nominal", spec.nominal ? drawing::fixed_text(*spec.nominal, d - 1 > 0 ? d - 1 : 0) : "\u2014"},
        {"usl", "USL", drawing::fixed_text(spec.usl, d - 1 > 0 ? d - 1 : 0)},
        {"", "Capability", "", true},
        {"cp", "Cp", number_or_dash(c.cp, 2)},
        {"cpk", "Cpk", number_or_dash(c.cpk, 2)},
        {"pp", "Pp", number_or_dash(c.pp, 2)},
        {"ppk", "Ppk", number_or_dash(c.ppk, 2)},
        {"cpm", "Cpm", number_or_dash(c.cpm, 2)},
        {"", "Beyond the limits", "", true},
        {"observed-below", "Observed < LSL", percent(c.observed_below)},
        {"observed-above", "Observed > USL", percent(c.observed_above)},
        {"expected-below", "Expected < LSL", percent(c.expected_below)},
        {"expected-above", "Expected > USL", percent(c.expected_above)},
        {"", "Normality (Anderson-Darling)", "", true},
        {"a2", "A\u00b2", number_or_dash(a.a2, 4)},
        {"a2-adjusted", "A\u00b2 adjusted", number_or_dash(a.a2_adjusted, 4)},
        {"p", "p-value", number_or_dash(a.p, 4)},
        {"verdict", "At 5 %", !std::isfinite(a.p) ? "\u2014" : a.p < 0.05 ? "not normal" : "normal not rejected"},
    };
    return rows;
}

void lay_out_table(Figure& figure, const Box& box, const std::vector<Row>& rows) {
    // The pitch shrinks in a low box: 25 rows in a height of 300 get at most 12 each, and the text
    // at most 9, which keeps neighbouring rows apart.
    const double line = std::min(style::LABEL_SIZE + 6.5, box.height / double(rows.size()));
    const double size = std::min(style::LABEL_SIZE, line - 3);
    figure.open_group({"table", {}});
    // y is a text baseline, so the first row starts one text size below the top.
    double y = box.top + size;
    for (const Row& r : rows) {
        if (r.heading) {
            // Only headings after the first get the extra gap; the first is known by y still being
            // at its start.
            if (y > box.top + size) y += line * 0.35;
            Text h{{box.left, y}, drawing::fitted(r.label, box.width, size, true), size, Anchor::start, true};
            h.color = style::INK;
            figure.add(h, {"heading", {}});
        } else {
            Text label{{box.left + 8, y}, r.label, size};
            label.color = style::MUTED;
            figure.add(label, {"key", {}});
            Text value{{box.right(), y}, r.value, size, Anchor::end};
            value.color = style::INK;
            figure.add(value, {"value", {{"key", r.key}}});
        }
        y += line;
    }
    figure.close_group();
}

// One vertical line of the histogram: cls tags the line and its label in the figure, name is the
// printed text, and value is in the units of the readings. The pointers refer to string literals,
// so copies of the struct stay valid.
struct SpecLine {
    const char* cls;
    const char* name;
    double value;
};

// The horizontal range and the highest count must be settled before the plot is made, because
// grid, bars, curve and limit lines are all placed through its scales.
void lay_out_histogram(Figure& figure, const Box& area, const DataModel& model, const FileReport& report,
                       const std::vector<double>& readings, int cells) {
    const analysis::Capability& c = *report.capability;
    const analysis::SpecLimits& spec = *report.spec;
    const analysis::Coding coding = model.variables.coding;
    // No decimals together with base 0 counts as plain reals and turns off the alignment of cell
    // edges to steps; otherwise one step is a unit of the last decimal.
    const double resolution = coding.decimals == 0 && coding.base == 0 ? 0 : 1 / analysis::decimal_scale(coding.decimals);
    const std::vector<HistogramCell> bins =
        histogram_cells(readings, cells > 0 ? cells : sturges_cells(readings.size()), resolution);
    std::vector<SpecLine> specs = {{"lsl", "LSL", spec.lsl}, {"usl", "USL", spec.usl}};
    if (spec.nominal) specs.push_back({"nominal", "Nominal", *spec.nominal});
    // The density divides by sigma, so zero or a non-finite sigma leaves the curve out and the
    // bars stand alone.
    const bool curve = std::isfinite(c.sigma_overall) && c.sigma_overall > 0;
    double lo = bins.empty() ? spec.lsl : bins.front().low, hi = bins.empty() ? spec.usl : bins.back().high;
    // The axis also takes in the limits and nominal, so a limit far from the readings still falls
    // inside the plot.
    for (const SpecLine& s : specs) lo = std::min(lo, s.value), hi = std::max(hi, s.value);
    if (curve) lo = std::min(lo, c.mean - NORMAL_SPAN * c.sigma_overall), hi = std::max(hi, c.mean + NORMAL_SPAN * c.sigma_overall);
    const drawing::Range x_range = drawing::padded(lo, hi, 0.04);
    const double width = bins.empty() ? 1 : bins.front().high - bins.front().low;
    // The normal density times readings and cell width is the count expected in a cell, which puts
    // the curve on the bars' scale. With 100 readings, cells 0.5 wide and sigma 1 the peak is 100
    // * 0.5 * 0.399, about 20.
    const auto density = [&](double x) {
        const double z = (x - c.mean) / c.sigma_overall;
        return double(readings.size()) * width * std::exp(-z * z / 2) / (c.sigma_overall * std::sqrt(2 * M_PI));
    };
    // Starting at 1 keeps the count axis from having no height when there are no readings.
    double top = 1;
    for (const HistogramCell& b : bins) top = std::max(top, double(b.count));
    if (curve) top = std::max(top, density(c.mean));
    const double head = style::LABEL_SIZE * 2 + 10;  // the LSL, nominal and USL labels above the plot
    const double bottom = 6 + style::TICK_SIZE + 10 + style::LABEL_SIZE;
    // The count ticks come before the box because the left margin depends on their widest label.
    // There is about one tick for 42 units of height.
    const drawing::Ticks counts = drawing::nice_ticks(0, top * 1.08, std::max(3, int((area.height - head - bottom) / 42)), true);
    const double left = drawing::widest_tick_label(counts, style::TICK_SIZE) + 6 + 10 + style::LABEL_SIZE;
    const Box box{area.left + left, area.top + head, area.width - left - 4, area.height - head - bottom};
    // The axis reaches at least the last tick, which may lie above the highest bar plus its 8 %
    // headroom.
    const drawing::Plot plot = drawing::make_plot(box, x_range, {0, std::max(top * 1.08, counts.values.back())});
    drawing::add_value_grid(figure, plot, counts);
    drawing::add_y_title(figure, plot, "Readings in cell", left - style::LABEL_SIZE + 2);
    const drawing::Ticks xs = drawing::nice_ticks(x_range.lo, x_range.hi, std::max(3, int(box.width / 70)));
    drawing::add_x_grid(figure, plot, xs.values);
    for (const double v : xs.values) {
        Text t{{plot.x(v), box.bottom() + 6 + style::TICK_SIZE}, drawing::fixed_text(v, xs.decimals), style::TICK_SIZE,
               Anchor::middle};
        t.color = style::INK;
        figure.add(t, {"tick", {}});
    }
    const std::string units = field_text(model.headers.variables.units, sizeof model.headers.variables.units);
    Text x_title{{box.left + box.width / 2, area.bottom() - 2}, units.empty() ? "Reading" : "Reading (" + units + ")",
                 style::LABEL_SIZE, Anchor::middle};
    x_title.color = style::INK;
    figure.add(x_title, {"axis-title", {}});

    figure.open_group({"histogram", {}});
    for (const HistogramCell& b : bins) {
        const double x0 = plot.x(b.low), x1 = plot.x(b.high), y0 = plot.y(0), y1 = plot.y(b.count);
        drawing::Path bar{{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, true};
        bar.stroke = {style::BAR_EDGE, 0.8, {}};
        bar.has_fill = true;
        bar.fill = style::BAR;
        figure.add(bar, {"cell", {{"count", std::to_string(b.count)}}});
    }
    figure.close_group();
    if (curve) {
        drawing::Path normal;
        normal.stroke = {style::DATA, 1.8, {}};
        const double from = std::max(x_range.lo, c.mean - NORMAL_SPAN * c.sigma_overall);
        const double to = std::min(x_range.hi, c.mean + NORMAL_SPAN * c.sigma_overall);
        // Both ends are included, so 160 steps make 161 points.
        for (int i = 0; i <= CURVE_STEPS; ++i) {
            const double x = from + (to - from) * i / CURVE_STEPS;
            normal.points.push_back(plot.at(x, density(x)));
        }
        figure.add(normal, {"normal", {}});
    }
    // The limit lines, their labels above the plot on two rows where they would meet.
    std::vector<drawing::Box> placed;
    for (const SpecLine& s : specs) {
        const double x = plot.x(s.value);
        drawing::Path line{{{x, box.top}, {x, box.bottom()}}};
        line.stroke = {style::SPEC, 1.6, std::string_view(s.cls) == "nominal" ? std::vector<double>{2, 3} : std::vector<double>{7, 3}};
        figure.add(line, {s.cls, {}});
        const std::string text = std::string(s.name) + " " + drawing::fixed_text(s.value, std::max(0, label_decimals(model, analysis::ChartType::xbar_r) - 1));
        const double w = drawing::text_width(text, style::LABEL_SIZE);
        double baseline = box.top - 5;
        drawing::Box b{x - w / 2, baseline - style::LABEL_SIZE, w, style::LABEL_SIZE + 2};
        // A label near the edge is pushed back inside the area, so it may no longer be centred on
        // its line.
        b.left = std::clamp(b.left, area.left, area.right() - w);
        // Labels arrive as LSL, USL, nominal. Each overlap lifts the newcomer one row, its box and
        // baseline together, and the lifted box is what the remaining labels are tested against.
        // The space kept above the plot allows for two rows.
        for (const drawing::Box& other : placed)
            if (other.overlaps(b)) baseline -= style::LABEL_SIZE + 4, b.top -= style::LABEL_SIZE + 4;
        placed.push_back(b);
        Text t{{b.left + w / 2, baseline}, text, style::LABEL_SIZE, Anchor::middle};
        t.color = style::SPEC;
        figure.add(t, {"label", {{"line", s.cls}}});
    }
    drawing::add_frame(figure, plot);
}

}  // namespace

// For 100 readings log2 is 6.64, rounded up to 7, so 8 cells. Below two readings the logarithm is
// avoided, as log2 of 0 is minus infinity.
int sturges_cells(std::size_t readings) {
    if (readings < 2) return 1;
    return int(std::ceil(std::log2(double(readings)))) + 1;
}

// The cell count must be at least 1. Every reading lands in some cell, so the counts add up to the
// number of readings.
std::vector<HistogramCell> histogram_cells(const std::vector<double>& readings, int cells, double resolution) {
    if (readings.empty()) return {};
    const auto [low, high] = std::minmax_element(readings.begin(), readings.end());
    double from = *low, width = (*high - *low) / cells;
    if (resolution > 0) {
        // The cells together span one step more than the readings, half a step each side.
        const double steps = std::ceil(((*high - *low) / resolution + 1) / cells - 1e-9);
        width = std::max(1.0, steps) * resolution;
        from = *low - resolution / 2;
    } else if (!(*high > *low)) {
        // Equal plain reals would give a width of zero and a division by it below, so they get one
        // cell of width 1 around the value.
        return {{*low - 0.5, *low + 0.5, int(readings.size())}};
    }
    std::vector<HistogramCell> out;
    for (int i = 0; i < cells; ++i) out.push_back({from + width * i, from + width * (i + 1), 0});
    // Adding up widths can miss the maximum by a rounding error, so the last edge is set to it
    // exactly.
    if (resolution <= 0) out.back().high = *high;
    for (const double r : readings) {
        // With 5 cells from 0 to 10, a reading of 4 gives index 2, and 10 gives 5, which the clamp
        // brings back to the last cell, 4.
        const int i = std::clamp(int(std::floor((r - from) / width)), 0, cells - 1);
        ++out[std::size_t(i)].count;
    }
    return out;
}

// The range counts samples from 1 and includes both ends: 3 to 5 visits indices 2, 3 and 4. It
// must lie within the model's samples.
std::vector<double> readings_in_range(const DataModel& model, const FileReport& report) {
    std::vector<double> readings;
    for (int i = report.groups.first - 1; i < report.groups.last; ++i)
        if (!model.samples[std::size_t(i)].deleted) {
            const std::vector<double> r = readings_of(model, std::size_t(i));
            readings.insert(readings.end(), r.begin(), r.end());
        }
    return readings;
}

void lay_out_study(Figure& figure, const Box& area, const DataModel& model, const FileReport& report, int cells) {
    const std::string title = model.name + " \u2014 Capability study, " + samples_text(report.groups);
    const double used = lay_out_title(figure, area, title, model);
    const std::vector<double> readings = readings_in_range(model, report);
    // An area 800 wide gives the table 216 and, after the gap of 24, the histogram 560.
    const double table_width = std::clamp(area.width * 0.27, 170.0, 260.0);
    const Box body{area.left, area.top + used + 6, area.width - table_width - 24, area.height - used - 6};
    lay_out_histogram(figure, body, model, report, readings, cells);
    lay_out_table(figure, {body.right() + 24, body.top + 4, table_width, body.height - 4},
                  table_rows(model, report, readings.size()));
}

}  // namespace report
