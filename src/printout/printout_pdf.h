// The virtual printer's output: the sheets of printer_stream drawn with cairo into a PDF of US
// Letter pages, text in a monospaced font in its cells and each dot where the paper has it.
// Used by the program's printer device and by the vardek-render command.
#pragma once

#include <string>
#include <vector>

#include "printout/printer_stream.h"

namespace printout {

// Writes the sheets (one blank page when there are none) as the PDF `path`. The file is
// written beside it under a temporary name and renamed into place, so that a PDF already
// there stays whole until the new one is. True, or false with the reason in `error`.
bool write_pdf(const std::vector<Page>& pages, const std::string& path, std::string& error);

// Reads the printer capture `capture_path` from byte `from` on, the bytes sent to a printer of
// `printer_type`, and writes what that printer prints as the PDF `pdf_path`. True, or false
// with the reason.
bool render_capture(int printer_type, const std::string& capture_path, long from, const std::string& pdf_path,
                    std::string& error);

}  // namespace printout
