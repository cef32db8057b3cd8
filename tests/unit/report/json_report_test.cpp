// stats --json as a script reads it: the text parsed back by nlohmann's parser holds the keys
// in the manual's order and every value of the report, doubles exactly, undefined numbers as
// null, for a variables report with signals and deleted samples and for a Pareto report.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include <nlohmann/json.hpp>

#include "report/report_output.h"

namespace {

using namespace report;
using Json = nlohmann::ordered_json;
// NaN and the infinities have no JSON form, so a report field holding one has to read back as
// null. NaN also compares unequal to itself, so the tests check for null and never against NaN.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// Both tests compare against this one list, so a Pareto report must carry the same keys as a
// variables report, with null or an empty array where it has nothing to give.
const std::vector<std::string> TOP_KEYS = {"file",   "kind",    "header", "sample_size", "samples",
                                           "groups", "deleted", "chart",  "points",      "signals",
                                           "sigma",  "capability", "normality", "pareto"};

// An ordered_json iterates in the order of the parsed text, so comparing this list checks key
// order as well as presence. Plain nlohmann::json would sort the keys and lose that.
std::vector<std::string> keys_of(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

// A finite double as the same double, anything else as null.
Json expected_number(double x) { return std::isfinite(x) ? Json(x) : Json(nullptr); }

DataModel variables_model() {
    DataModel model;
    model.name = "T.SPC";
    model.kind = KIND_VARIABLES;
    // The quotes and the backslash need escaping in JSON, and byte 0x82 is é in code page 437, so
    // it must be converted before the text is valid UTF-8.
    std::strcpy(model.headers.file.header_values[0], "say \"hi\" \\ \x82");  // code page 437
    std::strcpy(model.headers.file.header_values[3], "M-7");
    model.samples.resize(4);
    // Index 1 is sample 2, the one variables_report() lists in `deleted`. The test still expects
    // "samples" to be 4, so deleted samples count.
    model.samples[1].deleted = true;
    model.variables.n = 5;
    return model;
}

analysis::ChartPoint point(int sample, bool deleted, bool has_value, double value, double lcl, double ucl,
                           bool has_second, double second) {
    analysis::ChartPoint p;
    p.sample = sample;
    p.deleted = deleted;
    p.has_value = has_value;
    p.value = value;
    p.lcl = lcl;
    p.ucl = ucl;
    p.has_second = has_second;
    p.second = second;
    return p;
}

// The figures are set by hand rather than computed from variables_model(), as only their passage
// into the text is tested. Several have more digits than default stream precision would keep.
FileReport variables_report() {
    FileReport r;
    r.type = analysis::ChartType::xbar_r;
    r.groups = {1, 4};
    r.deleted = {2};
    analysis::Chart c;
    c.first = {74.001234567890123, 74.0141, 73.98836};
    c.has_second = true;
    c.second_name = "range";
    c.second = {0.0232, 0.049, 0};
    c.sigma = 0.009976;
    // Point 1 holds 0.1 + 0.2, which needs 17 digits to read back exactly. Point 2 has neither
    // value, so its zeros must become null. Point 3 has a value, but NaN with infinite limits.
    // Point 4 lacks only the second value.
    c.points = {point(1, false, true, 74.0106, 73.98836, 74.0141, true, 0.1 + 0.2),
                point(2, true, false, 0, 0, 0, false, 0),
                point(3, false, true, NaN, -INF, INF, true, 1e-300),
                point(4, false, true, -1.5e21, 73.98836, 74.0141, false, 0)};
    r.chart = c;
    // The rule lists run parallel to the points, while `signals` names samples from 1: index 2
    // with {1, 5} is the signal {3, false, {1, 5}}. Keep the two in step when changing either.
    r.first_rules = {{}, {}, {1, 5}, {2}};
    r.second_rules = {{}, {}, {1}, {}};
    r.signals = {{3, false, {1, 5}}, {3, true, {1}}, {4, false, {2}}};
    r.sigma_overall = 0.0100278;
    r.spec = analysis::SpecLimits{73.95, 74.05, std::nullopt};
    // The NaN lands in cpm, which the test expects as null, like the nominal left unset in `spec`.
    r.capability =
        analysis::Capability{74.0012, 0.0100278, 1.67, 1.61, 1.66, 1.60, NaN, 0, 0.005, 3e-7, 1.2e-6};
    r.normality = analysis::Normality{0.31, 0.312, 0.55};
    return r;
}

TEST(JsonReport, AVariablesReportReadsBackWithEveryValue) {
    const DataModel model = variables_model();
    const FileReport report = variables_report();
    const std::string text = json_report(model, report);
    ASSERT_EQ(text.back(), '\n');
    // The first line end is also the last character, so the whole report is a single line.
    EXPECT_EQ(text.find('\n'), text.size() - 1);
    const Json d = Json::parse(text);
    EXPECT_EQ(keys_of(d), TOP_KEYS);
    EXPECT_EQ(d.at("file"), "T.SPC");
    EXPECT_EQ(d.at("kind"), "variables");
    // The expected header comes from header_fields() itself, so this shows only that the two
    // agree; the literal below pins the converted text independently.
    Json header = Json::object();
    for (const auto& [label, value] : header_fields(model)) header[label] = value;
    EXPECT_EQ(d.at("header"), header);
    EXPECT_EQ(d.at("header").begin().value(), "say \"hi\" \\ \u00e9");
    EXPECT_EQ(d.at("sample_size"), 5);
    EXPECT_EQ(d.at("samples"), 4);
    EXPECT_EQ(d.at("groups"), Json::array({1, 4}));
    EXPECT_EQ(d.at("deleted"), Json::array({2}));

    const analysis::Chart& c = *report.chart;
    EXPECT_EQ(keys_of(d.at("chart")), (std::vector<std::string>{"type", "center", "ucl", "lcl", "second"}));
    EXPECT_EQ(d.at("chart").at("type"), "xbar-r");
    EXPECT_EQ(d.at("chart").at("center").get<double>(), c.first.center);
    EXPECT_EQ(d.at("chart").at("second"),
              (Json{{"name", "range"}, {"center", c.second.center}, {"ucl", c.second.ucl},
                    {"lcl", c.second.lcl}}));

    // A fatal check, because indexing a const JSON array past its end in the loop is undefined.
    ASSERT_EQ(d.at("points").size(), c.points.size());
    for (std::size_t i = 0; i < c.points.size(); ++i) {
        const analysis::ChartPoint& p = c.points[i];
        const Json& got = d.at("points")[i];
        EXPECT_EQ(keys_of(got), (std::vector<std::string>{"sample", "value", "lcl", "ucl", "second",
                                                          "deleted", "rules"}));
        EXPECT_EQ(got.at("sample"), p.sample) << i;
        // The flag decides before the number does: a point without a value gives null for its
        // limits too, whatever they hold.
        EXPECT_EQ(got.at("value"), p.has_value ? expected_number(p.value) : Json(nullptr)) << i;
        EXPECT_EQ(got.at("lcl"), p.has_value ? expected_number(p.lcl) : Json(nullptr)) << i;
        EXPECT_EQ(got.at("ucl"), p.has_value ? expected_number(p.ucl) : Json(nullptr)) << i;
        EXPECT_EQ(got.at("second"), p.has_second ? expected_number(p.second) : Json(nullptr)) << i;
        EXPECT_EQ(got.at("deleted"), p.deleted) << i;
        // An empty rule list must read back as [], not null. Rules of the second chart appear only
        // under "signals".
        EXPECT_EQ(got.at("rules"), Json(report.first_rules[i])) << i;
    }
    ASSERT_EQ(d.at("signals").size(), report.signals.size());
    for (std::size_t i = 0; i < report.signals.size(); ++i) {
        const Signal& s = report.signals[i];
        EXPECT_EQ(d.at("signals")[i], (Json{{"sample", s.sample}, {"chart", s.second ? "second" : "first"},
                                         {"rules", s.rules}}));
    }
    EXPECT_EQ(d.at("sigma"), (Json{{"within", c.sigma}, {"overall", report.sigma_overall}}));
    const analysis::Capability& k = *report.capability;
    EXPECT_EQ(d.at("capability"),
              (Json{{"lsl", 73.95}, {"usl", 74.05}, {"nominal", nullptr}, {"cp", k.cp}, {"cpk", k.cpk},
                    {"pp", k.pp}, {"ppk", k.ppk}, {"cpm", nullptr}, {"observed_below", k.observed_below},
                    {"observed_above", k.observed_above}, {"expected_below", k.expected_below},
                    {"expected_above", k.expected_above}}));
    EXPECT_EQ(d.at("normality"),
              (Json{{"test", "anderson-darling"}, {"a2", 0.31}, {"a2_adjusted", 0.312}, {"p", 0.55}}));
    EXPECT_TRUE(d.at("pareto").is_null());
}

TEST(JsonReport, AParetoReportHasNoPointsAndItsRows) {
    DataModel model;
    model.name = "DEFECTS.SPC";
    model.kind = KIND_PARETO;
    FileReport report;
    report.type = analysis::ChartType::pareto;
    report.sigma_overall = NaN;
    // Weighted counts are 120 x 2 = 240 and 70 unweighted, 310 in all, so a percentage is the
    // weighted count divided by 3.1: about 77.4 and 22.6, reaching 100.
    report.pareto = {{"SCRATCH", 120, 2, 240, 240.0 / 3.1, 240.0 / 3.1},
                     {analysis::ALL_OTHER, 70, std::nullopt, 70, 70.0 / 3.1, 100.0}};
    const Json d = Json::parse(json_report(model, report));
    EXPECT_EQ(keys_of(d), TOP_KEYS);
    EXPECT_EQ(d.at("kind"), "pareto");
    EXPECT_TRUE(d.at("sample_size").is_null() && d.at("groups").is_null() && d.at("sigma").is_null() &&
                d.at("capability").is_null() && d.at("normality").is_null());
    EXPECT_EQ(d.at("chart"), (Json{{"type", "pareto"}}));
    EXPECT_EQ(d.at("points"), Json::array());
    EXPECT_EQ(d.at("signals"), Json::array());
    EXPECT_EQ(d.at("deleted"), Json::array());
    ASSERT_EQ(d.at("pareto").size(), 2u);
    // The parser's comparison treats an integer and a double of equal value as equal, so 240
    // matches whether written as 240 or 240.0.
    EXPECT_EQ(d.at("pareto")[0], (Json{{"name", "SCRATCH"}, {"count", 120}, {"weight", 2}, {"weighted", 240},
                                       {"percent", 240.0 / 3.1}, {"cumulative", 240.0 / 3.1}}));
    EXPECT_TRUE(d.at("pareto")[1].at("weight").is_null());
    // The literal, with its two spaces, pins the text of ALL_OTHER as scripts see it.
    EXPECT_EQ(d.at("pareto")[1].at("name"), "All  Other");
}

}  // namespace
