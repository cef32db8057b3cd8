// CSV as the report command reads and writes it: RFC 4180 rows read through libcsv, with the
// line each row starts on and the separator (',' or ';') found from the header row, and the
// quoting of one field for writing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace report {

struct CsvRow {
    int line = 0;  // 1-based line of the file where the row starts
    std::vector<std::string> fields;
};

struct CsvTable {
    std::vector<std::string> header;
    std::vector<CsvRow> rows;  // after the header; blank lines are no rows
};

// The table of `text`, or empty after setting `error` ("line 7: ..."). A header row is required.
std::optional<CsvTable> parse_csv(std::string_view text, std::string& error);

// A field as it goes into a row: quoted when it holds a separator, a quote, a line end or
// leading or trailing blanks, with its quotes doubled.
std::string csv_field(std::string_view text);
// Fields joined by ',' and ended by LF.
std::string csv_row(const std::vector<std::string>& fields);

}  // namespace report
