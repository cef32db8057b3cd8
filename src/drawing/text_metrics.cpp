// Text widths from a scratch cairo context that is kept for the run (fonts are loaded once).
#include "drawing/text_metrics.h"

#include <cairo.h>

#include <string>

namespace drawing {
namespace {

cairo_t* scratch() {
    static cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    static cairo_t* cr = cairo_create(surface);
    return cr;
}

}  // namespace

double text_width(std::string_view text, double size, bool bold) {
    cairo_t* cr = scratch();
    cairo_select_font_face(cr, FONT_FAMILY, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    const std::string copy(text);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, copy.c_str(), &extents);
    return extents.x_advance;
}

}  // namespace drawing
