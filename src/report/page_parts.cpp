// Title blocks and label formats of the report's pages.
#include "report/page_parts.h"

#include <cstdio>

#include "drawing/plot.h"
#include "drawing/style.h"
#include "drawing/text_metrics.h"

namespace report {
namespace {

using analysis::ChartType;
namespace style = drawing::style;

struct TypeTitle {
    ChartType type;
    const char* title;
};
// chart_title searches this table, so a chart type without a row here gets an empty title.
constexpr TypeTitle TYPE_TITLES[] = {
    {ChartType::xbar_r, "Xbar-R chart"}, {ChartType::xbar_s, "Xbar-S chart"}, {ChartType::i_mr, "I-MR chart"},
    {ChartType::ewma, "EWMA chart"},     {ChartType::cusum, "CUSUM chart"},   {ChartType::p, "p chart"},
    {ChartType::np, "np chart"},         {ChartType::c, "c chart"},           {ChartType::u, "u chart"},
    {ChartType::pareto, "Pareto chart"},
};


}  // namespace

std::string samples_text(const GroupRange& range) {
    if (range.first == range.last) return "sample " + std::to_string(range.first);
    return "samples " + std::to_string(range.first) + "\u2013" + std::to_string(range.last);
}

std::string chart_title(ChartType type) {
    for (const TypeTitle& t : TYPE_TITLES)
        if (t.type == type) return t.title;
    return "";
}

double lay_out_title(drawing::Figure& figure, const drawing::Box& area, const std::string& title,
                     const DataModel& model) {
    // y moves down as lines are added; the returned height is measured from where it stops.
    double y = area.top + style::TITLE_SIZE;
    drawing::Text head{{area.left, y}, drawing::fitted(title, area.width, style::TITLE_SIZE, true),
                       style::TITLE_SIZE, drawing::Anchor::start, true};
    head.color = style::INK;
    figure.add(head, {"title", {}});
    // The fields that have a value, "LABEL: value", packed onto at most two lines.
    std::vector<std::string> lines(1);
    for (const auto& [label, value] : header_fields(model)) {
        if (value.empty()) continue;
        // The label "Part" with the value "A1" becomes "Part: A1", while "Part:" gets just the
        // space. The empty test comes first because back() on an empty string is undefined.
        const std::string item = label + (label.empty() || label.back() == ':' ? " " : ": ") + value;
        const std::string joined = lines.back().empty() ? item : lines.back() + "   " + item;
        // An item that starts a line is taken whatever its width, since fitted shortens it when
        // drawn. Once the second line is full, further items are still joined to it and fall to
        // the same cut.
        if (lines.back().empty() || drawing::text_width(joined, style::SUBTITLE_SIZE) <= area.width)
            lines.back() = joined;
        else if (lines.size() < 2)
            lines.push_back(item);
        else
            lines.back() = joined;  // cut below
    }
    for (const std::string& line : lines) {
        // With no filled field the single starting line stays empty and adds no height.
        if (line.empty()) continue;
        y += style::SUBTITLE_SIZE + 5;
        drawing::Text t{{area.left, y}, drawing::fitted(line, area.width, style::SUBTITLE_SIZE),
                        style::SUBTITLE_SIZE};
        t.color = style::MUTED;
        figure.add(t, {"header", {}});
    }
    return y - area.top + 8;
}

int label_decimals(const DataModel& model, ChartType type) {
    switch (type) {
        case ChartType::p:
        case ChartType::u: return 4;
        case ChartType::np:
        case ChartType::c: return 2;
        case ChartType::cusum: return 3;
        default: break;
    }
    const analysis::Coding coding = model.variables.coding;
    // Zero decimals with a zero base counts as uncoded and gives 6; two decimals give 3, and zero
    // decimals with a nonzero base give 1.
    return coding.decimals == 0 && coding.base == 0 ? 6 : coding.decimals + 1;
}

std::string date_text(const SampleInfo& sample) {
    // Month 0 marks a sample without a date.
    if (sample.date.month == 0) return "";
    char buffer[16];
    // The remainders bound the fields to four, two and two digits, so the text fits the buffer.
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", sample.date.year % 10000, sample.date.month % 100,
                  sample.date.day % 100);
    return buffer;
}

}  // namespace report
