// The help compiler: parses the readable help source into topics, checks the limits of the
// help viewer (line width, lines per topic, printable ASCII, file size) and lays out the help
// file, index first, with offsets that are byte positions in the finished file.
#include "help_compiler.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <optional>
#include <vector>

namespace help {

namespace {

// Keeps the source line beside the text, because the limits on topic length and file size are
// checked after parsing and must still name a line.
struct TextLine {
    std::string text;
    int source_line;
};

struct Topic {
    // Tells a topic with a directive but no text from one never mentioned; both compile to an
    // empty range, but only the first makes a later directive a duplicate.
    bool defined = false;
    int source_line = 0;  // the "@topic" line
    std::vector<TextLine> lines;
};

constexpr const char* TOPIC_DIRECTIVE = "@topic";

bool fail(CompileError& error, int line, const std::string& message) {
    error.line = line;
    error.message = message;
    return false;
}

// The source split into lines, each without its line end (LF, or CR LF).
std::vector<std::string> split_lines(const std::string& source) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A last line without LF still counts as a line, while an LF at the very end adds no empty
    // line after it.
    while (start < source.size()) {
        std::size_t end = source.find('\n', start);
        if (end == std::string::npos) end = source.size();
        std::string line = source.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::string without_trailing_spaces(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The topic number of an "@topic N" line; nothing when the rest of the line is not a number.
std::optional<int> parse_topic_number(const std::string& line) {
    std::string rest =
        without_trailing_spaces(line.substr(std::char_traits<char>::length(TOPIC_DIRECTIVE)));
    std::size_t at = 0;
    // The space is required, so @topic5 is refused here even though is_topic_line accepts it.
    if (at >= rest.size() || rest[at] != ' ') return std::nullopt;
    while (at < rest.size() && rest[at] == ' ') ++at;
    if (at >= rest.size()) return std::nullopt;
    long value = 0;
    for (; at < rest.size(); ++at) {
        if (rest[at] < '0' || rest[at] > '9') return std::nullopt;
        // The cap keeps a long number from overflowing: 99999999999 reaches 1000000 at its seventh
        // digit and stays there, still outside the topic range.
        value = std::min(value * 10 + (rest[at] - '0'), 1000000L);  // out of range either way
    }
    return static_cast<int>(value);
}

bool is_topic_line(const std::string& line) {
    return line.compare(0, std::char_traits<char>::length(TOPIC_DIRECTIVE), TOPIC_DIRECTIVE) == 0;
}

// Checks one line of topic text; the message names the first fault.
bool check_text_line(const std::string& text, int source_line, CompileError& error) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Without the cast, a byte such as 0xC3 would be negative where char is signed and would
        // print as 0xFFFFFFC3.
        unsigned char ch = static_cast<unsigned char>(text[i]);
        char where[96];
        if (ch == '\t') {
            std::snprintf(where, sizeof where, "tab in column %zu (use spaces)", i + 1);
            return fail(error, source_line, where);
        }
        if (ch < 0x20 || ch > 0x7E) {
            std::snprintf(where, sizeof where, "character 0x%02X in column %zu is not printable ASCII",
                          ch, i + 1);
            return fail(error, source_line, where);
        }
    }
    if (text.size() > static_cast<std::size_t>(MAX_LINE_CHARS))
        return fail(error, source_line,
                    "line of " + std::to_string(text.size()) + " characters, at most " +
                        std::to_string(MAX_LINE_CHARS) + " fit the help window");
    return true;
}

bool parse_source(const std::string& source, std::vector<Topic>& topics, CompileError& error) {
    // All topics are created here and the vector never grows afterwards, so the pointer current
    // stays valid.
    topics.assign(TOPICS, Topic{});
    Topic* current = nullptr;
    std::vector<std::string> lines = split_lines(source);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        int number = static_cast<int>(i) + 1;
        // An @ in the first column makes a directive even inside a topic; text that has to start
        // with @ needs a space before it.
        if (!line.empty() && line[0] == '@') {
            if (!is_topic_line(line)) return fail(error, number, "unknown directive: " + line);
            std::optional<int> topic = parse_topic_number(line);
            if (!topic) return fail(error, number, "expected \"@topic N\", found: " + line);
            if (*topic < 0 || *topic >= TOPICS)
                return fail(error, number,
                            "topic number outside 0-" + std::to_string(TOPICS - 1) + ": " + line);
            Topic& t = topics[static_cast<std::size_t>(*topic)];
            if (t.defined)
                return fail(error, number,
                            "topic " + std::to_string(*topic) + " already defined on line " +
                                std::to_string(t.source_line));
            t.defined = true;
            t.source_line = number;
            current = &t;
            continue;
        }
        if (!current) {
            // Only before the first topic is # a comment; inside a topic such a line is help text.
            if (line.empty() || line[0] == '#') continue;
            return fail(error, number, "text before the first @topic");
        }
        std::string text = without_trailing_spaces(line);
        if (!check_text_line(text, number, error)) return false;
        current->lines.push_back({text, number});
    }
    // Runs after the whole source is read, because a blank line is known to be trailing only when
    // no more text follows in its topic.
    for (Topic& topic : topics) {
        while (!topic.lines.empty() && topic.lines.back().text.empty()) topic.lines.pop_back();
        // The line at index MAX_TOPIC_LINES is the first one too many: with a limit of 100, the
        // 101st.
        if (topic.lines.size() > static_cast<std::size_t>(MAX_TOPIC_LINES))
            return fail(error, topic.lines[MAX_TOPIC_LINES].source_line,
                        "topic of more than " + std::to_string(MAX_TOPIC_LINES) +
                            " lines (10 pages of 10 lines)");
    }
    return true;
}

}  // namespace

// Clears output first and assigns it only at the end, so a refusal leaves it empty.
bool compile_help(const std::string& source, std::string& output, CompileError& error) {
    output.clear();
    error = CompileError{};
    std::vector<Topic> topics;
    if (!parse_source(source, topics, error)) return false;

    // The index has a fixed size, so every offset is known before anything is written.
    std::vector<long> offsets;
    std::string texts;
    long position = INDEX_BYTES;
    for (const Topic& topic : topics) {
        // Start and end are pushed for each topic in number order; one without text adds the same
        // position twice.
        offsets.push_back(position);
        for (const TextLine& line : topic.lines) {
            position += static_cast<long>(line.text.size()) + 2;
            // Also keeps every offset within five digits, which the fixed size of the index
            // depends on: the largest accepted file is 65535 bytes.
            if (position > MAX_FILE_BYTES)
                return fail(error, line.source_line,
                            "the help file reaches " + std::to_string(position) +
                                " bytes here; it must stay under 64 KB");
            texts += line.text;
            texts += "\r\n";
        }
        offsets.push_back(position);
    }

    std::string index;
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        char number[16];
        // The width is a minimum: 1240 becomes a space, the four digits and a comma, six
        // characters. 200 of these plus 20 line ends of two bytes make the 1240 bytes of
        // INDEX_BYTES.
        std::snprintf(number, sizeof number, "%*ld,", INDEX_DIGITS, offsets[i]);
        index += number;
        if ((i + 1) % INDEX_NUMBERS_PER_LINE == 0) index += "\r\n";
    }
    assert(static_cast<long>(index.size()) == INDEX_BYTES);
    output = index + texts;
    return true;
}

}  // namespace help
