// helpc SOURCE... OUTPUT: compiles the readable help sources into the program's help file.
// The sources are read in the order given, as one text; the comment lines at the top of each
// source after the first are left out. On a fault it names the source and line, writes
// nothing and exits with status 1.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "help_compiler.h"

namespace {

int complain(const std::string& text) {
    std::fprintf(stderr, "helpc: %s\n", text.c_str());
    return 1;
}

// Where the lines of one source stand in the combined text.
struct Piece {
    std::string name;
    int first_line;     // combined line number of this piece's first line
    int skipped_lines;  // source lines left out before it (the source's own comment header)
};

int count_lines(const std::string& text) {
    int lines = 0;
    for (char c : text)
        if (c == '\n') ++lines;
    return lines;
}

// The source from its first "@topic" line on, and how many lines came before it.
std::string from_first_topic(const std::string& text, int& skipped) {
    std::size_t at = 0;
    skipped = 0;
    while (at < text.size() && text.compare(at, 6, "@topic") != 0) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) return {};
        at = end + 1;
        ++skipped;
    }
    return text.substr(at);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return complain("usage: helpc SOURCE... OUTPUT");
    const std::string output_name = argv[argc - 1];

    std::string combined;
    std::vector<Piece> pieces;
    for (int i = 1; i < argc - 1; ++i) {
        const std::string source_name = argv[i];
        std::ifstream in(source_name, std::ios::binary);
        if (!in) return complain(source_name + ": cannot open");
        std::ostringstream source;
        source << in.rdbuf();
        if (in.bad()) return complain(source_name + ": cannot read");
        std::string text = source.str();
        if (!text.empty() && text.back() != '\n') text += '\n';
        int skipped = 0;
        if (i > 1) text = from_first_topic(text, skipped);
        pieces.push_back({source_name, count_lines(combined) + 1, skipped});
        combined += text;
    }

    std::string output;
    help::CompileError error;
    if (!help::compile_help(combined, output, error)) {
        std::string where = pieces.front().name + ":";
        if (error.line > 0) {
            const Piece* piece = &pieces.front();
            for (const Piece& p : pieces)
                if (p.first_line <= error.line) piece = &p;
            where = piece->name + ":" +
                    std::to_string(error.line - piece->first_line + 1 + piece->skipped_lines) + ":";
        }
        return complain(where + " " + error.message);
    }

    std::ofstream out(output_name, std::ios::binary | std::ios::trunc);
    out.write(output.data(), static_cast<std::streamsize>(output.size()));
    out.close();
    if (!out) {
        std::remove(output_name.c_str());
        return complain(output_name + ": cannot write");
    }
    return 0;
}
