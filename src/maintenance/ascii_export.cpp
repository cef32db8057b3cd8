// The ASCII export: every sample of a data file, deleted ones too, as one line of NAME.dat in
// the layout the user accepts, the file ending in Ctrl-Z. NAME.dat is written only once the
// layout is accepted and every sample has been read, so that ESC or a damaged data file leaves
// an existing NAME.dat as it was.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "datafile/block_io.h"
#include "datafile/data_file_names.h"
#include "datafile/file_lock.h"
#include "values/job_codes.h"
#include "datafile/file_replace.h"
#include "datafile/sample_io.h"
#include "maintenance/ascii_exchange.h"
#include "maintenance/common.h"
#include "pc/dos.h"
#include "variables/control_limits.h"
#include "ui/messages.h"
#include "ui/screen.h"

namespace {

constexpr int HELP_LINE_PLEASE_WAIT = 3;
constexpr int REAL_DECIMALS = 6;  // readings kept as plain doubles
// The import's peek ends the text at this same byte, so it is never taken as part of a token.
constexpr char END_OF_TEXT = 0x1A;
// Bounds the memory for decoded records only; the text built from them still grows to the size of
// the whole export.
constexpr long RECORDS_A_READ = 256;

// "%ld " and "%.*f " of the C library; to_chars gives the same characters, faster. A number
// too long for the buffer, or a precision that is no precision, goes through snprintf.
void append_long(std::string& out, long value) {
    // A 64-bit long takes at most 20 characters with its sign, so to_chars cannot run out of room
    // and its error code needs no check.
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out.append(text, end);
    out += ' ';
}

void append_fixed(std::string& out, double value, int precision) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, precision);
    // A negative precision is left to snprintf, which treats it as omitted and writes six
    // decimals.
    if (precision >= 0 && result.ec == std::errc{}) {
        out.append(text, result.ptr);
        out += ' ';
        return;
    }
    // The first call only measures. 1e70 with 2 decimals gives 71 digits, a point, 2 decimals and
    // the space, 75 characters; the extra byte takes the terminating null, which is not appended.
    // A failed call returns a negative length, held to 0, so nothing is added.
    const int length = std::snprintf(nullptr, 0, "%.*f ", precision, value);
    std::string long_text(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
    std::snprintf(long_text.data(), long_text.size(), "%.*f ", precision, value);
    out.append(long_text.data(), static_cast<std::size_t>(std::max(length, 0)));
}

// A sample without a time (hour 25) or without a date (month 0) is written with the mark
// alone, in digits, so that the import reads it back as no time or no date: its other parts
// mean nothing, and a negative one would write a "-" that splits the field.
constexpr int NO_TIME_HOUR = 25, NO_DATE_MONTH = 0;
constexpr const char* NO_TIME_TEXT = "25:00:00";
constexpr const char* NO_DATE_TEXT = "00/00/00";

void append_time(std::string& out, const TimeValue& time) {
    char text[9];
    format_time(time.hour, time.minute, time.second, text);
    out += time.hour == NO_TIME_HOUR ? NO_TIME_TEXT : text;
    out += ' ';
}

void append_date(std::string& out, const DateValue& date) {
    char text[9];
    format_date(date.month, date.day, date.year, text);
    out += date.month == NO_DATE_MONTH ? NO_DATE_TEXT : text;
    out += ' ';
}

// This entry of the item array is an on/off switch, not the place of a field.
bool with_numbers(const AsciiLayout& layout) { return layout.item[WITH_NUMBERS] == 1; }

// Reads the samples a run of records at a time and appends their lines: 0, or -1 once
// reported.
int variables_text(pc::DosFile* data, const AsciiLayout& layout, const VariablesHeader& header,
                   std::string& text) {
    // reading_count counts single readings: 130 readings in samples of 5 are 26 records. Readings
    // left over that fill no whole sample are not exported. sample_size must not be 0.
    const long records = header.reading_count / header.sample_size;
    const int length = variables_record_length(header);
    // One buffer serves every run: 600 records are read as 256, 256 and 88. Without records it is
    // empty and the loop does not run.
    std::vector<VariablesSample> samples(static_cast<std::size_t>(std::min(records, RECORDS_A_READ)));
    for (long k = 0; k < records; k += RECORDS_A_READ) {
        const long count = std::min(RECORDS_A_READ, records - k);
        if (transfer_samples(data, header, samples.data(), VARIABLES_RECORDS_OFFSET + k * length,
                             length, count, TRANSFER_READ) != 0)
            return -1;
        for (long i = 0; i < count; ++i)
            append_variables_line(layout, header, samples[std::size_t(i)], text);
    }
    return 0;
}

int attributes_text(pc::DosFile* data, const AsciiLayout& layout, const AttributesHeader& header,
                    std::string& text) {
    // group_count already counts samples, so nothing is divided here.
    const long records = header.group_count;
    std::vector<uint8_t> bytes(static_cast<std::size_t>(std::min(records, RECORDS_A_READ) * ATTRIBUTES_SAMPLE_SIZE));
    for (long k = 0; k < records; k += RECORDS_A_READ) {
        const long count = std::min(RECORDS_A_READ, records - k);
        // Record positions are asked for by a number starting at 1, while k starts at 0.
        if (read_block(data, bytes.data(), ATTRIBUTES_SAMPLE_SIZE, attributes_record_position(k + 1),
                       count) != 0) {
            show_error(ERR_SPC_READ);
            return -1;
        }
        for (long i = 0; i < count; ++i) {
            // The decoder takes one record as a fixed-size array, so each is copied out of the
            // run; the record's size and the stride through the run must agree.
            AttributesSampleBytes record;
            std::copy_n(bytes.begin() + i * ATTRIBUTES_SAMPLE_SIZE, record.size(), record.begin());
            append_attributes_line(layout, header, decode_attributes_sample(record), text);
        }
    }
    return 0;
}

}  // namespace

// Walks the places from 1 up, so a field whose place is 0 is left out. read_variables_sample walks
// the same way, which lets a line be read back with the layout that wrote it.
void append_variables_line(const AsciiLayout& layout, const VariablesHeader& header,
                           const VariablesSample& sample, std::string& line) {
    const int items = ascii_layout_items(KIND_VARIABLES);
    // Base and decimals both 0 mark readings stored as plain doubles, the same test as in
    // imported_reading: 1.5 is then written as 1.500000. With only the decimals 0, no decimals are
    // written.
    const int precision = header.base == 0 && header.decimals == 0 ? REAL_DECIMALS : header.decimals;
    for (int position = 1; position < items; ++position) {
        switch (layout_item_at(layout, items, position)) {
            case AT_SAMPLE_NO: append_long(line, sample.head.sample_no); break;
            case AT_TIME: append_time(line, sample.head.time); break;
            case AT_DATE: append_date(line, sample.head.date); break;
            case AT_VALUES:
                for (int j = 0; j < header.sample_size; ++j) {
                    // Numbers start at 1 and come before their reading: 1.5 and 2 become "1
                    // 1.500000 2 2.000000 ". The import reads each number as a token of its own
                    // and drops it.
                    if (with_numbers(layout)) append_long(line, j + 1);
                    append_fixed(line, to_real(sample.values[j], header), precision);
                }
                break;
            default: break;  // no field at this place
        }
    }
    line += "\r\n";
}

void append_attributes_line(const AsciiLayout& layout, const AttributesHeader& header,
                            const AttributesSample& sample, std::string& line) {
    const int items = ascii_layout_items(KIND_ATTRIBUTES);
    for (int position = 1; position < items; ++position) {
        switch (layout_item_at(layout, items, position)) {
            case AT_SAMPLE_NO: append_long(line, sample.head.sample_no); break;
            case AT_TIME: append_time(line, sample.head.time); break;
            case AT_DATE: append_date(line, sample.head.date); break;
            case AT_VALUES:
                // Starts at 1 because defects[0] holds the total, which has its own field,
                // AT_TOTAL.
                for (int i = 1; i <= header.defect_count; ++i) {
                    const char* name = header.defects[i].name;
                    // Bounded by the field, so a name that fills it without a null is not read
                    // past its end.
                    const std::size_t name_length = strnlen(name, sizeof header.defects[i].name);
                    if (with_numbers(layout)) {
                        // The quotes let the import skip a name holding spaces or digits as a
                        // whole; it then looks for the next digit, where the count starts.
                        line += '"';
                        line.append(name, name_length);
                        line += "\" ";
                    }
                    append_long(line, sample.defects[i]);
                }
                break;
            case AT_SIZE: append_long(line, sample.size); break;
            case AT_DEFECTIVES: append_long(line, sample.defectives); break;
            case AT_TOTAL: append_long(line, sample.defects[0]); break;
            default: break;
        }
    }
    line += "\r\n";
}

int export_ascii() {
    ask(ASK_FILE);
    pc::DosFile* data = pc::dos_open(current_data_file("spc"), pc::OpenMode::read);
    if (!data) {
        show_error(ERR_SPC_OPEN);
        return 1;
    }
    // Read under a shared lock, with the same checks as the data file job: a Pareto file or a
    // damaged header is refused.
    DataFileHeaders headers;
    DataFileLock lock;
    const int kind = lock_data_file(data, current_file_stem(), LOCK_READER, lock)
                         ? read_data_file_headers(data, KIND_WITH_SAMPLES, headers)
                         : -1;
    AsciiLayout layout = default_ascii_layout();
    if (kind > 0 && edit_ascii_layout(headers.file.type_mark, &layout) == CODE_F10) {
        show_help_line(menu_frame(), HELP_LINE_PLEASE_WAIT);
        std::string text;
        const int read = kind == KIND_VARIABLES
                             ? variables_text(data, layout, headers.variables, text)
                             : attributes_text(data, layout, headers.attributes, text);
        if (read == 0) {
            text += END_OF_TEXT;
            replace_file(current_data_file("dat"), text.data(), text.size(), ERR_DOS_IO);
        }
    }
    pc::dos_close(data);
    return 1;
}
