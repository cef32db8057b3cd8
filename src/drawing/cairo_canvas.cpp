// Drawing a figure with cairo, and the PNG and PDF surfaces it is drawn on. Surfaces write to
// memory, so that a command writes its output only once the whole picture exists.
#include "drawing/cairo_canvas.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>

#include "drawing/text_metrics.h"

namespace drawing {
namespace {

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
    CairoCanvas canvas(cr);
    draw(figure, canvas);
}

}  // namespace

void CairoCanvas::path(const Path& p, const Tags&) {
    if (p.points.empty()) return;
    trace(cr_, p.points, p.closed);
    if (p.has_fill) {
        set_color(cr_, p.fill);
        if (p.has_stroke)
            cairo_fill_preserve(cr_);
        else
            cairo_fill(cr_);
    }
    if (p.has_stroke) stroke_with(cr_, p.stroke);
}

void CairoCanvas::marker(const Marker& m, const Tags&) {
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
    std::string bytes;
    const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS &&
                    cairo_surface_write_to_png_stream(surface, append, &bytes) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return ok ? bytes : std::string();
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
