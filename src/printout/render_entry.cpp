// The pdf plugin library's entry: render_capture behind a plain C name, built into the library
// alone (the tests and vardek-render call render_capture itself).
#include "printout/render_entry.h"

#include "printout/printout_pdf.h"

namespace printout {

extern "C" bool vardek_render_capture(int printer_type, const std::string* capture_path, long from,
                                      const std::string* pdf_path, std::string* error) {
    return render_capture(printer_type, *capture_path, from, *pdf_path, *error);
}

}  // namespace printout
