// The cairo back end: a figure drawn as vector graphics onto a cairo context, rendered to PNG
// bytes (anti-aliased, white background) or to a PDF of one page per figure. Texts are set
// in DejaVu Sans, the font text_metrics.h measures with.
#pragma once

#include <span>
#include <string>

#include "drawing/canvas.h"

typedef struct _cairo cairo_t;

namespace drawing {

// Runs of markers that look alike (a filled circle edged in its own colour, the common point)
// are gathered into one path and filled once: a chart of thousands of samples draws in a few
// milliseconds instead of one fill and one stroke a point. finish() draws what is gathered.
class CairoCanvas final : public Canvas {
public:
    explicit CairoCanvas(cairo_t* cr) : cr_(cr) {}
    void open_group(const Tags&) override {}
    void close_group() override {}
    void path(const Path& path, const Tags& tags) override;
    void marker(const Marker& marker, const Tags& tags) override;
    void text(const Text& text, const Tags& tags) override;
    void finish();

private:
    cairo_t* cr_;
    static constexpr int GATHER_MOST = 32;
    bool gathering_ = false;
    int gathered_ = 0;
    Marker look_;  // of the markers gathered
};

// The figure as PNG bytes, one pixel a point; empty when cairo fails.
std::string png_bytes(const Figure& figure);
// A PDF of one page per figure, each page of its figure's size in points; empty when cairo
// fails or there is no page.
std::string pdf_bytes(std::span<const Figure> pages);

}  // namespace drawing
