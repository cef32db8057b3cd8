// Fuzzes the report command's CSV reader and the import built on it: any bytes are either
// refused with a reason or give a table whose rows start on increasing lines, which written
// out again reads back to the same fields, and from which the import builds a file or says
// why not.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>

#include "report/csv_import.h"
#include "report/csv_text.h"

namespace {

// The table as the writer puts it, read again.
void check_round_trip(const report::CsvTable& table) {
    std::string text = report::csv_row(table.header);
    for (const report::CsvRow& row : table.rows) {
        // A row of one empty field is written as a blank line, which holds no row.
        if (row.fields.size() == 1 && row.fields[0].empty()) return;
        text += report::csv_row(row.fields);
    }
    if (table.header.size() == 1 && table.header[0].empty()) return;
    std::string error;
    const auto again = report::parse_csv(text, error);
    assert(again && "what the writer wrote reads back");
    assert(again->header == table.header);
    assert(again->rows.size() == table.rows.size());
    for (std::size_t i = 0; i < table.rows.size(); ++i) assert(again->rows[i].fields == table.rows[i].fields);
}

void import_with(const report::CsvTable& table, report::ImportOptions options) {
    std::string error;
    const auto file = report::import_table(table, options, error);
    assert(file || !error.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto table = report::parse_csv(text, error);
    if (!table) {
        assert(!error.empty());
        return 0;
    }
    for (std::size_t i = 1; i < table->rows.size(); ++i) assert(table->rows[i].line > table->rows[i - 1].line);
    check_round_trip(*table);
    if (table->header.empty()) return 0;
    const std::string first = table->header[0], last = table->header.back();
    report::ImportOptions wide;
    wide.values = table->header.size() > 10 ? std::vector<std::string>{first} : table->header;
    import_with(*table, wide);
    report::ImportOptions coded = wide;
    coded.decimals = 2;
    coded.base = 10;
    import_with(*table, coded);
    report::ImportOptions long_form;
    long_form.sample = first;
    long_form.values = {last};
    long_form.date = last;
    import_with(*table, long_form);
    report::ImportOptions counts;
    counts.kind = "u";
    counts.counts = first;
    counts.size = last;
    counts.defects = {last};
    import_with(*table, counts);
    return 0;
}
