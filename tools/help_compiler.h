// The help compiler: turns the readable help source (help/vardek.help) into the help file the
// program reads (vardek.hlp), an index of 100 topics followed by the topic texts in CR LF lines.
// It checks every limit the help viewer relies on and writes nothing when one is broken.
#pragma once

#include <string>

namespace help {

// Source format:
//   - before the first topic, blank lines and lines starting with '#' are comments;
//   - a line "@topic N" (N from 0 to 99) starts topic N; the lines up to the next "@topic" or
//     the end of the source are its text;
//   - trailing spaces of a text line and blank lines at the end of a topic are dropped;
//   - any other line starting with '@' is an error.
// A source line may end in LF or CR LF.

constexpr int TOPICS = 100;
constexpr int MAX_LINE_CHARS = 62;     // the width of the help window's text
constexpr int MAX_TOPIC_LINES = 100;   // 10 pages of 10 lines
constexpr long MAX_FILE_BYTES = 65535; // offsets are 16-bit: the file stays under 64 KB

// The index: 200 numbers, each written "%5d,", ten to a line, each line ended by CR LF, so
// its size does not depend on the offsets it holds.
constexpr int INDEX_NUMBERS_PER_LINE = 10;
constexpr int INDEX_DIGITS = 5;
constexpr long INDEX_BYTES =
    (2 * TOPICS / INDEX_NUMBERS_PER_LINE) * (INDEX_NUMBERS_PER_LINE * (INDEX_DIGITS + 1) + 2);
// No offset is past the end of the file, so a file kept to 16 bits keeps every offset to its
// five digits too; the program's reader refuses a longer file.
static_assert(MAX_FILE_BYTES < 65536 && MAX_FILE_BYTES <= 99999);

struct CompileError {
    int line = 0;         // 1-based source line, 0 when the fault is not on one line
    std::string message;
};

// Compiles `source` into `output`. On a fault returns false with `error` set and `output`
// left empty.
bool compile_help(const std::string& source, std::string& output, CompileError& error);

}  // namespace help
