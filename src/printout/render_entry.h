// The entry of the pdf plugin library: the program's virtual printer calls the renderer through
// it, so that only a run that prints to NAME.pdf loads cairo.
#pragma once

#include <string>

namespace printout {

// render_capture (printout_pdf.h) behind a plain C name.
extern "C" bool vardek_render_capture(int printer_type, const std::string* capture_path, long from,
                                      const std::string* pdf_path, std::string* error);
using CaptureRenderer = bool (*)(int printer_type, const std::string* capture_path, long from,
                                 const std::string* pdf_path, std::string* error);
constexpr const char* CAPTURE_RENDERER_ENTRY = "vardek_render_capture";

}  // namespace printout
