// Import: a CSV table turned into a new data file, as the program's set-up would fill one
// (plain real readings unless a coding is asked for, spec limits from the options or the
// readings, empty header values), and the file written whole through a replacement.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "datafile/record_io.h"
#include "report/csv_text.h"

namespace report {

struct ImportOptions {
    std::vector<std::string> values;      // variables: the reading columns
    std::optional<std::string> sample;    // variables, long form: the sample column
    std::optional<std::string> kind;      // attributes: "p", "np", "c" or "u"
    std::string counts, size;             // attributes
    std::vector<std::string> defects;     // attributes: named defect columns
    std::optional<std::string> date, time;
    std::optional<double> lsl, usl, nominal;
    std::optional<int> decimals, base;
};

struct ImportedFile {
    DataFileHeaders headers{};
    std::vector<VariablesSample> variables;
    std::vector<AttributesSample> attributes;
};

// The file the table makes, or empty after setting `error` (a missing column, a row that
// cannot be read, named by its line; a reading that does not fit its coded slot).
std::optional<ImportedFile> import_table(const CsvTable& table, const ImportOptions& options,
                                         std::string& error);

// "40 samples of 5 readings" or "54 samples".
std::string import_summary(const ImportedFile& file);

// Writes the file at `path` through a temporary file beside it renamed into place: false after
// setting `error`; nothing is left behind on a failure.
bool write_data_file(const std::string& path, const ImportedFile& file, std::string& error);

// The stored form of a reading given as decimal text: (x - base) x 10^decimals rounded to the
// nearest integer (halves away from zero), computed from the digits; empty when the text is
// no number or the value does not fit `limit` in magnitude.
std::optional<long long> coded_reading(const std::string& text, int decimals, int base, long long limit);

}  // namespace report
