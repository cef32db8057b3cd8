// The tests link the virtual printer's renderer themselves: the machine is given it in place of
// the pdf plugin library, which lies beside the program, not beside a test.
#pragma once

#include <string>

#include "pc/plugins.h"
#include "printout/printout_pdf.h"
#include "printout/render_entry.h"

namespace test {

inline bool render_capture_entry(int printer_type, const std::string* capture, long from, const std::string* pdf,
                                 std::string* error) {
    return printout::render_capture(printer_type, *capture, from, *pdf, *error);
}

inline void provide_pdf_renderer() {
    pc::provide_plugin_symbol(pc::Plugin::pdf, printout::CAPTURE_RENDERER_ENTRY,
                              reinterpret_cast<void*>(&render_capture_entry));
}

}  // namespace test
