// A data file as the report command sees it: the headers, each sample's date, time, note and
// deletion mark, and the values in the analysis core's form, read through the program's own
// codecs (record_io, note_format). Reading never changes a file.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/charts.h"
#include "datafile/record_io.h"

namespace report {

struct SampleInfo {
    bool deleted = false;
    DateValue date{};
    TimeValue time{};
    std::string note;  // without its trailing spaces, in UTF-8
};

struct DataModel {
    std::string path;  // as given
    std::string name;  // the file's own name, for messages and reports
    int kind = 0;      // KIND_VARIABLES, KIND_ATTRIBUTES or KIND_PARETO
    DataFileHeaders headers{};
    std::vector<SampleInfo> samples;
    analysis::VariablesSeries variables;      // kind 1
    std::vector<AttributesSample> attributes;  // kind 2
};

// Reads the data file at `path` and its note file NAME.NOT beside it (any case). Empty after
// setting `error` to the reason (a missing file, a foreign file, a damaged or truncated one).
std::optional<DataModel> load_data_file(const std::string& path, std::string& error);

// The six header fields as (label, value): the labels of VARDEK.INF in the current directory,
// else the program's defaults; trailing spaces cut, code page 437 shown as UTF-8.
std::vector<std::pair<std::string, std::string>> header_fields(const DataModel& model);

// A text field of a record (up to `size` bytes, to its first NUL) without trailing spaces, in
// UTF-8.
std::string field_text(const char* text, std::size_t size);

// The readings of sample i as real values.
std::vector<double> readings_of(const DataModel& model, std::size_t i);

// Whether the name is that of an existing file, in any case of its letters, in `directory`;
// the name found.
std::optional<std::string> find_in_directory(const std::string& directory, const std::string& name);

}  // namespace report
