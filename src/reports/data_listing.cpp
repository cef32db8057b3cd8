// The variables and attributes data listings: blocks of five samples with their time, date,
// marks and values, for variables with the mean and range of each group, under the report
// heading of report_heading.cpp.
#include "reports/data_listing.h"

#include <algorithm>
#include <cassert>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "datafile/block_io.h"
#include "datafile/sample_io.h"
#include "reports/report_heading.h"
#include "ui/globals.h"
#include "ui/keyboard_input.h"
#include "ui/messages.h"
#include "ui/screen.h"
#include "variables/control_limits.h"

namespace {

// Five columns of 14 characters after a 10-character label fill an 80-column line, so a wider
// column or a sixth sample would run past it.
constexpr int SAMPLES_PER_BLOCK = 5;
constexpr int HELP_LINE_WAIT = 3;
constexpr int LISTED_VALUE_CHARS = 10;

// The samples of the block that starts with group g.
int block_size(int g, int last) { return g <= last - SAMPLES_PER_BLOCK ? SAMPLES_PER_BLOCK : last - g + 1; }
// False for the last block even when it is full: with last = 10, the block at 1 has a successor,
// but the one at 6 holds groups 6 to 10 and ends the listing.
bool more_blocks_follow(int g, int last) { return g <= last - SAMPLES_PER_BLOCK; }

// Only the sign of the note counts. All three results are 8 characters wide, which with two spaces
// and the 4-character number makes the 14-character column.
const char* sample_mark(int16_t note) {
    if (note < 0) return "DEL.    ";
    if (note > 0) return "NOTE    ";
    return "        ";
}

// Declared apart from the definition to carry the attribute, which has the compiler check
// arguments against the format.
void print(const char* format, ...) __attribute__((format(printf, 1, 2)));
void print(const char* format, ...) {
    // Longer text is cut to 255 characters.
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    printer_put_string(text);
}

// The rows every listing starts a block with: sample numbers and marks, times, dates.
void print_sample_rows(const char* labels[3], const SampleHead* heads[], int n) {
    printer_put_string(labels[0]);
    for (int i = 0; i < n; ++i) print("  %-4d%s", heads[i]->sample_no, sample_mark(heads[i]->note));
    printer_put_string("\n");
    printer_put_string(labels[1]);
    for (int i = 0; i < n; ++i) {
        char time[9];
        format_time(heads[i]->time.hour, heads[i]->time.minute, heads[i]->time.second, time);
        print("  %8s    ", time);
    }
    printer_put_string("\n");
    printer_put_string(labels[2]);
    for (int i = 0; i < n; ++i) {
        char date[9];
        format_date(heads[i]->date.month, heads[i]->date.day, heads[i]->date.year, date);
        print("  %8s    ", date);
    }
    // Ends the date row and leaves an empty line, so these rows take four lines of the block's
    // line count.
    printer_put_string("\n\n");
}

// Returned as a string because the buffer is local; callers use c_str() within the same print
// call, while the temporary still lives.
std::string listed_real(int decimals, double value) {
    char text[17];
    format_real(LISTED_VALUE_CHARS, decimals, value, text);
    return text;
}

// The common start of both listings: the printer made ready, "Please Wait", the heading.
ReportPage start_listing(const SpcFileHeader& header) {
    set_cursor_shape(CURSOR_HIDDEN);
    beep();
    ask(ASK_PRINTER_READY);
    const int16_t colour = static_cast<int16_t>(g_text_fg);
    show_help_line(Window{2, 1, 22, 80, colour, static_cast<int16_t>(g_text_bg), -1, colour,
                          static_cast<int16_t>(g_text_bg), BOX_SINGLE_H_DOUBLE_V},
                   HELP_LINE_WAIT);
    print_report_heading(1, header);
    // The fresh counter stands at page 1 with the first heading's lines already used, so it has to
    // follow the heading just printed.
    return ReportPage{};
}

// Decimals of the listed readings and ranges: the file's, or 6 for readings kept as reals.
int listing_decimals(const VariablesHeader& v) {
    return v.decimals == 0 && v.base == 0 ? 6 : v.decimals;
}

}  // namespace

void list_variables_data(pc::DosFile* file, const SpcFileHeader& header,
                         const VariablesHeader& variables, int first, int last) {
    // Bounds the reading rows and the block height: a stored size of 0 lists one row.
    const int sample_size = std::clamp<int>(variables.sample_size, 1, MAX_SAMPLE_SIZE);
    const int record_length = variables_record_length(variables);
    const int decimals = listing_decimals(variables);
    // Four sample rows, the readings, Xbar, Range and three empty lines. With 5 readings that is
    // 14 lines: the first page goes from 18 to 32, 46 and 60, and the 6 lines left then force a
    // new page.
    const int block_lines = sample_size + 9;
    static const char* LABELS[3] = {"  Sample", "    Time", "    Date"};
    ReportPage report = start_listing(header);
    // When first is above last no block is printed, only the heading and the closing form feed.
    for (int g = first; g <= last; g += SAMPLES_PER_BLOCK) {
        const int n = block_size(g, last);
        VariablesSample samples[SAMPLES_PER_BLOCK];
        // Groups count from 1, so group 1 lies at the offset itself.
        const long position = VARIABLES_RECORDS_OFFSET + long(g - 1) * record_length;
        if (transfer_samples(file, variables, samples, position, record_length, n, TRANSFER_READ) != 0)
            return;
        double means[SAMPLES_PER_BLOCK], ranges[SAMPLES_PER_BLOCK];
        const SampleHead* heads[SAMPLES_PER_BLOCK];
        // Statistics for the whole block are computed before any of it is printed, so a failure
        // here leaves no partial block on paper.
        for (int i = 0; i < n; ++i) {
            means[i] = ranges[i] = 0.0;
            if (compute_group_stats(file, samples[i], variables, record_length, &means[i],
                                    &ranges[i]) != 0)
                return;
            means[i] = to_real(means[i], variables);
            ranges[i] = range_to_real(ranges[i], variables);
            // Points into this pass's samples array, so it is valid only until the next block.
            heads[i] = &samples[i].head;
        }
        print_sample_rows(LABELS, heads, n);
        for (int r = 0; r < sample_size; ++r) {
            print("    %-6d", r + 1);
            for (int i = 0; i < n; ++i)
                print("%-14s", listed_real(decimals, to_real(samples[i].values[r], variables)).c_str());
            printer_put_string("\n");
        }
        printer_put_string("    Xbar  ");
        // Means get one decimal more than the readings: 2 decimals in the file give 3 here.
        for (int i = 0; i < n; ++i) print("%-14s", listed_real(decimals + 1, means[i]).c_str());
        printer_put_string("\n");
        printer_put_string("    Range ");
        for (int i = 0; i < n; ++i) print("%-14s", listed_real(decimals, ranges[i]).c_str());
        printer_put_string("\n\n\n\n");
        end_report_block(report, block_lines, block_lines, more_blocks_follow(g, last));
    }
    end_report();
}

void list_attributes_data(pc::DosFile* file, const SpcFileHeader& header,
                          const AttributesHeader& attributes, int first, int last) {
    // Keeps the defect rows and the line count within MAX_DEFECTS; 0 leaves just the three fixed
    // rows.
    const int defect_count = std::clamp<int>(attributes.defect_count, 0, MAX_DEFECTS);
    static const char* LABELS[3] = {"Sample    ", "Time      ", "Date      "};
    ReportPage report = start_listing(header);
    for (int g = first; g <= last; g += SAMPLES_PER_BLOCK) {
        const int n = block_size(g, last);
        // Room for a full block of fixed-size records; a short last block fills only the first n.
        uint8_t records[SAMPLES_PER_BLOCK * ATTRIBUTES_SAMPLE_SIZE];
        if (read_block(file, records, ATTRIBUTES_SAMPLE_SIZE, attributes_record_position(g), n) != 0) {
            show_error(ERR_SPC_READ);
            return;
        }
        AttributesSample samples[SAMPLES_PER_BLOCK];
        const SampleHead* heads[SAMPLES_PER_BLOCK];
        for (int i = 0; i < n; ++i) {
            AttributesSampleBytes bytes;
            std::memcpy(bytes.data(), records + i * ATTRIBUTES_SAMPLE_SIZE, bytes.size());
            samples[i] = decode_attributes_sample(bytes);
            heads[i] = &samples[i].head;
        }
        print_sample_rows(LABELS, heads, n);
        // Prints one labelled row, with count_of picking the figure from each sample. The cast to
        // long matches %ld whatever the field's type, and counts end under the last character of
        // the times.
        auto count_row = [&](const std::string& label, auto count_of) {
            print("%-10s", label.c_str());
            for (int i = 0; i < n; ++i) print("  %8ld    ", static_cast<long>(count_of(samples[i])));
            printer_put_string("\n");
        };
        count_row("Size", [](const AttributesSample& s) { return s.size; });
        count_row("Defective", [](const AttributesSample& s) { return s.defectives; });
        count_row("Defects", [](const AttributesSample& s) { return s.defects[0]; });
        // Entry 0 was printed as "Defects" above, so the named defects start at 1.
        for (int d = 1; d <= defect_count; ++d) {
            const char* name = attributes.defects[d].name;
            // The name may fill its field without a NUL, so its length is bounded by the field.
            count_row(std::string(name, strnlen(name, sizeof attributes.defects[d].name)),
                      [d](const AttributesSample& s) { return s.defects[d]; });
        }
        printer_put_string("\n\n\n\n");
        // Four sample rows, three fixed rows, the defect rows and four empty lines make
        // defect_count + 11. One line less is needed for the next block, as its last empty line
        // may fall off the page.
        end_report_block(report, defect_count + 11, defect_count + 10, more_blocks_follow(g, last));
    }
    end_report();
}
