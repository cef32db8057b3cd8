// Reading CSV through libcsv in strict mode, a line at a time so that every row knows the line
// it starts on (a quoted field may run over several lines; LF, CR LF and a lone CR end a line);
// writing it field by field.
#include "report/csv_text.h"

#include <csv.h>

namespace report {
namespace {

// What the parser's callbacks build.
struct Collector {
    std::vector<CsvRow> rows;
    CsvRow current;
    bool in_row = false;
    int line = 1;
};

void on_field(void* bytes, std::size_t length, void* data) {
    Collector& c = *static_cast<Collector*>(data);
    if (!c.in_row) {
        c.current = CsvRow{c.line, {}};
        c.in_row = true;
    }
    c.current.fields.emplace_back(static_cast<const char*>(bytes), length);
}

void on_row(int, void* data) {
    Collector& c = *static_cast<Collector*>(data);
    if (!c.in_row) return;
    c.rows.push_back(std::move(c.current));
    c.in_row = false;
}

// The separator of the header row: ';' when it holds more semicolons than commas outside
// quotes.
unsigned char separator_of(std::string_view text) {
    int commas = 0, semicolons = 0;
    bool quoted = false;
    for (char ch : text) {
        if (ch == '"') quoted = !quoted;
        if (!quoted && (ch == '\n' || ch == '\r')) break;
        if (!quoted) commas += ch == ',', semicolons += ch == ';';
    }
    return semicolons > commas ? ';' : ',';
}

// The end of the line that starts at `start`: after an LF, a CR LF, or a CR alone (which also
// ends a row for the parser).
std::size_t line_end(std::string_view text, std::size_t start) {
    const std::size_t at = text.find_first_of("\r\n", start);
    if (at == std::string_view::npos) return text.size();
    return text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? at + 2 : at + 1;
}

}  // namespace

std::optional<CsvTable> parse_csv(std::string_view text, std::string& error) {
    csv_parser parser;
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) {
        error = "out of memory";
        return std::nullopt;
    }
    csv_set_delim(&parser, separator_of(text));
    Collector collector;
    bool ok = true;
    std::size_t start = 0;
    while (ok && start < text.size()) {
        const std::size_t end = line_end(text, start);
        const std::string_view line = text.substr(start, end - start);
        ok = csv_parse(&parser, line.data(), line.size(), on_field, on_row, &collector) == line.size();
        if (ok) ++collector.line;
        start = end;
    }
    if (ok) ok = csv_fini(&parser, on_field, on_row, &collector) == 0;
    if (!ok) error = std::string("line ").append(std::to_string(collector.line)).append(": ").append(csv_strerror(csv_error(&parser)));
    csv_free(&parser);
    if (!ok) return std::nullopt;
    if (collector.rows.empty()) {
        error = "no header row";
        return std::nullopt;
    }
    CsvTable table;
    table.header = std::move(collector.rows.front().fields);
    table.rows.assign(std::make_move_iterator(collector.rows.begin() + 1),
                      std::make_move_iterator(collector.rows.end()));
    return table;
}

std::string csv_field(std::string_view text) {
    // The reader trims unquoted spaces and tabs at either end.
    const auto blank = [](char ch) { return ch == ' ' || ch == '\t'; };
    const bool quote = text.find_first_of(",;\"\r\n") != std::string_view::npos ||
                       (!text.empty() && (blank(text.front()) || blank(text.back())));
    if (!quote) return std::string(text);
    std::string out = "\"";
    for (char ch : text) {
        if (ch == '"') out += '"';
        out += ch;
    }
    return out + "\"";
}

std::string csv_row(const std::vector<std::string>& fields) {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) out += ',';
        out += csv_field(fields[i]);
    }
    return out + "\n";
}

}  // namespace report
