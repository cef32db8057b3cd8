// helpc SOURCE OUTPUT: compiles the readable help source into the program's help file.
// On a fault it names the source line, writes nothing and exits with status 1.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "help_compiler.h"

namespace {

int complain(const std::string& text) {
    std::fprintf(stderr, "helpc: %s\n", text.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return complain("usage: helpc SOURCE OUTPUT");
    const std::string source_name = argv[1];
    const std::string output_name = argv[2];

    std::ifstream in(source_name, std::ios::binary);
    if (!in) return complain(source_name + ": cannot open");
    std::ostringstream source;
    source << in.rdbuf();
    if (in.bad()) return complain(source_name + ": cannot read");

    std::string output;
    help::CompileError error;
    if (!help::compile_help(source.str(), output, error)) {
        std::string where = source_name + ":";
        if (error.line > 0) where += std::to_string(error.line) + ":";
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
