// vardek-render: turns a capture of the bytes sent to one of the program's graphics printers
// into a PDF of the pages that printer would print, as the virtual printer does for the
// program's own output.
#include <cstdio>
#include <cstring>
#include <string>

#include "printout/printout_pdf.h"
#include "printout/printer_stream.h"

namespace {

constexpr const char* USAGE =
    "usage: vardek-render PRINTER-TYPE CAPTURE OUT.pdf\n"
    "  PRINTER-TYPE  1 or ibm       IBM graphics printer\n"
    "                2 or epson-fx  Epson FX-80, RX-80\n"
    "                3 or epson-lq  Epson LQ series\n"
    "                4 or laserjet  HP LaserJet\n"
    "  CAPTURE       the bytes sent to the printer (VARDEK.PRN, NAME.prn, ...)\n"
    "  OUT.pdf       the PDF to write (replaced when it exists)\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    if (argc != 4) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    const int type = printout::printer_type_from_name(argv[1]);
    if (type == 0) {
        std::fprintf(stderr, "vardek-render: unknown printer type '%s'\n%s", argv[1], USAGE);
        return 2;
    }
    std::string error;
    if (!printout::render_capture(type, argv[2], 0, argv[3], error)) {
        std::fprintf(stderr, "vardek-render: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
