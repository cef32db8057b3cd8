// The ASCII export: every sample of a data file, deleted ones too, as one line of NAME.dat in
// the layout the user accepts, the file ending in Ctrl-Z. NAME.dat is written only once the
// layout is accepted and every sample has been read, so that ESC or a damaged data file leaves
// an existing NAME.dat as it was.
#include <cstdio>
#include <cstring>
#include <string>

#include "datafile/block_io.h"
#include "datafile/file_job.h"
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
constexpr char END_OF_TEXT = 0x1A;

// printf-style formatting appended to `out`, of any length.
template <typename... Args>
void append_format(std::string& out, const char* format, Args... args) {
    char small[64];
    const int length = std::snprintf(small, sizeof small, format, args...);
    if (length < 0) return;
    if (static_cast<std::size_t>(length) < sizeof small) {
        out.append(small, static_cast<std::size_t>(length));
        return;
    }
    std::string large(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(large.data(), large.size(), format, args...);
    out.append(large.data(), static_cast<std::size_t>(length));
}

void append_time(std::string& out, const TimeValue& time) {
    char text[9];
    format_time(time.hour, time.minute, time.second, text);
    append_format(out, "%s ", text);
}

void append_date(std::string& out, const DateValue& date) {
    char text[9];
    format_date(date.month, date.day, date.year, text);
    append_format(out, "%s ", text);
}

bool with_numbers(const AsciiLayout& layout) { return layout.item[WITH_NUMBERS] == 1; }

// Reads the samples a record at a time and appends their lines: 0, or -1 once reported.
int variables_text(pc::DosFile* data, const AsciiLayout& layout, const VariablesHeader& header,
                   std::string& text) {
    const long records = header.reading_count / header.sample_size;
    const int length = variables_record_length(header);
    long position = VARIABLES_RECORDS_OFFSET;
    for (long k = 0; k < records; ++k, position += length) {
        VariablesSample sample{};
        if (transfer_samples(data, header, &sample, position, length, 1, TRANSFER_READ) != 0)
            return -1;
        append_variables_line(layout, header, sample, text);
    }
    return 0;
}

int attributes_text(pc::DosFile* data, const AsciiLayout& layout, const AttributesHeader& header,
                    std::string& text) {
    long position = ATTRIBUTES_RECORDS_OFFSET;
    for (long k = 0; k < header.group_count; ++k, position += ATTRIBUTES_SAMPLE_SIZE) {
        AttributesSampleBytes bytes;
        if (read_block(data, bytes.data(), bytes.size(), position, 1) != 0) {
            show_error(ERR_SPC_READ);
            return -1;
        }
        append_attributes_line(layout, header, decode_attributes_sample(bytes), text);
    }
    return 0;
}

}  // namespace

void append_variables_line(const AsciiLayout& layout, const VariablesHeader& header,
                           const VariablesSample& sample, std::string& line) {
    const int items = ascii_layout_items(KIND_VARIABLES);
    const int precision = header.base == 0 && header.decimals == 0 ? REAL_DECIMALS : header.decimals;
    for (int position = 1; position < items; ++position) {
        switch (layout_item_at(layout, items, position)) {
            case AT_SAMPLE_NO: append_format(line, "%d ", sample.head.sample_no); break;
            case AT_TIME: append_time(line, sample.head.time); break;
            case AT_DATE: append_date(line, sample.head.date); break;
            case AT_VALUES:
                for (int j = 0; j < header.sample_size; ++j) {
                    if (with_numbers(layout)) append_format(line, "%d ", j + 1);
                    append_format(line, "%.*f ", precision, to_real(sample.values[j], header));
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
            case AT_SAMPLE_NO: append_format(line, "%d ", sample.head.sample_no); break;
            case AT_TIME: append_time(line, sample.head.time); break;
            case AT_DATE: append_date(line, sample.head.date); break;
            case AT_VALUES:
                for (int i = 1; i <= header.defect_count; ++i) {
                    const char* name = header.defects[i].name;
                    const int name_length = static_cast<int>(strnlen(name, sizeof header.defects[i].name));
                    if (with_numbers(layout)) append_format(line, "\"%.*s\" ", name_length, name);
                    append_format(line, "%ld ", static_cast<long>(sample.defects[i]));
                }
                break;
            case AT_SIZE: append_format(line, "%ld ", static_cast<long>(sample.size)); break;
            case AT_DEFECTIVES: append_format(line, "%ld ", static_cast<long>(sample.defectives)); break;
            case AT_TOTAL: append_format(line, "%ld ", static_cast<long>(sample.defects[0])); break;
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
    // The same checks as the data file job: a Pareto file or a damaged header is refused.
    DataFileHeaders headers;
    const int kind = read_data_file_headers(data, KIND_WITH_SAMPLES, headers);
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
