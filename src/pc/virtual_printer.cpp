// The virtual printer: a printer destination NAME.pdf keeps the printer's bytes in NAME.prn
// beside it, and the PDF is rendered from the run's bytes, as the program's graphics printer
// prints them, at the end of each print job. The raw bytes stay whatever the rendering meets.
// The renderer (printout/, with cairo) is the pdf plugin, opened by the first job that needs it.
#include <cctype>
#include <string>
#include <string_view>

#include "pc/dos.h"
#include "pc/internal.h"
#include "pc/plugins.h"
#include "printout/render_entry.h"

namespace pc {
namespace {

constexpr std::string_view PDF_EXTENSION = ".pdf";
int g_printer_type = 0;

bool ends_with_pdf(const std::string& name) {
    if (name.size() < PDF_EXTENSION.size()) return false;
    const std::string_view tail = std::string_view(name).substr(name.size() - PDF_EXTENSION.size());
    for (std::size_t i = 0; i < tail.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(tail[i])) != PDF_EXTENSION[i]) return false;
    return true;
}

}  // namespace

void printer_set_type(int printer_type) { g_printer_type = printer_type; }

bool is_virtual_printer(const std::string& destination) {
    return !destination.empty() && destination[0] != '|' && ends_with_pdf(destination);
}

// NAME.PDF gives NAME.PRN, any other spelling NAME.prn.
std::string virtual_printer_capture(const std::string& destination) {
    const std::string name = destination.substr(0, destination.size() - PDF_EXTENSION.size());
    return name + (destination.ends_with(".PDF") ? ".PRN" : ".prn");
}

std::string render_virtual_printer(const std::string& capture_path, long from, const std::string& pdf_path) {
    std::string error;
    auto render = reinterpret_cast<printout::CaptureRenderer>(
        plugin_symbol(Plugin::pdf, printout::CAPTURE_RENDERER_ENTRY, error));
    if (render != nullptr && render(g_printer_type, &capture_path, from, &pdf_path, &error)) return {};
    return error + "; the printer's bytes are kept in " + capture_path;
}

}  // namespace pc
