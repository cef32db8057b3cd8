// Control chart layout. A chart is one or two panels; a panel holds one or two series (the
// CUSUM's upper and lower sums share one), each a group with class "first" or "second" in
// which its limit lines, its joining line and one marker per sample sit. Labels are kept
// apart: the limit labels are spread along the right edge, a rule label that would cover
// another label is tried on the other side of its point and else left out (the marker keeps
// its rules in data-rules).
#include "report/chart_figure.h"

#include <algorithm>
#include <cmath>

#include "drawing/plot.h"
#include "drawing/style.h"
#include "drawing/text_metrics.h"
#include "drawing/ticks.h"
#include "report/page_parts.h"

namespace report {
namespace {

using analysis::ChartType;
using drawing::Anchor;
using drawing::Box;
using drawing::Figure;
using drawing::Point;
using drawing::Text;
namespace style = drawing::style;

// The axis titles of each type: the first panel's, the second's, and whether its values are
// in the measurement's units.
struct TypeAxes {
    ChartType type;
    const char* first;
    const char* second;
    bool in_units;
};
// Pareto has no row because it is drawn by lay_out_pareto with titles of its own.
constexpr TypeAxes TYPE_AXES[] = {
    {ChartType::xbar_r, "Sample mean", "Sample range", true},
    {ChartType::xbar_s, "Sample mean", "Sample std. deviation", true},
    {ChartType::i_mr, "Individual value", "Moving range", true},
    {ChartType::ewma, "EWMA", "", true},
    {ChartType::cusum, "Cumulative sum (sigma units)", "", false},
    {ChartType::p, "Proportion defective", "", false},
    {ChartType::np, "Number defective", "", false},
    {ChartType::c, "Defects", "", false},
    {ChartType::u, "Defects per unit", "", false},
};

// A type without a row gets the titles of the first row, so a new control chart type needs its row
// above or it is labelled as a sample mean.
const TypeAxes& axes_of(ChartType type) {
    for (const TypeAxes& a : TYPE_AXES)
        if (a.type == type) return a;
    return TYPE_AXES[0];
}

// One limit line of a series: constant, or a value per point (steps).
struct LimitLine {
    // Points at a string literal and is not owned. It is both the class written into the figure
    // and the key to the line's look.
    const char* cls;  // "center", "ucl", "lcl"
    std::string name;
    // Entry i belongs to point i of the series; limit_path indexes both together, so they must
    // have the same length.
    std::vector<double> at;  // per point; NaN where the point has none
};

struct SeriesPoint {
    int sample = 0;
    // The two are independent: a deleted sample may still have a value and is then drawn at it,
    // hollow. value means something only when has_value is set.
    bool deleted = false, has_value = false;
    double value = 0;
    std::vector<int> rules;
};

struct Series {
    const char* cls;  // "first" or "second"
    std::vector<SeriesPoint> points;
    // In the order ucl, center, lcl when there are any: lay_out_control_chart takes lines[1] of a
    // panel's first series as its centre.
    std::vector<LimitLine> lines;
};

// The series of a panel share one value axis. For CUSUM the second series has no lines, as the
// first already carries those of the panel.
struct Panel {
    std::string axis;
    std::vector<Series> series;
};

// Marks a limit that a point does not have. It compares unequal even to itself, so it has to be
// tested with isnan.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Reads one limit from each point through pick, for charts whose limits may change from sample to
// sample. Points without a value get NaN, so whatever their limit fields hold does not reach the
// value range or the labels.
LimitLine limit_line(const char* cls, std::string name, const analysis::Chart& chart,
                     double (*pick)(const analysis::ChartPoint&)) {
    LimitLine line{cls, std::move(name), {}};
    for (const analysis::ChartPoint& p : chart.points) line.at.push_back(p.has_value ? pick(p) : NaN);
    return line;
}

// The same value for every point, also those without a value of their own, so that is_flat holds
// and the line is drawn straight across.
LimitLine flat_line(const char* cls, std::string name, const analysis::Chart& chart, double value) {
    return {cls, std::move(name), std::vector<double>(chart.points.size(), value)};
}

// Turns the report into what is drawn. Point i of the chart is matched with first_rules[i] and
// second_rules[i], so both lists must be as long as chart.points.
std::vector<Panel> panels_of(const DataModel& model, const FileReport& report) {
    const analysis::Chart& chart = *report.chart;
    const TypeAxes& axes = axes_of(chart.type);
    const std::string units = field_text(model.headers.variables.units, sizeof model.headers.variables.units);
    // Units are added only for a type measured in them, in a variables file that names them:
    // "Sample mean (mm)". Proportions, counts and the CUSUM in sigma units stay bare.
    const auto titled = [&](const char* title) {
        return axes.in_units && model.kind == KIND_VARIABLES && !units.empty() ? std::string(title) + " (" + units + ")"
                                                                               : std::string(title);
    };
    const bool cusum = chart.type == ChartType::cusum;
    Series first{"first", {}, {}};
    Series second{"second", {}, {}};
    for (std::size_t i = 0; i < chart.points.size(); ++i) {
        const analysis::ChartPoint& p = chart.points[i];
        SeriesPoint a{p.sample, p.deleted, p.has_value, p.value, report.first_rules[i]};
        // The lower CUSUM sum is stored as a positive number and drawn negated, so that it runs
        // down from 0 towards the lower limit: 3.2 is drawn at -3.2.
        SeriesPoint b{p.sample, p.deleted, p.has_second, cusum ? -p.second : p.second, report.second_rules[i]};
        if (cusum) {
            // The CUSUM signals on the sum that passed h.
            b.rules = p.has_second && p.second > chart.first.ucl ? report.first_rules[i] : std::vector<int>{};
            // Both sums start with the same rules and keep them only if they passed h themselves.
            // With h at 5, an upper sum of 1.2 and a lower sum of 5.6, only the lower point, drawn
            // at -5.6, is a signal. The negated test also clears the rules of a NaN value.
            if (!(p.value > chart.first.ucl)) a.rules.clear();
        }
        first.points.push_back(a);
        second.points.push_back(b);
    }
    if (cusum) {
        // Only the first series gets the lines; giving them to both would draw and label each of
        // them twice.
        first.lines = {flat_line("ucl", "+h", chart, chart.first.ucl), flat_line("center", "0", chart, 0),
                       flat_line("lcl", "\u2212h", chart, chart.first.lcl)};
        return {Panel{axes.first, {first, second}}};
    }
    // These limits are read point by point, so they can step where they differ between samples,
    // while the second panel below has one constant set.
    first.lines = {limit_line("ucl", "UCL", chart, [](const analysis::ChartPoint& p) { return p.ucl; }),
                   limit_line("center", "CL", chart, [](const analysis::ChartPoint& p) { return p.center; }),
                   limit_line("lcl", "LCL", chart, [](const analysis::ChartPoint& p) { return p.lcl; })};
    std::vector<Panel> panels{Panel{titled(axes.first), {first}}};
    if (chart.has_second) {
        second.lines = {flat_line("ucl", "UCL", chart, chart.second.ucl),
                        flat_line("center", "CL", chart, chart.second.center),
                        flat_line("lcl", "LCL", chart, chart.second.lcl)};
        panels.push_back(Panel{titled(axes.second), {second}});
    }
    return panels;
}

// Whether every point with a value has the same limit (the line is drawn straight).
bool is_flat(const LimitLine& line) {
    double seen = NaN;
    for (const double v : line.at) {
        if (std::isnan(v)) continue;
        if (std::isnan(seen)) seen = v;
        // The tolerance is relative for large limits and absolute below 1, so rounding alone does
        // not turn a straight line into steps: a limit of 2000 may vary by 2e-9. The first value
        // is compared with itself and passes.
        if (std::abs(v - seen) > 1e-12 * std::max(1.0, std::abs(seen))) return false;
    }
    return true;
}

// The limit of the latest point that has one, which the label at the right edge shows: NaN, 2.1,
// 2.3, NaN gives 2.3. NaN comes back when no point has a limit.
double last_of(const LimitLine& line) {
    for (auto v = line.at.rbegin(); v != line.at.rend(); ++v)
        if (!std::isnan(*v)) return *v;
    return NaN;
}

// Spans the limits as well as the points, so a limit line stays inside the plot even when all
// samples lie well within it. Deleted samples with a value count too, since they are drawn.
drawing::Range value_range(const Panel& panel) {
    double lo = INFINITY, hi = -INFINITY;
    const auto take = [&](double v) {
        if (std::isfinite(v)) lo = std::min(lo, v), hi = std::max(hi, v);
    };
    for (const Series& s : panel.series) {
        for (const SeriesPoint& p : s.points)
            if (p.has_value) take(p.value);
        for (const LimitLine& l : s.lines)
            for (const double v : l.at) take(v);
    }
    // lo is still above hi only if nothing finite was seen; the axis then runs from 0 to 1 instead
    // of between infinities.
    if (lo > hi) lo = 0, hi = 1;
    // More room above than below: the rule numbers of the highest signals sit over them.
    const drawing::Range r = drawing::padded(lo, hi, 0.07);
    // Adds a further twentieth at the top only: a padded range of 0 to 10 ends at 10.5.
    return {r.lo, r.hi + (r.hi - r.lo) * 0.05};
}

struct LineLook {
    const char* cls;
    drawing::Color color;
    bool dashed;
};
constexpr LineLook LINE_LOOKS[] = {
    {"center", style::CENTER, false},
    {"ucl", style::LIMIT, true},
    {"lcl", style::LIMIT, true},
};

// Compares the text and not the pointers, as equal literals need not share an address. A class
// without a look of its own is drawn like the centre line.
const LineLook& look_of(const char* cls) {
    for (const LineLook& l : LINE_LOOKS)
        if (std::string_view(l.cls) == cls) return l;
    return LINE_LOOKS[0];
}

drawing::Stroke line_stroke(const char* cls) {
    const LineLook& look = look_of(cls);
    return {look.color, style::LIMIT_WIDTH, look.dashed ? std::vector<double>{6, 3} : std::vector<double>{}};
}

// The line across the plot, or steps: each point's limit over its own sample's width.
drawing::Path limit_path(const LimitLine& line, const std::vector<SeriesPoint>& points, const drawing::Plot& plot) {
    drawing::Path path;
    path.stroke = line_stroke(line.cls);
    // A straight line runs from edge to edge of the plot, while steps end half a sample beyond the
    // outer points.
    if (is_flat(line)) {
        const double y = plot.y(last_of(line));
        path.points = {{plot.area.left, y}, {plot.area.right(), y}};
        return path;
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        // A point without a limit adds nothing and does not break the path: with sample 8 missing,
        // the step of sample 7 ends at 7.5 and is joined straight to the start of sample 9 at 8.5.
        if (std::isnan(line.at[i])) continue;
        const double y = plot.y(line.at[i]);
        const double x = double(points[i].sample);
        // Sample 7 covers 6.5 to 7.5, where sample 8 starts, so a change of limit shows as an
        // upright line halfway between the two.
        path.points.push_back({plot.x(x - 0.5), y});
        path.points.push_back({plot.x(x + 0.5), y});
    }
    return path;
}

std::string rules_text(const std::vector<int>& rules) {
    std::string text;
    for (const int r : rules) {
        if (!text.empty()) text += ',';
        text += std::to_string(r);
    }
    return text;
}

// Boxes of the labels already placed, so that no two overlap.
struct LabelBoard {
    std::vector<Box> taken;
    // Tests and records in one call: a box that fits is taken from then on, and a refused one
    // leaves the board as it was. Test everything else about a label before calling it.
    bool place(const Box& box) {
        for (const Box& b : taken)
            if (b.overlaps(box)) return false;
        taken.push_back(box);
        return true;
    }
};

// What the panels of a chart share: one marker size, reduced when samples are crowded, and one
// number of decimals for the limit labels.
struct Layout {
    double marker = style::MARKER;
    int decimals = 4;
};

// Draws one series as a group, in the order limit lines, joining line, markers, rule numbers, so
// that the later ones lie on top. The limit labels must already be on the board, or rule numbers
// could be placed over them.
void add_series(Figure& figure, const Series& series, const drawing::Plot& plot, const Layout& layout,
                LabelBoard& board, double center) {
    figure.open_group({series.cls, {}});
    for (const LimitLine& line : series.lines) figure.add(limit_path(line, series.points, plot), {line.cls, {}});
    drawing::Path joined;
    joined.stroke = {style::DATA_LINE, style::LINE_WIDTH, {}};
    // Deleted samples are passed over, so the line runs straight from the neighbour before to the
    // neighbour after, just as it does across samples without a value.
    for (const SeriesPoint& p : series.points)
        if (p.has_value && !p.deleted) joined.points.push_back(plot.at(p.sample, p.value));
    // Only the joining line is thinned. The markers below are drawn from series.points, so no
    // sample loses its own.
    joined.points = drawing::thinned(joined.points, 2);
    if (joined.points.size() > 1) figure.add(joined, {"data", {}});
    const double edge = layout.marker < 3 ? 0.4 : 0.8;
    for (const SeriesPoint& p : series.points) {
        if (!p.has_value && !p.deleted) continue;
        // A deleted sample without a value of its own (EWMA, CUSUM) is shown on the centre.
        const Point at = plot.at(p.sample, p.has_value ? p.value : center);
        drawing::Marker m{at, drawing::MarkerShape::circle, layout.marker, style::DATA, edge, true, style::DATA};
        drawing::Tags tags{"point", {{"sample", std::to_string(p.sample)}}};
        // Deletion is tested before the rules, so a deleted sample is not drawn as a signal even
        // if it has rules.
        if (p.deleted) {
            m.filled = false;
            m.stroke = style::MUTED;
            m.stroke_width = 1;
            // Hollow circles and signals keep a least size when samples are crowded: with a marker
            // of 2 a deleted sample is still 4 and a triangle 5.
            m.size = std::max(layout.marker, 4.0);
            tags.cls = "deleted";
        } else if (!p.rules.empty()) {
            m.shape = drawing::MarkerShape::triangle;
            m.size = std::max(layout.marker * 1.3, 5.0);
            m.fill = style::SIGNAL;
            m.stroke = style::SIGNAL_EDGE;
            m.stroke_width = 0.8;
            tags.cls = "signal";
            tags.data.push_back({"rules", rules_text(p.rules)});
        }
        figure.add(m, tags);
    }
    // Rule numbers beside the signals, outward from the centre line.
    for (const SeriesPoint& p : series.points) {
        if (p.rules.empty() || p.deleted || !p.has_value) continue;
        const Point at = plot.at(p.sample, p.value);
        const std::string text = rules_text(p.rules);
        const double w = drawing::text_width(text, style::SMALL_SIZE), h = style::SMALL_SIZE;
        const double lift = layout.marker * 0.8 + 3;
        // y grows downwards and text stands on its baseline, so the lower position needs the
        // height of the text added to the lift, the upper one does not.
        const double above = at.y - lift, below = at.y + lift + h;
        const bool up = p.value >= center;
        // The side away from the centre is tried first, then the other. The first that fits ends
        // the loop; if neither does, the number is left out.
        for (const double baseline : {up ? above : below, up ? below : above}) {
            const Box box{at.x - w / 2 - 1, baseline - h, w + 2, h + 2};
            // The plot bounds are tested before the board, because place would record a box that
            // is then not drawn.
            if (box.top < plot.area.top || box.bottom() > plot.area.bottom()) continue;
            if (!board.place(box)) continue;
            Text t{{at.x, baseline}, text, style::SMALL_SIZE, Anchor::middle, true};
            t.color = style::SIGNAL_EDGE;
            figure.add(t, {"rule", {{"sample", std::to_string(p.sample)}}});
            break;
        }
    }
    figure.close_group();
}

// The labels of the lines at the right edge, spread so that none covers another.
void add_line_labels(Figure& figure, const Panel& panel, const drawing::Plot& plot, const Layout& layout,
                     LabelBoard& board) {
    // lines and wanted are filled together, and lines without a limit are skipped in both, so that
    // index i means the same line in each and in the spread positions.
    std::vector<const LimitLine*> lines;
    std::vector<double> wanted;
    for (const Series& s : panel.series)
        for (const LimitLine& l : s.lines) {
            const double v = last_of(l);
            if (std::isnan(v)) continue;
            lines.push_back(&l);
            wanted.push_back(plot.y(v));
        }
    const double gap = style::LABEL_SIZE + 3;
    const std::vector<double> at =
        drawing::spread_apart(wanted, gap, plot.area.top + gap / 2, plot.area.bottom() - gap / 2 + 6);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const double v = last_of(*lines[i]);
        const std::string text = lines[i]->name + " " + drawing::fixed_text(v, layout.decimals);
        // The baseline is lowered by about a third of the text size, which centres the digits on
        // the height of the line.
        Text t{{plot.area.right() + 6, at[i] + style::LABEL_SIZE * 0.35}, text, style::LABEL_SIZE};
        t.color = look_of(lines[i]->cls).color;
        figure.add(t, {"label", {{"line", lines[i]->cls}}});
        // The result is ignored on purpose of order: limit labels are drawn in any case and are
        // recorded so that the rule numbers, placed later, give way to them.
        board.place({t.at.x, at[i] - gap / 2, drawing::text_width(text, style::LABEL_SIZE), gap});
    }
}

// The room needed at the right of the plot. It measures the same text that add_line_labels writes,
// name and decimals included, so a change to one has to be made in the other.
double label_width(const Panel& panel, int decimals) {
    double widest = 0;
    for (const Series& s : panel.series)
        for (const LimitLine& l : s.lines)
            widest = std::max(widest, drawing::text_width(l.name + " " + drawing::fixed_text(last_of(l), decimals),
                                                          style::LABEL_SIZE));
    return widest;
}

// Sample numbers under the lowest panel, each with its date under it when the sample has one.
void add_sample_axis(Figure& figure, const std::vector<drawing::Plot>& plots, const drawing::Ticks& ticks,
                     const DataModel& model) {
    const drawing::Plot& low = plots.back();
    // Every panel gets the grid lines of the samples, while the numbers and dates stand only under
    // the lowest.
    for (const drawing::Plot& plot : plots) drawing::add_x_grid(figure, plot, ticks.values);
    for (const double v : ticks.values) {
        const double x = low.x(v);
        Text n{{x, low.area.bottom() + 6 + style::TICK_SIZE}, drawing::fixed_text(v, 0), style::TICK_SIZE,
               Anchor::middle};
        n.color = style::INK;
        figure.add(n, {"tick", {}});
        // Sample numbers count from 1 and the vector from 0. A tick at 0 would wrap round to the
        // largest size_t, which the next line's bound refuses, so a tick outside the data just has
        // no date.
        const std::size_t i = std::size_t(std::lround(v)) - 1;
        const std::string date = i < model.samples.size() ? date_text(model.samples[i]) : "";
        if (date.empty()) continue;
        Text d{{x, n.at.y + style::SMALL_SIZE + 3}, date, style::SMALL_SIZE, Anchor::middle};
        d.color = style::MUTED;
        figure.add(d, {"date", {}});
    }
}

// Decides whether room for a row of dates is kept at the foot. The first and last sample must lie
// within model.samples, as the index is not checked.
bool has_dates(const DataModel& model, const FileReport& report) {
    for (int i = report.groups.first; i <= report.groups.last; ++i)
        if (!date_text(model.samples[std::size_t(i - 1)]).empty()) return true;
    return false;
}

// The key to the markers, at the bottom left.
void add_legend(Figure& figure, Point at, analysis::RuleSet rules) {
    struct Entry {
        drawing::MarkerShape shape;
        bool filled;
        drawing::Color fill, stroke;
        std::string text;
    };
    const std::string set = rules == analysis::RuleSet::nelson ? "Nelson" : "Western Electric";
    const Entry entries[] = {
        {drawing::MarkerShape::circle, true, style::DATA, style::DATA, "sample"},
        {drawing::MarkerShape::triangle, true, style::SIGNAL, style::SIGNAL_EDGE,
         "signal, with its " + set + " rule numbers"},
        {drawing::MarkerShape::circle, false, style::WHITE, style::MUTED, "deleted, left out"},
    };
    double x = at.x;
    for (const Entry& e : entries) {
        // With no rule set there are no rule numbers to explain, so the signal entry is dropped
        // and the next one moves up to its place.
        if (e.shape == drawing::MarkerShape::triangle && rules == analysis::RuleSet::none) continue;
        figure.add(drawing::Marker{{x + 4, at.y - 3}, e.shape, 6, e.stroke, 0.8, e.filled, e.fill}, {"legend", {}});
        Text t{{x + 12, at.y}, e.text, style::SMALL_SIZE};
        t.color = style::MUTED;
        figure.add(t, {"legend", {}});
        // The step is the 12 from marker to text, the measured text and 18 of space, so the
        // entries follow one another whatever their length.
        x += 12 + drawing::text_width(e.text, style::SMALL_SIZE) + 18;
    }
}

// The heading of a Pareto chart ends after its title; the others add their range of samples and,
// if there are any, the number deleted.
std::string chart_heading(const DataModel& model, const FileReport& report) {
    std::string heading = model.name + " \u2014 " + chart_title(report.type);
    if (report.type == ChartType::pareto) return heading;
    heading += ", " + samples_text(report.groups);
    if (!report.deleted.empty()) heading += " (" + std::to_string(report.deleted.size()) + " deleted)";
    return heading;
}

// Works in two passes. The first finds every panel's range, ticks and label widths; the second
// places the plots with the widest margins found, so that a sample stands at the same x in both
// panels.
void lay_out_control_chart(Figure& figure, Box area, const DataModel& model, const FileReport& report,
                           analysis::RuleSet rules) {
    const std::vector<Panel> panels = panels_of(model, report);
    Layout layout;
    layout.decimals = label_decimals(model, report.type);
    const bool dated = has_dates(model, report);
    // From the plot down: sample numbers, dates if there are any, the axis title and the legend.
    // add_sample_axis measures from the plot, the title and legend from the foot of the area, so
    // this sum has to match both.
    const double bottom = 6 + style::TICK_SIZE + (dated ? style::SMALL_SIZE + 3 : 0) + 8 + style::LABEL_SIZE + 10 +
                          style::SMALL_SIZE + 2;
    const double gap = 16;
    // What the panels share once the gaps are taken off: in an area of 600 with 80 at the foot,
    // two panels share 504, as 302.4 and 201.6.
    const double height = area.height - bottom - gap * double(panels.size() - 1);
    // The first panel takes three fifths when there are two.
    const double shares[2] = {panels.size() == 2 ? 0.6 : 1.0, 0.4};
    std::vector<drawing::Ticks> value_ticks;
    std::vector<drawing::Range> ranges;
    double left = 0, right = 0;
    for (std::size_t i = 0; i < panels.size(); ++i) {
        ranges.push_back(value_range(panels[i]));
        // Aims at one tick for every 34 units of height and at least 3: a panel 302.4 high asks
        // for 8.
        value_ticks.push_back(drawing::nice_ticks(ranges[i].lo, ranges[i].hi,
                                                  std::max(3, int(height * shares[i] / 34))));
        left = std::max(left, drawing::widest_tick_label(value_ticks[i], style::TICK_SIZE));
        right = std::max(right, label_width(panels[i], layout.decimals));
    }
    left += 6 + 10 + style::LABEL_SIZE;
    right += 14;
    std::vector<drawing::Plot> plots;
    double top = area.top;
    const drawing::Range samples =
        drawing::padded(report.groups.first, report.groups.last, report.groups.last > report.groups.first ? 0.02 : 0);
    // Leaves at least 0.6 of a sample at each end, more than the half sample by which limit steps
    // reach out. It also gives a single sample some width: sample 5 alone spans at least 4.4 to
    // 5.6.
    const drawing::Range x_range{std::min(samples.lo, report.groups.first - 0.6),
                                 std::max(samples.hi, report.groups.last + 0.6)};
    for (std::size_t i = 0; i < panels.size(); ++i) {
        const Box box{area.left + left, top, area.width - left - right, height * shares[i]};
        plots.push_back(drawing::make_plot(box, x_range, ranges[i]));
        top += box.height + gap;
    }
    const double plot_width = plots[0].area.width;
    const double count = double(report.groups.last - report.groups.first + 1);
    // Markers take up to 0.7 of the room of a sample, within the two bounds: 300 samples across
    // 900 units have 3 each, which makes 2.1 before the clamp.
    layout.marker = std::clamp(plot_width / count * 0.7, style::MIN_MARKER, style::MARKER);

    // The last sample number stands for the widest one. Where dates are shown a full date usually
    // needs more room and then sets the spacing.
    const double sample_label = std::max(drawing::text_width(std::to_string(report.groups.last), style::TICK_SIZE),
                                         dated ? drawing::text_width("0000-00-00", style::SMALL_SIZE) : 0.0);
    const drawing::Ticks sample_ticks = drawing::nice_ticks(report.groups.first, report.groups.last,
                                                            std::max(2, int(plot_width / (sample_label + 16))), true);
    // One board for all panels, so that labels of the first also keep those of the second off.
    LabelBoard board;
    // The grids of all panels come before any series, so that they lie under the data.
    for (std::size_t i = 0; i < panels.size(); ++i) {
        drawing::add_value_grid(figure, plots[i], value_ticks[i]);
        drawing::add_y_title(figure, plots[i], panels[i].axis, left - style::LABEL_SIZE + 2);
    }
    add_sample_axis(figure, plots, sample_ticks, model);
    for (std::size_t i = 0; i < panels.size(); ++i) {
        drawing::add_frame(figure, plots[i]);
        add_line_labels(figure, panels[i], plots[i], layout, board);
        // For CUSUM the centre is 0, so the negated lower sum counts as below it and its rule
        // numbers are tried underneath first.
        const double center = last_of(panels[i].series[0].lines[1]);  // ucl, center, lcl
        for (const Series& s : panels[i].series) add_series(figure, s, plots[i], layout, board, center);
    }
    const drawing::Plot& low = plots.back();
    const double axis_title_y = area.bottom() - style::SMALL_SIZE - 8;
    Text title{{low.area.left + low.area.width / 2, axis_title_y}, "Sample", style::LABEL_SIZE, Anchor::middle};
    title.color = style::INK;
    figure.add(title, {"axis-title", {}});
    add_legend(figure, {low.area.left, area.bottom() - 2}, rules);
}

// Draws the bars on a count axis that runs to the total and not to the largest bar, so that the
// cumulative line can share the plot: both meet the same height at 100 %.
void lay_out_pareto(Figure& figure, Box area, const FileReport& report) {
    const std::vector<analysis::ParetoRow>& rows = report.pareto;
    if (rows.empty()) {
        Text t{{area.left + area.width / 2, area.top + area.height / 2}, "No defects counted", style::LABEL_SIZE,
               Anchor::middle};
        t.color = style::MUTED;
        figure.add(t, {"empty", {}});
        return;
    }
    double top_count = 0;
    for (const analysis::ParetoRow& r : rows) top_count = std::max(top_count, double(r.weighted));
    double total = 0;
    for (const analysis::ParetoRow& r : rows) total += double(r.weighted);
    const double bottom = 6 + style::TICK_SIZE * 2 + 10;
    // The axis ends 4 % above the total, which leaves room over the 100 % point: a total of 50
    // gives an axis to 52.
    const drawing::Ticks counts = drawing::nice_ticks(0, total * 1.04, std::max(3, int((area.height - bottom) / 42)));
    const double left = drawing::widest_tick_label(counts, style::TICK_SIZE) + 6 + 10 + style::LABEL_SIZE;
    const double right = drawing::text_width("100 %", style::TICK_SIZE) + 14 + style::LABEL_SIZE;
    const Box box{area.left + left, area.top, area.width - left - right, area.height - bottom};
    // Bars on the count axis (0..total), the cumulative line on the percentage axis beside it.
    const drawing::Plot plot = drawing::make_plot(box, {0, double(rows.size())}, {0, total * 1.04});
    drawing::add_value_grid(figure, plot, counts);
    drawing::add_y_title(figure, plot, "Weighted count", left - style::LABEL_SIZE + 2);
    const double slot = box.width / double(rows.size());
    figure.open_group({"first", {}});
    std::vector<Point> cumulative;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const analysis::ParetoRow& r = rows[i];
        // An eighth or so of the slot stays free on each side, so a bar fills 76 % of it.
        const double x0 = plot.x(double(i)) + slot * 0.12, x1 = plot.x(double(i + 1)) - slot * 0.12;
        const double y = plot.y(double(r.weighted));
        drawing::Path bar{{{x0, box.bottom()}, {x1, box.bottom()}, {x1, y}, {x0, y}}, true};
        bar.stroke = {style::BAR_EDGE, 0.8, {}};
        bar.has_fill = true;
        bar.fill = style::BAR;
        figure.add(bar, {"bar", {{"name", r.name}, {"weighted", std::to_string(r.weighted)}}});
        Text name{{(x0 + x1) / 2, box.bottom() + 6 + style::TICK_SIZE}, drawing::fitted(r.name, slot - 4, style::TICK_SIZE),
                  style::TICK_SIZE, Anchor::middle};
        name.color = style::INK;
        figure.add(name, {"tick", {}});
        // Inside the top of the bar where it fits: the cumulative line passes over the first bar's top.
        const bool inside = box.bottom() - y > style::SMALL_SIZE + 8;
        Text count{{(x0 + x1) / 2, inside ? y + style::SMALL_SIZE + 3 : y - 4}, std::to_string(r.weighted),
                   style::SMALL_SIZE, Anchor::middle};
        count.color = style::MUTED;
        figure.add(count, {"count", {}});
        // Puts the percentage on the count axis: 40 % in a box 520 high is 0.4 / 1.04 * 520 = 200
        // above the foot. The factor 1.04 must be the one used for the axis.
        cumulative.push_back({(x0 + x1) / 2, box.bottom() - (r.cumulative / 100) * (total / (total * 1.04)) * box.height});
    }
    // Drawn after the bars so as to lie over them; its white squares follow, so that the line does
    // not show through.
    drawing::Path line{cumulative};
    line.stroke = {style::SIGNAL_EDGE, style::LINE_WIDTH, {}};
    figure.add(line, {"cumulative", {}});
    for (std::size_t i = 0; i < rows.size(); ++i)
        figure.add(drawing::Marker{cumulative[i], drawing::MarkerShape::square, 5, style::SIGNAL_EDGE, 0.8, true,
                                   style::WHITE},
                   {"cumulative", {{"percent", drawing::fixed_text(rows[i].cumulative, 1)}}});
    figure.close_group();
    // The percentage axis on the right: 0 % at the foot, 100 % at the total.
    for (int pct = 0; pct <= 100; pct += 20) {
        // The same formula as for the cumulative points, so that a point at 60 % stands level with
        // its label.
        const double y = box.bottom() - pct / 100.0 * (total / (total * 1.04)) * box.height;
        Text t{{box.right() + 6, y + style::TICK_SIZE * 0.35}, std::to_string(pct) + " %", style::TICK_SIZE};
        t.color = style::INK;
        figure.add(t, {"tick", {}});
    }
    Text pct_title{{box.right() + right - 4, box.top + box.height / 2}, "Cumulative percent", style::LABEL_SIZE,
                   Anchor::middle, false, true};
    pct_title.color = style::INK;
    figure.add(pct_title, {"axis-title", {}});
    drawing::add_frame(figure, plot);
}

}  // namespace

// Used both for a single picture and for a page of the book, so it keeps to the area it is given.
// The title is laid out first because its height decides where the body begins: if it used 40, the
// body starts 46 down and is 46 shorter.
void lay_out_chart(Figure& figure, const Box& area, const DataModel& model, const FileReport& report,
                   analysis::RuleSet rules) {
    const double used = lay_out_title(figure, area, chart_heading(model, report), model);
    const Box body{area.left, area.top + used + 6, area.width, area.height - used - 6};
    if (report.type == ChartType::pareto)
        lay_out_pareto(figure, body, report);
    else
        lay_out_control_chart(figure, body, model, report, rules);
}

Figure chart_figure(const DataModel& model, const FileReport& report, analysis::RuleSet rules, double width,
                    double height) {
    Figure figure;
    figure.width = width;
    figure.height = height;
    // The margin is 3 % of the shorter side, kept between 8 and 24: 1000 by 700 gives 21, while
    // 100 by 100 would give 3 and gets 8.
    const double margin = std::clamp(std::min(width, height) * 0.03, 8.0, 24.0);
    lay_out_chart(figure, {margin, margin, width - 2 * margin, height - 2 * margin}, model, report, rules);
    return figure;
}

}  // namespace report
