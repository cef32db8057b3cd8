// Export: the columns of each kind of file as a table of column makers, readings decoded from
// their stored form by the core's coding.
#include "report/csv_export.h"

#include <charconv>
#include <cstdio>

#include "report/csv_text.h"

namespace report {
namespace {

// Builds the whole CSV as one string: export_csv picks the maker for the file's kind, which writes
// a header row and then one row per sample or Pareto entry through csv_row. Sample rows share
// their first five columns from sample_columns, so both sample headers must start with the same
// five names. An hour of 25 marks a sample without a time, since 0 is midnight.
constexpr int16_t NO_TIME_HOUR = 25;

// The columns every sample row starts with.
std::vector<std::string> sample_columns(const DataModel& model, std::size_t i) {
    const SampleInfo& s = model.samples[i];
    return {std::to_string(i + 1), date_text(s.date), time_text(s.time), s.deleted ? "1" : "0", s.note};
}

// An attributes file without defect names keeps its defects as the total alone: exported as
// one column "defects", so that the counts of a c or u chart are not lost.
bool total_only(const DataModel& model) {
    if (model.headers.attributes.defect_count != 0) return false;
    // Slot 0 of a sample's defects is the total and the named defects start at slot 1. A file
    // whose totals are all zero gets no extra column.
    for (const AttributesSample& s : model.attributes)
        if (s.defects[0] != 0) return true;
    return false;
}

std::string variables_csv(const DataModel& model) {
    std::vector<std::string> header{"sample", "date", "time", "deleted", "note"};
    for (int j = 1; j <= model.variables.n; ++j) header.push_back(std::string("x").append(std::to_string(j)));
    std::string out = csv_row(header);
    for (std::size_t i = 0; i < model.samples.size(); ++i) {
        std::vector<std::string> row = sample_columns(model, i);
        // The header has variables.n reading columns, so readings_of must give as many values for
        // the row to line up.
        for (double x : readings_of(model, i)) row.push_back(real_text(x));
        out += csv_row(row);
    }
    return out;
}

std::string attributes_csv(const DataModel& model) {
    const AttributesHeader& h = model.headers.attributes;
    std::vector<std::string> header{"sample", "date", "time", "deleted", "note", "size", "defectives"};
    for (int d = 1; d <= h.defect_count; ++d)
        header.push_back(field_text(h.defects[d].name, sizeof h.defects[d].name));
    const bool total = total_only(model);
    if (total) header.push_back("defects");
    std::string out = csv_row(header);
    for (std::size_t i = 0; i < model.samples.size(); ++i) {
        const AttributesSample& s = model.attributes[i];
        std::vector<std::string> row = sample_columns(model, i);
        row.push_back(std::to_string(s.size));
        row.push_back(std::to_string(s.defectives));
        for (int d = 1; d <= h.defect_count; ++d) row.push_back(std::to_string(s.defects[d]));
        if (total) row.push_back(std::to_string(s.defects[0]));
        out += csv_row(row);
    }
    return out;
}

std::string pareto_csv(const DataModel& model) {
    const ParetoBlock& b = model.headers.pareto;
    std::string out = csv_row({"name", "count", "weight"});
    // Entries count from 0, unlike the defects of an attributes file, and are written in stored
    // order without ranking.
    for (int i = 0; i < b.entry_count; ++i)
        out += csv_row({field_text(b.entries[i].name, sizeof b.entries[i].name),
                        std::to_string(b.entries[i].quantity), std::to_string(b.entries[i].weight)});
    return out;
}

}  // namespace

std::string real_text(double value) {
    char buffer[64];
    // to_chars ignores the locale, so the decimal mark is a point. A double needs at most 24
    // characters in this form, so the buffer suffices; no zero is appended, hence the end pointer.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string date_text(DateValue date) {
    // Month 0 marks a sample without a date, as the import stores it for an empty field.
    if (date.month == 0) return "";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date.year, date.month, date.day);
    return buffer;
}

std::string time_text(TimeValue time) {
    if (time.hour == NO_TIME_HOUR) return "";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", time.hour, time.minute, time.second);
    return buffer;
}

std::string export_csv(const DataModel& model) {
    if (model.kind == KIND_VARIABLES) return variables_csv(model);
    if (model.kind == KIND_ATTRIBUTES) return attributes_csv(model);
    // Every other kind is treated as a Pareto file.
    return pareto_csv(model);
}

}  // namespace report
