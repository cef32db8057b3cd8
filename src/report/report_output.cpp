// Writing a file's report. The JSON object is written as it goes, in the order of the
// command's manual, so that a file of thousands of samples builds no tree of its points; each
// value goes through nlohmann's serializer (small parts as small ordered objects), so that a
// number the data do not define is null, never NaN, and every double is the shortest text that
// reads back to the same value.
#include "report/report_output.h"

#include <cmath>
#include <cstdio>
#include <set>
#include <string_view>

#include <nlohmann/json.hpp>

namespace report {
namespace {

using Json = nlohmann::ordered_json;
using analysis::ChartType;

// JSON text appended to a string: brackets, commas and keys written here, each value by
// nlohmann's serializer, byte for byte as dump() writes the same value inside a tree.
class JsonWriter {
public:
    // The serializer appends to the same string as the brackets and keys, so the pieces land in
    // call order. The string must outlive the writer, which keeps a reference to it.
    explicit JsonWriter(std::string& out)
        : out_(out), serializer_(nlohmann::detail::output_adapter<char, std::string>(out), ' ') {}
    // Clearing pending_ lets the first element follow the bracket without a comma. For [1,2] the 1
    // sets the flag, and the 2 then writes the comma ahead of itself.
    void open(char bracket) {
        separate();
        out_ += bracket;
        pending_ = false;
    }
    // No comma goes before a closing bracket. The closed array or object is itself a value to its
    // parent, so the next sibling needs one.
    void close(char bracket) {
        out_ += bracket;
        pending_ = true;
    }
    // A key of the report's own, plain ASCII that needs no escape.
    void key(std::string_view name) {
        separate();
        out_ += '"';
        out_ += name;
        out_ += "\":";
        // The value after the colon belongs to this key, so it must not get a comma of its own.
        pending_ = false;
    }
    void value(const Json& v) {
        separate();
        // Compact output without ASCII escaping: UTF-8 text passes through as it is. The
        // serializer's default error handling is strict, so a string that is not valid UTF-8
        // throws.
        serializer_.dump(v, false, false, 0);
        pending_ = true;
    }
    void field(std::string_view name, const Json& v) {
        key(name);
        value(v);
    }

private:
    void separate() {
        if (pending_) out_ += ',';
    }
    std::string& out_;
    nlohmann::detail::serializer<Json> serializer_;
    bool pending_ = false;  // a value was written: a comma comes before the next
};

// Infinities become null as well as NaN, since JSON has no spelling for either.
Json number(double x) { return std::isfinite(x) ? Json(x) : Json(nullptr); }

std::string kind_word(int kind) {
    return kind == KIND_VARIABLES ? "variables" : kind == KIND_ATTRIBUTES ? "attributes" : "pareto";
}

Json limits_json(const analysis::Limits& l) {
    return Json{{"center", number(l.center)}, {"ucl", number(l.ucl)}, {"lcl", number(l.lcl)}};
}

void write_numbers(JsonWriter& w, const std::vector<int>& numbers) {
    w.open('[');
    for (int x : numbers) w.value(x);
    w.close(']');
}

Json chart_json(const FileReport& report) {
    Json chart;
    chart["type"] = std::string(analysis::chart_type_name(report.type));
    // Without a chart the object holds the type alone; the limit keys are absent rather than null.
    if (!report.chart) return chart;
    const analysis::Chart& c = *report.chart;
    // The limits are held in a named object because items() refers to the object it walks; a
    // temporary in the loop header would be gone before the first step.
    const Json first = limits_json(c.first);
    for (const auto& [key, value] : first.items()) chart[key] = value;
    // A CUSUM chart reports "second" as null even when has_second is set. text_report makes the
    // same exception, so the two must change together.
    const bool second = c.has_second && c.type != ChartType::cusum;
    if (second) {
        Json s{{"name", std::string(c.second_name)}};
        const Json second_limits = limits_json(c.second);
        for (const auto& [key, value] : second_limits.items()) s[key] = value;
        chart["second"] = s;
    } else {
        chart["second"] = nullptr;
    }
    return chart;
}

void write_point(JsonWriter& w, const analysis::ChartPoint& p, const std::vector<int>& rules) {
    w.open('{');
    w.field("sample", p.sample);
    // A point without a value has no limits either in the output: all three fields become null,
    // whatever numbers the point carries.
    w.field("value", p.has_value ? number(p.value) : Json(nullptr));
    w.field("lcl", p.has_value ? number(p.lcl) : Json(nullptr));
    w.field("ucl", p.has_value ? number(p.ucl) : Json(nullptr));
    w.field("second", p.has_second ? number(p.second) : Json(nullptr));
    w.field("deleted", p.deleted);
    w.key("rules");
    write_numbers(w, rules);
    w.close('}');
}

void write_points(JsonWriter& w, const FileReport& report) {
    w.open('[');
    // first_rules runs parallel to the points and needs an entry for each of them. Breaks on the
    // second chart are not listed here; they reach the output through write_signals. Without a
    // chart the array is empty.
    if (report.chart)
        for (std::size_t i = 0; i < report.chart->points.size(); ++i)
            write_point(w, report.chart->points[i], report.first_rules[i]);
    w.close(']');
}

void write_signals(JsonWriter& w, const FileReport& report) {
    w.open('[');
    for (const Signal& s : report.signals) {
        w.open('{');
        w.field("sample", s.sample);
        w.field("chart", s.second ? "second" : "first");
        w.key("rules");
        write_numbers(w, s.rules);
        w.close('}');
    }
    w.close(']');
}

Json capability_json(const FileReport& report) {
    if (!report.capability) return nullptr;
    const analysis::Capability& c = *report.capability;
    // spec must be set whenever capability is, as it is read here without a test. text_report
    // relies on the same pairing.
    const analysis::SpecLimits& s = *report.spec;
    return Json{{"lsl", number(s.lsl)},
                {"usl", number(s.usl)},
                {"nominal", s.nominal ? number(*s.nominal) : Json(nullptr)},
                {"cp", number(c.cp)},
                {"cpk", number(c.cpk)},
                {"pp", number(c.pp)},
                {"ppk", number(c.ppk)},
                {"cpm", number(c.cpm)},
                {"observed_below", number(c.observed_below)},
                {"observed_above", number(c.observed_above)},
                {"expected_below", number(c.expected_below)},
                {"expected_above", number(c.expected_above)}};
}

Json normality_json(const FileReport& report) {
    if (!report.normality) return nullptr;
    const analysis::Normality& n = *report.normality;
    return Json{{"test", "anderson-darling"},
                {"a2", number(n.a2)},
                {"a2_adjusted", number(n.a2_adjusted)},
                {"p", number(n.p)}};
}

Json pareto_json(const FileReport& report) {
    // A Pareto file with no rows gives an empty array, which keeps it apart from the null of the
    // other chart types.
    if (report.type != ChartType::pareto) return nullptr;
    Json rows = Json::array();
    for (const analysis::ParetoRow& r : report.pareto)
        rows.push_back(Json{{"name", r.name},
                            {"count", r.count},
                            {"weight", r.weight ? Json(*r.weight) : Json(nullptr)},
                            {"weighted", r.weighted},
                            {"percent", number(r.percent)},
                            {"cumulative", number(r.cumulative)}});
    return rows;
}

Json header_json(const DataModel& model) {
    Json header = Json::object();  // a label given twice keeps its first place and its last value
    for (const auto& [label, value] : header_fields(model)) header[label] = value;
    return header;
}

Json sigma_json(const DataModel& model, const FileReport& report) {
    // The within figure comes from the chart and the overall one from the report, so without a
    // chart the whole object is null, not half filled.
    if (model.kind != KIND_VARIABLES || !report.chart) return nullptr;
    return Json{{"within", number(report.chart->sigma)}, {"overall", number(report.sigma_overall)}};
}

Json sample_size_json(const DataModel& model) {
    if (model.kind == KIND_VARIABLES) return model.variables.n;
    if (model.kind == KIND_ATTRIBUTES) return model.headers.attributes.default_size;
    return nullptr;
}

// "%.*g" of a number, or "-" when the data do not define it.
std::string text_number(double x, int digits = 6) {
    if (!std::isfinite(x)) return "-";
    char buffer[64];
    // The precision counts significant digits, not decimal places: 1234.5678 prints as 1234.57
    // with 6 digits and as 1234.5678 with 8. Large numbers switch to an exponent, so 1234567 with
    // 6 digits is 1.23457e+06.
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, x);
    return buffer;
}

std::string rule_list(const std::vector<int>& rules) {
    std::string text;
    // The separator goes before each number but the first, so 1 and 5 give "1, 5" and an empty
    // list gives an empty string. text_report uses this for deleted sample numbers too.
    for (int r : rules) text += (text.empty() ? "" : ", ") + std::to_string(r);
    return text;
}

// The signal's lines, one per rule: "NAME.SPC sample 37: moving range rule 1 (...)".
void signal_lines(const DataModel& model, const FileReport& report, const Signal& s,
                  analysis::RuleSet rules, std::string& out) {
    for (int rule : s.rules) {
        out += model.name + " sample " + std::to_string(s.sample) + ": ";
        // A signal on the second chart needs report.chart to be set, since the name is read from
        // it. text_report reads the chart before calling, and check_lines returns early without
        // one.
        if (s.second) out += std::string(report.chart->second_name) + " ";
        out += "rule " + std::to_string(rule) + " (" + std::string(analysis::rule_text(rules, rule)) + ")\n";
    }
}

}  // namespace

std::string json_report(const DataModel& model, const FileReport& report) {
    std::string out;
    // A size estimate that spares repeated growth, not a limit: 40 points reserve 1024 + 160 * 40
    // = 7424 bytes, and the string still grows if they need more.
    out.reserve(1024 + 160 * (report.chart ? report.chart->points.size() : 0));
    JsonWriter w(out);
    // The keys appear in the order of these calls. Each key() must be followed by exactly one
    // value, here an array written by a helper; field() does both steps.
    w.open('{');
    w.field("file", model.name);
    w.field("kind", kind_word(model.kind));
    w.field("header", header_json(model));
    w.field("sample_size", sample_size_json(model));
    // This counts the samples of the whole file, while "groups" below gives the part of them that
    // the report covers, such as [1,40].
    w.field("samples", model.samples.size());
    w.field("groups", report.type == ChartType::pareto ? Json(nullptr)
                                                       : Json::array({report.groups.first, report.groups.last}));
    w.key("deleted");
    write_numbers(w, report.deleted);
    w.field("chart", chart_json(report));
    w.key("points");
    write_points(w, report);
    w.key("signals");
    write_signals(w, report);
    w.field("sigma", sigma_json(model, report));
    w.field("capability", capability_json(report));
    w.field("normality", normality_json(report));
    w.field("pareto", pareto_json(report));
    w.close('}');
    out += '\n';
    return out;
}

std::string text_report(const DataModel& model, const FileReport& report, analysis::RuleSet rules) {
    std::string out = "File: " + model.name + " (" + kind_word(model.kind) + ")\n";
    for (const auto& [label, value] : header_fields(model)) out += "  " + label + ": " + value + "\n";
    if (report.type == ChartType::pareto) {
        out += "Pareto of the weighted counts:\n";
        char line[160];
        for (const analysis::ParetoRow& r : report.pareto) {
            // The string made by to_string lives until the end of this full expression, so its
            // c_str() is still valid while snprintf reads it. Percentages are printed as they
            // come, without scaling.
            std::snprintf(line, sizeof line, "  %-12s %8lld x %-4s = %8lld  %6.2f %%  %6.2f %%\n",
                          r.name.c_str(), r.count, r.weight ? std::to_string(*r.weight).c_str() : "-",
                          r.weighted, r.percent, r.cumulative);
            out += line;
        }
        if (report.pareto.empty()) out += "  (no defects counted)\n";
        // Returning here keeps Pareto reports away from the chart access below.
        return out;
    }
    out += "Samples: " + std::to_string(model.samples.size()) + ", in range " +
           std::to_string(report.groups.first) + "-" + std::to_string(report.groups.last);
    if (model.kind == KIND_VARIABLES) out += ", " + std::to_string(model.variables.n) + " readings each";
    out += "\nDeleted: " + (report.deleted.empty() ? std::string("none") : rule_list(report.deleted)) + "\n";
    // Each report that is not a Pareto one must carry a chart by this point; the optional is read
    // without a test.
    const analysis::Chart& c = *report.chart;
    out += "Chart: " + std::string(analysis::chart_type_name(report.type)) + "  centre " +
           text_number(c.first.center, 8) + "  UCL " + text_number(c.first.ucl, 8) + "  LCL " +
           text_number(c.first.lcl, 8) + "\n";
    if (c.has_second && c.type != ChartType::cusum)
        out += "  " + std::string(c.second_name) + ": centre " + text_number(c.second.center, 8) +
               "  UCL " + text_number(c.second.ucl, 8) + "  LCL " + text_number(c.second.lcl, 8) + "\n";
    // With no signals "none" ends this line; otherwise the line breaks here and signal_lines adds
    // one line per broken rule.
    out += "Signals:" + std::string(report.signals.empty() ? " none\n" : "\n");
    std::string lines;
    for (const Signal& s : report.signals) signal_lines(model, report, s, rules, lines);
    out += lines;
    // Both sigmas are printed just with the capability, whereas the JSON report gives them for a
    // variables file whenever it has a chart.
    if (report.capability) {
        const analysis::Capability& k = *report.capability;
        const analysis::SpecLimits& s = *report.spec;
        out += "Sigma: within " + text_number(c.sigma) + ", overall " + text_number(report.sigma_overall) + "\n";
        out += "Capability: LSL " + text_number(s.lsl, 8) + "  USL " + text_number(s.usl, 8) +
               "  nominal " + (s.nominal ? text_number(*s.nominal, 8) : "-") + "\n";
        out += "  Cp " + text_number(k.cp, 4) + "  Cpk " + text_number(k.cpk, 4) + "  Pp " +
               text_number(k.pp, 4) + "  Ppk " + text_number(k.ppk, 4) + "  Cpm " + text_number(k.cpm, 4) + "\n";
        out += "  beyond LSL: observed " + text_number(k.observed_below, 4) + ", expected " +
               text_number(k.expected_below, 4) + "; beyond USL: observed " +
               text_number(k.observed_above, 4) + ", expected " + text_number(k.expected_above, 4) + "\n";
        // Normality is read without a test of its own, so a report with a capability must have it
        // set too.
        const analysis::Normality& n = *report.normality;
        out += "Normality (Anderson-Darling): A2 " + text_number(n.a2, 4) + ", adjusted " +
               text_number(n.a2_adjusted, 4) + ", p " + text_number(n.p, 4) + "\n";
    }
    return out;
}

std::string check_lines(const DataModel& model, const FileReport& report, analysis::RuleSet rules,
                        int last) {
    if (!report.chart) return "";
    std::set<int> recent;
    const auto& points = report.chart->points;
    // Walks back from the newest point until `last` different samples are collected, passing over
    // deleted ones. With samples 1 to 5, sample 5 deleted and last = 2, it keeps 4 and 3. The size
    // is cast to int so that a zero or negative `last` selects nothing instead of being compared
    // as unsigned.
    for (auto p = points.rbegin(); p != points.rend() && int(recent.size()) < last; ++p)
        if (!p->deleted) recent.insert(p->sample);
    std::string out;
    // Signals keep the report's order, and those on the second chart count as well, because the
    // match is by sample number alone.
    for (const Signal& s : report.signals)
        if (recent.count(s.sample)) signal_lines(model, report, s, rules, out);
    return out;
}

}  // namespace report
