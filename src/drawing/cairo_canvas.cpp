// Drawing a figure with cairo, and the PNG and PDF surfaces it is drawn on. Surfaces write to
// memory, so that a command writes its output only once the whole picture exists.
#include "drawing/cairo_canvas.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <png.h>

#include <cmath>
#include <vector>

#include "drawing/text_metrics.h"

namespace drawing {
namespace {

constexpr std::size_t DENSE_PATH = 1000;

void set_color(cairo_t* cr, Color c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

void stroke_with(cairo_t* cr, const Stroke& s) {
    set_color(cr, s.color);
    cairo_set_line_width(cr, s.width);
    cairo_set_dash(cr, s.dash.data(), int(s.dash.size()), 0);
    cairo_stroke(cr);
}

void trace(cairo_t* cr, const std::vector<Point>& points, bool closed) {
    cairo_new_path(cr);
    for (const Point& p : points) cairo_line_to(cr, p.x, p.y);
    if (closed) cairo_close_path(cr);
}

cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void paint_page(cairo_t* cr, const Figure& figure) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Curves (the markers' circles) flattened to a third of a pixel: no eye sees finer.
    cairo_set_tolerance(cr, 0.3);
    CairoCanvas canvas(cr);
    draw(figure, canvas);
    canvas.finish();
}

void append_png(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// The surface's pixels as an 8-bit RGB PNG. Written here rather than by cairo for the
// compression: zlib's fastest level without row filters takes a fifth of the time of cairo's
// default, and on charts (large flat areas) the files come out smaller, not larger.
std::string encode_png(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::string bytes;
    std::vector<png_byte> row(std::size_t(width) * 3);  // before the setjmp, whose jump it outlives
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &bytes, append_png, nullptr);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        // RGB24 keeps each pixel as a native-endian 32-bit word 0x00RRGGBB.
        const auto* pixels = reinterpret_cast<const uint32_t*>(data + std::ptrdiff_t(y) * stride);
        for (int x = 0; x < width; ++x) {
            row[std::size_t(x) * 3] = png_byte(pixels[x] >> 16);
            row[std::size_t(x) * 3 + 1] = png_byte(pixels[x] >> 8);
            row[std::size_t(x) * 3 + 2] = png_byte(pixels[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

bool same_color(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// A filled circle edged in its own colour: drawn as one disc of the outer size.
bool gatherable(const Marker& m) {
    return m.shape == MarkerShape::circle && m.filled && same_color(m.fill, m.stroke);
}

}  // namespace

void CairoCanvas::finish() {
    if (!gathering_) return;
    set_color(cr_, look_.fill);
    cairo_fill(cr_);
    gathering_ = false;
    gathered_ = 0;
}

void CairoCanvas::path(const Path& p, const Tags&) {
    finish();
    if (p.points.empty()) return;
    trace(cr_, p.points, p.closed);
    if (p.has_fill) {
        set_color(cr_, p.fill);
        if (p.has_stroke)
            cairo_fill_preserve(cr_);
        else
            cairo_fill(cr_);
    }
    if (!p.has_stroke) return;
    // A trace of thousands of vertices is a dense band: cairo's coarser anti-aliasing and
    // plain joins draw it alike in a third of the time.
    const bool dense = p.points.size() > DENSE_PATH;
    if (dense) cairo_set_antialias(cr_, CAIRO_ANTIALIAS_FAST), cairo_set_line_join(cr_, CAIRO_LINE_JOIN_BEVEL);
    stroke_with(cr_, p.stroke);
    if (dense) cairo_set_antialias(cr_, CAIRO_ANTIALIAS_DEFAULT), cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
}

void CairoCanvas::marker(const Marker& m, const Tags&) {
    if (gatherable(m)) {
        // Runs are cut short too: cairo fills a few dozen discs at once fastest.
        if (gathering_ && (gathered_ == GATHER_MOST || !(same_color(look_.fill, m.fill) && look_.size == m.size &&
                                                         look_.stroke_width == m.stroke_width)))
            finish();
        ++gathered_;
        if (!gathering_) cairo_new_path(cr_);
        gathering_ = true;
        look_ = m;
        cairo_new_sub_path(cr_);
        cairo_arc(cr_, m.at.x, m.at.y, (m.size + m.stroke_width) / 2, 0, 2 * M_PI);
        return;
    }
    finish();
    if (m.shape == MarkerShape::circle) {
        cairo_new_path(cr_);
        cairo_arc(cr_, m.at.x, m.at.y, m.size / 2, 0, 2 * M_PI);
    } else {
        trace(cr_, marker_outline(m), true);
    }
    if (m.filled) {
        set_color(cr_, m.fill);
        cairo_fill_preserve(cr_);
    }
    stroke_with(cr_, {m.stroke, m.stroke_width, {}});
}

void CairoCanvas::text(const Text& t, const Tags&) {
    finish();
    cairo_select_font_face(cr_, FONT_FAMILY, CAIRO_FONT_SLANT_NORMAL,
                           t.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr_, t.size);
    const double width = t.anchor == Anchor::start ? 0 : text_width(t.text, t.size, t.bold);
    const double shift = t.anchor == Anchor::middle ? width / 2 : t.anchor == Anchor::end ? width : 0;
    cairo_save(cr_);
    cairo_translate(cr_, t.at.x, t.at.y);
    if (t.rotated) cairo_rotate(cr_, -M_PI / 2);
    cairo_move_to(cr_, -shift, 0);
    set_color(cr_, t.color);
    cairo_show_text(cr_, t.text.c_str());
    cairo_restore(cr_);
}

std::string png_bytes(const Figure& figure) {
    const int width = int(std::lround(figure.width)), height = int(std::lround(figure.height));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    paint_page(cr, figure);
    const std::string bytes = cairo_status(cr) == CAIRO_STATUS_SUCCESS ? encode_png(surface) : std::string();
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return bytes;
}

std::string pdf_bytes(std::span<const Figure> pages) {
    if (pages.empty()) return {};
    std::string bytes;
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(append, &bytes, pages[0].width, pages[0].height);
    cairo_t* cr = cairo_create(surface);
    for (const Figure& page : pages) {
        cairo_pdf_surface_set_size(surface, page.width, page.height);
        paint_page(cr, page);
        cairo_show_page(cr);
    }
    const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const bool finished = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok && finished ? bytes : std::string();
}

}  // namespace drawing
