// Rendering to bytes first and writing them whole, so that a failed render leaves no file.
#include "report/picture_output.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <strings.h>

#include "drawing/cairo_canvas.h"
#include "drawing/svg_canvas.h"
#include "report/output_file.h"

namespace report {
namespace {

struct Ending {
    const char* text;
    PictureFormat format;
};
constexpr Ending ENDINGS[] = {{".svg", PictureFormat::svg}, {".png", PictureFormat::png}, {".pdf", PictureFormat::pdf}};

constexpr int SMALLEST_SIDE = 100, LARGEST_SIDE = 10000;

std::optional<int> side(std::string_view text) {
    int value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "800px" leaves r.ptr short of the
    // end and is refused; a number too large for int sets r.ec.
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
    if (value < SMALLEST_SIDE || value > LARGEST_SIDE) return std::nullopt;
    return value;
}

std::string rendered(std::span<const drawing::Figure> pages, PictureFormat format) {
    switch (format) {
        // The caller must pass at least one page, because SVG and PNG read pages[0];
        // write_pictures tests for that first.
        case PictureFormat::svg: return drawing::svg_document(pages[0]);
        case PictureFormat::png: return drawing::png_bytes(pages[0]);
        case PictureFormat::pdf: return drawing::pdf_bytes(pages);
    }
    return {};
}

}  // namespace

std::optional<PictureFormat> picture_format(const std::string& out) {
    if (out == "-") return PictureFormat::svg;
    // extension() keeps the dot and starts at the last one, so "run.v2.PNG" gives ".PNG". A bare
    // ".svg" has no extension and matches nothing.
    const std::string ending = std::filesystem::path(out).extension().string();
    for (const Ending& e : ENDINGS)
        if (strcasecmp(ending.c_str(), e.text) == 0) return e.format;
    return std::nullopt;
}

std::optional<PageSize> page_size(const std::string& text) {
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return std::nullopt;
    // Splitting at the first x leaves a second one in the height: "800x600x2" passes "600x2" to
    // side, which refuses it.
    const auto w = side(std::string_view(text).substr(0, x)), h = side(std::string_view(text).substr(x + 1));
    if (!w || !h) return std::nullopt;
    return PageSize{double(*w), double(*h)};
}

std::string write_pictures(std::span<const drawing::Figure> pages, PictureFormat format, const std::string& out) {
    const std::string bytes = pages.empty() ? std::string() : rendered(pages, format);
    // An empty page list and a renderer that returned nothing both end here, before any output is
    // touched.
    if (bytes.empty()) return out + ": the picture could not be drawn";
    if (out == "-") {
        std::fwrite(bytes.data(), 1, bytes.size(), stdout);
        // Buffered bytes may fail as late as the flush, and ferror also catches an error that
        // fwrite left on the stream.
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) return "standard output: cannot be written";
        return "";
    }
    const std::string error = write_whole_file(out, bytes);
    return error.empty() ? "" : out + ": " + error;
}

}  // namespace report
