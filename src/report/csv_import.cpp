// Import: columns found by name, rows read one by one with the line of each failure, samples
// gathered in wide or long form, then the headers filled and the records written through the
// program's record codecs into a replacement of the target.
#include "report/csv_import.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "pc/dos.h"

namespace report {
namespace {

// Turns a parsed CSV table into a data file in two stages. import_table looks up the date and time
// columns and hands over to import_attributes when a kind is given, else to import_variables; each
// builds a complete ImportedFile in memory, so a bad row ends the import with nothing to write.
// write_data_file then writes headers and records to a replacement and commits it. A failing step
// returns false or nullopt and leaves its reason in the `error` string that is passed down through
// the calls.
constexpr int16_t NO_TIME_HOUR = 25;
// The largest values of a 2-byte and a 4-byte record slot. coded_reading applies the limit to both
// signs, so -32768 is refused although 16 bits could hold it; INT32_SLOT also bounds counts and
// defect totals.
constexpr long long INT16_SLOT = 32767, INT32_SLOT = 2147483647;

std::string line_error(const CsvRow& row, const std::string& what) {
    return "line " + std::to_string(row.line) + ": " + what;
}

// The index of each named column: false after setting `error`.
bool find_columns(const CsvTable& table, const std::vector<std::string>& names,
                  std::vector<std::size_t>& indexes, std::string& error) {
    for (const std::string& name : names) {
        const auto at = std::find(table.header.begin(), table.header.end(), name);
        if (at == table.header.end()) {
            error = "no column \"" + name + "\" in the header row";
            return false;
        }
        indexes.push_back(std::size_t(at - table.header.begin()));
    }
    return true;
}

// A row shorter than the header reads as if its missing fields were empty: a missing date or time
// then means none, a missing reading or count is an error. The static string keeps the returned
// reference valid.
const std::string& field(const CsvRow& row, std::size_t i) {
    static const std::string empty;
    return i < row.fields.size() ? row.fields[i] : empty;
}

std::optional<double> plain_number(const std::string& text) {
    if (text.empty()) return std::nullopt;
    double value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up, so "1,5" and "12 mm" fail. from_chars also reads "inf" and
    // "nan", which isfinite turns away.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<long long> whole_number(const std::string& text) {
    long long value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

// YYYY-MM-DD, or no date for an empty field.
std::optional<DateValue> parse_date(const std::string& text) {
    if (text.empty()) return DateValue{0, 0, 0};
    int y = 0, m = 0, d = 0;
    char tail = 0;
    // The %c catches a character behind the day and raises the result to 4, so 3 means the text
    // ended there. The widths are upper bounds: "2024-3-5" is read too.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) return std::nullopt;
    if (m < 1 || m > 12 || d < 1 || d > 31 || y < 1900 || y > 2099) return std::nullopt;
    // The fields go in as month, day, year.
    return DateValue{int16_t(m), int16_t(d), int16_t(y)};
}

// HH:MM:SS or HH:MM, or no time for an empty field.
std::optional<TimeValue> parse_time(const std::string& text) {
    if (text.empty()) return TimeValue{NO_TIME_HOUR, 0, 0};
    int h = 0, m = 0, s = 0;
    char tail = 0;
    // HH:MM fills two fields and leaves the seconds at 0; a character behind the seconds makes 4
    // and is refused.
    const int got = std::sscanf(text.c_str(), "%2d:%2d:%2d%c", &h, &m, &s, &tail);
    if (got != 2 && got != 3) return std::nullopt;
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return std::nullopt;
    return TimeValue{int16_t(h), int16_t(m), int16_t(s)};
}

// The date and time columns of the row that starts a sample.
struct Stamp {
    std::optional<std::size_t> date, time;
};
bool stamp_head(const CsvRow& row, const Stamp& stamp, SampleHead& head, std::string& error) {
    const auto date = parse_date(stamp.date ? field(row, *stamp.date) : "");
    const auto time = parse_time(stamp.time ? field(row, *stamp.time) : "");
    if (!date || !time) {
        error = line_error(row, date ? "a time that is not HH:MM:SS" : "a date that is not YYYY-MM-DD");
        return false;
    }
    head.date = *date;
    head.time = *time;
    return true;
}

// Zero decimals with base 0, given or by default, means uncoded: the reading is stored as the real
// number itself.
bool coded(const ImportOptions& o) { return o.decimals.value_or(0) != 0 || o.base.value_or(0) != 0; }

// A reading in its stored form: false after setting `error`.
bool stored_reading(const CsvRow& row, const std::string& text, const ImportOptions& o,
                    const VariablesHeader& h, double& stored, double& real, std::string& error) {
    const auto value = plain_number(text);
    if (!value) {
        error = line_error(row, "\"" + text + "\" is no number");
        return false;
    }
    real = *value;
    if (!coded(o)) {
        stored = *value;
        return true;
    }
    // The slot width is worked out from the header, so import_variables must have filled it in
    // before the first reading comes here.
    const long long limit = reading_width(h) == 2 ? INT16_SLOT : INT32_SLOT;
    const auto code = coded_reading(text, h.decimals, h.base, limit);
    if (!code) {
        error = line_error(row, "the reading " + text + " does not fit its slot with base " +
                                    std::to_string(h.base) + " and " + std::to_string(h.decimals) +
                                    " decimals");
        return false;
    }
    stored = double(*code);
    return true;
}

// Starts inverted, so the first reading sets both ends. Without readings the ends stay infinite,
// and import_variables therefore tests for an empty file before using them.
struct Extremes {
    double lo = std::numeric_limits<double>::infinity(), hi = -std::numeric_limits<double>::infinity();
    void take(double x) {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
};

// The groups of rows that form the samples: one row each, or consecutive rows with the same
// value in the sample column.
std::vector<std::vector<const CsvRow*>> sample_rows(const CsvTable& table, std::optional<std::size_t> key) {
    std::vector<std::vector<const CsvRow*>> samples;
    for (const CsvRow& row : table.rows) {
        // Only neighbours are compared: keys A A B B A give three samples, the last with one
        // reading. The pointers lead into `table`, which must outlive the result.
        if (!key || samples.empty() || field(*samples.back().front(), *key) != field(row, *key))
            samples.emplace_back();
        samples.back().push_back(&row);
    }
    return samples;
}

std::optional<ImportedFile> import_variables(const CsvTable& table, const ImportOptions& o,
                                             const Stamp& stamp, std::string& error) {
    std::vector<std::size_t> columns;
    if (!find_columns(table, o.values, columns, error)) return std::nullopt;
    std::optional<std::size_t> key;
    if (o.sample) {
        std::vector<std::size_t> k;
        if (!find_columns(table, {*o.sample}, k, error)) return std::nullopt;
        key = k[0];
        if (columns.size() != 1) {
            error = "--values names one column in the long form (--sample)";
            return std::nullopt;
        }
    }
    const auto groups = sample_rows(table, key);
    // In the long form the first sample sets the size for all; in the wide form it is the number
    // of value columns. A table without rows therefore fails in the long form but gives an empty
    // file in the wide one.
    const std::size_t n = key ? (groups.empty() ? 0 : groups[0].size()) : columns.size();
    if (n < 1 || n > std::size_t(MAX_SAMPLE_SIZE)) {
        error = "samples of " + std::to_string(n) + " readings (1 to 10 can be stored)";
        return std::nullopt;
    }

    ImportedFile file;
    VariablesHeader& h = file.headers.variables;
    h = new_variables_header();
    h.sample_size = int16_t(n);
    h.moving_size = n == 1 ? int16_t(MIN_MOVING_SIZE) : int16_t(0);
    h.base = int16_t(o.base.value_or(0));
    h.decimals = int16_t(o.decimals.value_or(0));
    // A negative mark stands for a file of single readings, which is why write_records and
    // import_summary take the absolute value.
    file.headers.file = new_spc_file_header(n == 1 ? -KIND_VARIABLES : KIND_VARIABLES);
    Extremes extremes;
    for (const auto& rows : groups) {
        if (key && rows.size() != n) {
            error = line_error(*rows.front(), "a sample of " + std::to_string(rows.size()) +
                                                  " readings, the first had " + std::to_string(n));
            return std::nullopt;
        }
        VariablesSample s = new_variables_sample();
        if (!stamp_head(*rows.front(), stamp, s.head, error)) return std::nullopt;
        for (std::size_t j = 0; j < n; ++j) {
            const CsvRow& row = key ? *rows[j] : *rows.front();
            const std::string& text = field(row, key ? columns[0] : columns[j]);
            double real = 0;
            if (!stored_reading(row, text, o, h, s.values[j], real, error)) return std::nullopt;
            extremes.take(real);
        }
        file.variables.push_back(s);
    }
    // Checked before the numbering below narrows the index to 16 bits.
    if (file.variables.size() > std::size_t(MAX_SAMPLES)) {
        error = std::to_string(file.variables.size()) + " samples (at most " + std::to_string(MAX_SAMPLES) + ")";
        return std::nullopt;
    }
    for (std::size_t i = 0; i < file.variables.size(); ++i) file.variables[i].head.sample_no = int16_t(i + 1);
    h.reading_count = uint16_t(file.variables.size() * n);
    // Limits not given default to the smallest and largest reading as written in the CSV, not to
    // their codes. The nominal defaults to the midpoint, so limits of 9.5 and 10.5 give 10.
    h.lower_spec = o.lsl.value_or(file.variables.empty() ? 0.0 : extremes.lo);
    h.upper_spec = o.usl.value_or(file.variables.empty() ? 0.0 : extremes.hi);
    h.nominal = o.nominal.value_or((h.lower_spec + h.upper_spec) / 2);
    return file;
}

// Read as long long, so a number too big for the record is refused and not wrapped; callers can
// then cast the result to int32_t.
std::optional<long long> count_field(const CsvRow& row, std::size_t column, std::string& error) {
    const auto value = whole_number(field(row, column));
    if (!value || *value < 0 || *value > INT32_SLOT) {
        error = line_error(row, "\"" + field(row, column) + "\" is no count");
        return std::nullopt;
    }
    return value;
}

std::optional<ImportedFile> import_attributes(const CsvTable& table, const ImportOptions& o,
                                              const Stamp& stamp, std::string& error) {
    std::vector<std::size_t> columns, defects;
    if (!find_columns(table, {o.counts, o.size}, columns, error) ||
        !find_columns(table, o.defects, defects, error))
        return std::nullopt;
    if (o.defects.size() > std::size_t(MAX_DEFECTS)) {
        error = "--defects names more than 10 columns";
        return std::nullopt;
    }
    // c and u count defects, p and np count defective items; this decides below which field the
    // --counts column fills.
    const bool per_unit = *o.kind == "c" || *o.kind == "u";
    ImportedFile file;
    file.headers.file = new_spc_file_header(KIND_ATTRIBUTES);
    AttributesHeader& h = file.headers.attributes;
    h = new_attributes_header();
    h.defect_count = int16_t(o.defects.size());
    for (std::size_t d = 0; d < o.defects.size(); ++d) {
        // Cut one short of the field, so that a zero is left at its end. Names go to slot d + 1,
        // in step with s.defects, whose slot 0 is the total.
        const std::string name = o.defects[d].substr(0, sizeof h.defects[0].name - 1);
        std::fill(std::begin(h.defects[d + 1].name), std::end(h.defects[d + 1].name), '\0');
        std::copy(name.begin(), name.end(), h.defects[d + 1].name);
    }
    for (const CsvRow& row : table.rows) {
        AttributesSample s = new_attributes_sample(0);
        if (!stamp_head(row, stamp, s.head, error)) return std::nullopt;
        const auto counts = count_field(row, columns[0], error);
        // If the counts were bad, size is left empty too, so the single test below covers both and
        // `error` keeps its first message.
        const auto size = counts ? count_field(row, columns[1], error) : std::nullopt;
        if (!size) return std::nullopt;
        s.size = int32_t(*size);
        long long total = 0;
        for (std::size_t d = 0; d < defects.size(); ++d) {
            const auto c = count_field(row, defects[d], error);
            if (!c) return std::nullopt;
            s.defects[d + 1] = int32_t(*c);
            total += *c;
        }
        // For c and u the defect columns must add up to the count: 7 passes with 3 and 4. For p
        // and np the two may differ, since one item can have several defects.
        if (per_unit && !defects.empty() && total != *counts) {
            error = line_error(row, "the counts " + std::to_string(*counts) +
                                        " are not the sum of the defect columns");
            return std::nullopt;
        }
        if (total > INT32_SLOT) {
            error = line_error(row, "the defects add up beyond what a record holds");
            return std::nullopt;
        }
        s.defectives = per_unit ? 0 : int32_t(*counts);
        s.defects[0] = per_unit ? int32_t(*counts) : int32_t(total);
        file.attributes.push_back(s);
    }
    if (file.attributes.size() > std::size_t(MAX_SAMPLES)) {
        error = std::to_string(file.attributes.size()) + " samples (at most " + std::to_string(MAX_SAMPLES) + ")";
        return std::nullopt;
    }
    for (std::size_t i = 0; i < file.attributes.size(); ++i) file.attributes[i].head.sample_no = int16_t(i + 1);
    h.group_count = uint16_t(file.attributes.size());
    if (!file.attributes.empty()) h.default_size = file.attributes.front().size;
    return file;
}

// Writes a record of N bytes at `position`: false on a failure.
template <std::size_t N>
bool put(pc::DosFile* file, const std::array<uint8_t, N>& bytes, long position) {
    return put_block(file, bytes.data(), N, position, 1) == 0;
}

bool write_records(pc::DosFile* out, const ImportedFile& f) {
    if (!put(out, encode_spc_file_header(f.headers.file), 0)) return false;
    if (std::abs(f.headers.file.type_mark) == KIND_VARIABLES) {
        const VariablesHeader& h = f.headers.variables;
        if (!put(out, encode_variables_header(h), KIND_HEADER_OFFSET)) return false;
        if (f.variables.empty()) return true;
        // The transfer gets a copy, so whatever it does to its buffer leaves the imported file as
        // it was.
        std::vector<VariablesSample> samples = f.variables;
        return move_variables_records(out, h, samples.data(), VARIABLES_RECORDS_OFFSET,
                                      variables_record_length(h), long(samples.size()),
                                      TRANSFER_WRITE) == DataFault::none;
    }
    if (!put(out, encode_attributes_header(f.headers.attributes), KIND_HEADER_OFFSET)) return false;
    if (f.attributes.empty()) return true;
    std::vector<AttributesSample> samples = f.attributes;
    return move_attribute_records(out, samples.data(), 1, long(samples.size()), TRANSFER_WRITE) ==
           DataFault::none;
}

}  // namespace

// Works on the decimal digits and not on a double, so that rounding is exact: "1.005" with 2
// decimals and base 0 gives 101, where the nearest double lies just below 1.005 and would give
// 100. With base 10, "10.25" becomes 1025 - 1000 = 25.
std::optional<long long> coded_reading(const std::string& text, int decimals, int base, long long limit) {
    std::size_t i = 0;
    const bool negative = i < text.size() && (text[i] == '-' || text[i] == '+') && text[i++] == '-';
    std::string digits;  // the integer part and `decimals` fraction digits
    std::size_t integer_digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) digits += text[i++], ++integer_digits;
    std::string fraction;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) fraction += text[i++];
    }
    if (i != text.size() || (integer_digits == 0 && fraction.empty())) return std::nullopt;
    // Must come before the resize, which drops the deciding digit. The rounding is added to the
    // magnitude before the sign, so halves go away from zero: "-1.005" gives -101.
    const bool round_up = fraction.size() > std::size_t(decimals) && fraction[std::size_t(decimals)] >= '5';
    fraction.resize(std::size_t(decimals), '0');
    digits += fraction;
    // Leading zeros would count against the 17 digits. If all are zero, min turns npos into the
    // full length and the text becomes empty, read as 0 below.
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    // Any 17-digit number fits long long, so stoll cannot overflow.
    if (digits.size() > 17) return std::nullopt;
    long long magnitude = digits.empty() ? 0 : std::stoll(digits);
    magnitude += round_up;
    long long scale = 1;
    for (int d = 0; d < decimals; ++d) scale *= 10;
    const long long value = (negative ? -magnitude : magnitude) - (long long)base * scale;
    if (value > limit || value < -limit) return std::nullopt;
    return value;
}

std::optional<ImportedFile> import_table(const CsvTable& table, const ImportOptions& options,
                                         std::string& error) {
    Stamp stamp;
    std::vector<std::size_t> found;
    if (options.date) {
        if (!find_columns(table, {*options.date}, found, error)) return std::nullopt;
        stamp.date = found.back();
    }
    if (options.time) {
        if (!find_columns(table, {*options.time}, found, error)) return std::nullopt;
        stamp.time = found.back();
    }
    return options.kind ? import_attributes(table, options, stamp, error)
                        : import_variables(table, options, stamp, error);
}

std::string import_summary(const ImportedFile& file) {
    if (std::abs(file.headers.file.type_mark) == KIND_VARIABLES) {
        const int n = file.headers.variables.sample_size;
        return std::to_string(file.variables.size()) + " samples of " + std::to_string(n) +
               (n == 1 ? " reading" : " readings");
    }
    return std::to_string(file.attributes.size()) + " samples";
}

// The content goes to a replacement and is put in place by the commit; a write that fails before
// it discards the replacement. `error` gets the reason without the path.
bool write_data_file(const std::string& path, const ImportedFile& file, std::string& error) {
    pc::DosFile* out = pc::dos_open_replacement_host(path);
    if (!out) {
        error = "cannot be created";
        return false;
    }
    if (!write_records(out, file)) {
        pc::dos_discard_replacement(out);
        error = "cannot be written";
        return false;
    }
    if (pc::dos_commit_replacement(out) != 0) {
        error = "cannot be written";
        return false;
    }
    return true;
}

}  // namespace report
