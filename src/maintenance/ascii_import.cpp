// The ASCII import: the tokens of a text file, read without regard to its lines, become the
// fields of new samples appended to the open data file of the data file job. Samples are
// counted only once their records are written, so that a failure leaves the file with exactly
// the samples written before it.
#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "datafile/block_io.h"
#include "shell/file_job.h"
#include "datafile/sample_io.h"
#include "maintenance/ascii_exchange.h"
#include "maintenance/common.h"
#include "pc/dos.h"
#include "shell/settings.h"
#include "ui/keyboard_input.h"
#include "ui/messages.h"

namespace {

constexpr int HELP_LINE_PLEASE_WAIT = 3;
constexpr char END_OF_TEXT = 0x1A;
constexpr std::size_t TEXT_BLOCK = 4096;
constexpr std::size_t SAMPLES_A_WRITE = 128;
// Below this distance from the integer under it, in units of the last decimal kept, a scaled
// reading is that integer: 74.030 - 74 scaled by 1000 is 30.000000000001137 in doubles, and
// stores 30. The distance is absolute, so that a large reading keeps its last decimal: the
// noise of a double near 2^31 is below 1e-6, while 1234567890.5 is half a unit above.
constexpr double ROUNDING_NOISE = 1e-6;

// Character classes of the tokens, one bit each, from one table.
constexpr uint8_t DIGIT = 1, POINT = 2, MINUS = 4, QUOTE = 8, COLON = 16, SLASH = 32;
constexpr std::array<uint8_t, 256> CHARACTER_CLASS = [] {
    std::array<uint8_t, 256> classes{};
    for (int c = '0'; c <= '9'; ++c) classes[std::size_t(c)] = DIGIT;
    classes['.'] = POINT;
    classes['-'] = MINUS;
    classes['"'] = QUOTE;
    classes[':'] = COLON;
    classes['/'] = SLASH;
    return classes;
}();

// The characters that start a token: the others are separators.
constexpr uint8_t VARIABLES_STARTS = DIGIT | POINT | MINUS;
constexpr uint8_t ATTRIBUTES_STARTS = DIGIT | QUOTE;

// The tokens of the fields: the characters beside digits that continue one, and its length.
enum TokenField { SAMPLE_NO_TOKEN, TIME_TOKEN, DATE_TOKEN, OBSERVATION_TOKEN, READING_TOKEN,
                  COUNT_TOKEN, NUMBER_TOKEN };
struct TokenRule {
    TokenField field;
    uint8_t more;
    std::size_t max_length;
};
// A date holds a year of two digits or of four (mm/dd/yyyy, as other programs write it); the
// integers of an attributes file are read whole up to 17 digits, well past the 32 bits they
// are held to.
constexpr TokenRule TOKEN_RULES[] = {
    {SAMPLE_NO_TOKEN, 0, 8},   {TIME_TOKEN, COLON, 8}, {DATE_TOKEN, SLASH, 10},
    {OBSERVATION_TOKEN, 0, 2}, {READING_TOKEN, POINT, 17},
    {COUNT_TOKEN, 0, 17},      // an individual defect count
    {NUMBER_TOKEN, 0, 17},     // sample size, defectives, total defects
};

const TokenRule& token_rule(TokenField field) {
    assert(TOKEN_RULES[field].field == field && "the rules are in field order");
    return TOKEN_RULES[field];
}

bool is_one_of(int ch, uint8_t classes) { return (CHARACTER_CLASS[std::size_t(ch)] & classes) != 0; }

uint8_t start_characters(int kind) {
    return kind == KIND_VARIABLES ? VARIABLES_STARTS : ATTRIBUTES_STARTS;
}

// The next character of the text without taking it, or -1 at its end.
int peek(AsciiText& text) {
    if (text.ended) return -1;
    if (text.pos == text.bytes.size()) {
        if (!text.file) {
            text.ended = true;
            return -1;
        }
        text.bytes.resize(TEXT_BLOCK);
        const long got = pc::dos_read(text.file, text.bytes.data(), static_cast<long>(TEXT_BLOCK));
        text.bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        text.pos = 0;
        if (got < 0) text.failed = true;
        if (got <= 0) {
            text.ended = true;
            return -1;
        }
    }
    const auto ch = static_cast<unsigned char>(text.bytes[text.pos]);
    if (ch == END_OF_TEXT) {
        text.ended = true;
        return -1;
    }
    return ch;
}

void advance(AsciiText& text) {
    assert(!text.ended && text.pos < text.bytes.size());
    ++text.pos;
    ++text.taken;
}

bool skip_to(AsciiText& text, uint8_t starts) {
    for (int ch = peek(text); ch >= 0; ch = peek(text)) {
        if (is_one_of(ch, starts)) return true;
        advance(text);
    }
    return false;
}

// The next token of a field: empty when the text ends before it. The character that ends a
// token is dropped, as is the one after a token of full length; only a minus sign is kept in a
// variables file, since it starts the next reading ("1-2" reads as 1 and -2).
std::string read_token(AsciiText& text, int kind, TokenField field, uint8_t starts = 0) {
    const TokenRule& rule = token_rule(field);
    if (!skip_to(text, starts ? starts : start_characters(kind))) return {};
    std::string token(1, static_cast<char>(peek(text)));
    advance(text);
    for (int ch = peek(text); ch >= 0; ch = peek(text)) {
        if (token.size() < rule.max_length && is_one_of(ch, DIGIT | rule.more)) {
            token += static_cast<char>(ch);
            advance(text);
            continue;
        }
        if (!(kind == KIND_VARIABLES && ch == '-')) advance(text);
        break;
    }
    return token;
}

// A quoted defect name: its start character and everything up to and including the next
// double quote. Only its place matters; the counts go to the data file's own defects.
void skip_defect_name(AsciiText& text) {
    if (!skip_to(text, ATTRIBUTES_STARTS)) return;
    advance(text);
    for (int ch = peek(text); ch >= 0; ch = peek(text)) {
        advance(text);
        if (ch == '"') break;
    }
}

double token_real(const std::string& token) {
    double value = 0.0;
    std::from_chars(token.data(), token.data() + token.size(), value);
    return value;
}

// The decimal integer at the start of a token (0 without a leading digit), held to 32 bits.
int32_t token_long(const std::string& token) {
    int64_t value = 0;
    for (char ch : token) {
        if (ch < '0' || ch > '9') break;
        value = std::min<int64_t>(value * 10 + (ch - '0'), INT32_MAX);
    }
    return static_cast<int32_t>(value);
}

void read_time(AsciiText& text, int kind, TimeValue& time) {
    parse_time_text(read_token(text, kind, TIME_TOKEN).c_str(), &time);
}

void read_date(AsciiText& text, int kind, DateValue& date) {
    parse_date_text(read_token(text, kind, DATE_TOKEN).c_str(), &date);
}

bool with_numbers(const AsciiLayout& layout) { return layout.item[WITH_NUMBERS] == 1; }

// The line that ends an import, until a key: how many samples it added, so that a layout
// that does not fit the text is seen at once.
void show_samples_added(long added) {
    char text[81];
    std::snprintf(text, sizeof text, "%*s%ld sample%s added.  Press any key.", 24, "", added,
                  added == 1 ? "" : "s");
    show_help_text(menu_frame(), text);
    read_key();
}

// What both kinds share before their samples are read: the text file's NAME in place of the
// data file's for the prompt and the layout, opening NAME.dat, its layout. Runs `append` on
// the text once the layout is accepted; it returns the number of samples it added.
template <typename Append>
void run_import(int kind, Append append) {
    char data_name[sizeof g_settings.file_name];
    std::memcpy(data_name, g_settings.file_name, sizeof data_name);
    ask(ASK_ASCII_FILE);
    pc::DosFile* file = pc::dos_open(current_data_file("dat"), pc::OpenMode::read, true);
    if (!file) {
        show_error(ERR_DAT_OPEN);
    } else {
        AsciiLayout layout = default_ascii_layout();
        if (pc::dos_file_length(file) < 0) {
            show_error(ERR_DAT_READ);
        } else if (edit_ascii_layout(kind, &layout) == CODE_F10) {
            show_help_line(menu_frame(), HELP_LINE_PLEASE_WAIT);
            AsciiText text = ascii_text(file);
            show_samples_added(append(text, layout));
        }
        pc::dos_close(file);
    }
    std::memcpy(g_settings.file_name, data_name, sizeof data_name);
}

// The sample loop of both kinds. `read` reads the next sample, numbered `next`, from the
// text; the samples wait in a run until `write` puts them into the file in one go and counts
// them, so that the file's count takes in only what has been written. The loop ends at the
// end of the text; when the text cannot be read; when the file reaches 6552 samples (a file
// that holds that many or more takes none); when a sample reads no token; or when a write
// fails (shown by the write). Returns the number of samples written.
template <typename Sample, typename Read, typename Write>
long append_samples(AsciiText& text, int kind, long next, Read read, Write write) {
    std::vector<Sample> run;
    run.reserve(SAMPLES_A_WRITE);
    long added = 0;
    auto written = [&run, &write, &added] {
        const bool done = run.empty() || write(run);
        if (done) added += static_cast<long>(run.size());
        run.clear();
        return done;
    };
    for (;;) {
        const bool more = skip_to_token(text, kind);
        if (text.failed) {
            if (written()) show_error(ERR_DAT_READ);
            return added;
        }
        if (!more) {
            written();
            return added;
        }
        if (next >= MAX_SAMPLES) {
            if (written()) show_error(ERR_MAX_FILE_SIZE);
            return added;
        }
        const long taken = text.taken;
        Sample sample = read(next);
        if (text.failed) {  // the sample the failure cut short is not stored
            if (written()) show_error(ERR_DAT_READ);
            return added;
        }
        // A layout that reads no token (every place 0, or only the counts of a file without
        // defect names) would make the same empty sample until the file is full.
        if (text.taken == taken) {
            written();
            return added;
        }
        run.push_back(sample);
        if (++next >= MAX_SAMPLES) {
            if (written()) show_error(ERR_MAX_FILE_SIZE);
            return added;
        }
        if (run.size() == SAMPLES_A_WRITE && !written()) return added;
    }
}

}  // namespace

AsciiText ascii_text(std::string_view text) {
    AsciiText result;
    result.bytes.assign(text);
    return result;
}

AsciiText ascii_text(pc::DosFile* file) {
    assert(file);
    AsciiText result;
    result.file = file;
    return result;
}

bool skip_to_token(AsciiText& text, int kind) { return skip_to(text, start_characters(kind)); }

double imported_reading(double x, const VariablesHeader& header) {
    if (header.base == 0 && header.decimals == 0) return x;
    const double scaled = (x - header.base) * std::pow(10.0, header.decimals);
    const double below = std::floor(scaled);
    return scaled - below <= ROUNDING_NOISE ? below : below + 1.0;
}

void read_variables_sample(AsciiText& text, const AsciiLayout& layout,
                           const VariablesHeader& header, VariablesSample& sample) {
    const int items = ascii_layout_items(KIND_VARIABLES);
    for (int position = 1; position < items; ++position) {
        switch (layout_item_at(layout, items, position)) {
            case AT_SAMPLE_NO: read_token(text, KIND_VARIABLES, SAMPLE_NO_TOKEN); break;
            case AT_TIME: read_time(text, KIND_VARIABLES, sample.head.time); break;
            case AT_DATE: read_date(text, KIND_VARIABLES, sample.head.date); break;
            case AT_VALUES:
                for (int j = 0; j < header.sample_size; ++j) {
                    if (with_numbers(layout)) read_token(text, KIND_VARIABLES, OBSERVATION_TOKEN);
                    const double x = token_real(read_token(text, KIND_VARIABLES, READING_TOKEN));
                    sample.values[j] = imported_reading(x, header);
                }
                break;
            default: break;  // no field at this place
        }
    }
}

void read_attributes_sample(AsciiText& text, const AsciiLayout& layout,
                            const AttributesHeader& header, AttributesSample& sample) {
    const int items = ascii_layout_items(KIND_ATTRIBUTES);
    auto number = [&text](TokenField field, uint8_t starts = 0) {
        return token_long(read_token(text, KIND_ATTRIBUTES, field, starts));
    };
    bool total_read = false;
    for (int position = 1; position < items; ++position) {
        switch (layout_item_at(layout, items, position)) {
            case AT_SAMPLE_NO: read_token(text, KIND_ATTRIBUTES, SAMPLE_NO_TOKEN); break;
            case AT_TIME: read_time(text, KIND_ATTRIBUTES, sample.head.time); break;
            case AT_DATE: read_date(text, KIND_ATTRIBUTES, sample.head.date); break;
            case AT_VALUES:
                for (int i = 1; i <= header.defect_count; ++i) {
                    if (with_numbers(layout)) {
                        skip_defect_name(text);
                        sample.defects[i] = number(COUNT_TOKEN, DIGIT);
                    } else {
                        sample.defects[i] = number(COUNT_TOKEN);
                    }
                }
                break;
            case AT_SIZE: sample.size = number(NUMBER_TOKEN); break;
            case AT_DEFECTIVES: sample.defectives = number(NUMBER_TOKEN); break;
            case AT_TOTAL:
                sample.defects[0] = number(NUMBER_TOKEN);
                total_read = true;
                break;
            default: break;
        }
    }
    // Without a total in the text, the total is what the counts add up to, as data entry
    // keeps it.
    if (!total_read) sample.defects[0] = defects_total(sample, header.defect_count);
}

void import_variables_ascii(pc::DosFile* file, VariablesHeader& header) {
    assert(header.sample_size >= 1 && header.sample_size <= MAX_SAMPLE_SIZE);
    run_import(KIND_VARIABLES, [file, &header](AsciiText& text, const AsciiLayout& layout) {
        const int length = variables_record_length(header);
        const long first = header.reading_count / header.sample_size + 1;
        long position = variables_record_position(header, first);
        auto read = [&](long number) {
            VariablesSample sample = new_variables_sample();
            read_variables_sample(text, layout, header, sample);
            sample.head.sample_no = static_cast<int16_t>(number);
            return sample;
        };
        auto write = [&](std::vector<VariablesSample>& run) {
            const long count = static_cast<long>(run.size());
            if (transfer_samples(file, header, run.data(), position, length, count, TRANSFER_WRITE) != 0)
                return false;
            header.reading_count = static_cast<uint16_t>(header.reading_count + count * header.sample_size);
            position += count * length;
            return true;
        };
        return append_samples<VariablesSample>(text, KIND_VARIABLES, first, read, write);
    });
}

void import_attributes_ascii(pc::DosFile* file, AttributesHeader& header) {
    assert(header.defect_count >= 0 && header.defect_count <= MAX_DEFECTS);
    run_import(KIND_ATTRIBUTES, [file, &header](AsciiText& text, const AsciiLayout& layout) {
        const long first = header.group_count + 1;
        long position = attributes_record_position(first);
        auto read = [&](long number) {
            AttributesSample sample = new_attributes_sample(header.default_size);
            read_attributes_sample(text, layout, header, sample);
            sample.head.sample_no = static_cast<int16_t>(number);
            return sample;
        };
        auto write = [&](std::vector<AttributesSample>& run) {
            std::vector<uint8_t> bytes;
            for (const AttributesSample& sample : run) {
                const AttributesSampleBytes record = encode_attributes_sample(sample);
                bytes.insert(bytes.end(), record.begin(), record.end());
            }
            const long count = static_cast<long>(run.size());
            if (write_block(file, bytes.data(), ATTRIBUTES_SAMPLE_SIZE, position, count) != 0) return false;
            header.group_count = static_cast<uint16_t>(header.group_count + count);
            position += count * ATTRIBUTES_SAMPLE_SIZE;
            return true;
        };
        return append_samples<AttributesSample>(text, KIND_ATTRIBUTES, first, read, write);
    });
}

int import_ascii() {
    const int kind = ask(ASK_KIND);
    run_file_job(kind, JOB_IMPORT_ASCII, DEST_SCREEN);
    return 1;
}
