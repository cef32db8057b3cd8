// Draws decoded printer sheets into a PDF through cairo: each dot image as a one-bit mask
// scaled to its dot size without smoothing, so that the dots keep their edges at any zoom,
// and text in the system's monospaced font, every character placed in its own cell.
#include "printout/printout_pdf.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc/cp437_table.h"

namespace printout {
namespace {

constexpr double UNITS_PER_POINT = UNITS_PER_INCH / 72.0;
constexpr double FONT_POINTS = 12;      // ten characters to the inch
constexpr double BASELINE_POINTS = 9;   // below the top of the line, three quarters of it

double points(int units) { return units / UNITS_PER_POINT; }

// A character's UTF-8 form, from its code page 437 code.
void append_utf8(std::string& out, uint8_t code) {
    const char32_t ch = code == 0 || code == 0xFF ? U' ' : pc::k_cp437_unicode[code];
    if (ch < 0x80) {
        out += char(ch);
    } else if (ch < 0x800) {
        out += char(0xC0 | (ch >> 6));
        out += char(0x80 | (ch & 0x3F));
    } else {
        out += char(0xE0 | (ch >> 12));
        out += char(0x80 | ((ch >> 6) & 0x3F));
        out += char(0x80 | (ch & 0x3F));
    }
}

// The run's glyphs, each at the left edge of its cell on the run's baseline.
void draw_text(cairo_t* cr, const TextRun& run) {
    const double x = points(run.x), baseline = points(run.y) + BASELINE_POINTS;
    const double cell = points(COLUMN_WIDTH);
    std::string utf8;
    for (char code : run.text) append_utf8(utf8, uint8_t(code));
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
    const bool mapped = cairo_scaled_font_text_to_glyphs(font, x, baseline, utf8.data(), int(utf8.size()), &glyphs,
                                                         &count, nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS;
    if (mapped && count == int(run.text.size())) {
        for (int i = 0; i < count; ++i) {
            glyphs[i].x = x + i * cell;
            glyphs[i].y = baseline;
        }
        cairo_show_glyphs(cr, glyphs, count);
    } else {
        // A font that joins or splits characters: one character at a time.
        for (std::size_t i = 0; i < run.text.size(); ++i) {
            std::string one;
            append_utf8(one, uint8_t(run.text[i]));
            cairo_move_to(cr, x + double(i) * cell, baseline);
            cairo_show_text(cr, one.c_str());
        }
    }
    cairo_glyph_free(glyphs);
}

// The dots as a one-bit mask, a dot a mask pixel, painted black; the bits of a cairo A1 row
// run from the low bit of each byte on a little-endian machine and from the high bit otherwise.
bool draw_image(cairo_t* cr, const DotImage& image) {
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A1, image.columns, image.rows);
    if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(mask);
        return false;
    }
    cairo_surface_flush(mask);
    unsigned char* data = cairo_image_surface_get_data(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    constexpr bool low_first = std::endian::native == std::endian::little;
    for (int r = 0; r < image.rows; ++r) {
        unsigned char* row = data + std::ptrdiff_t(r) * stride;
        std::memset(row, 0, std::size_t(stride));
        for (int c = 0; c < image.columns; ++c)
            if (image.dot(c, r)) row[c / 8] |= uint8_t(low_first ? 1u << (c % 8) : 0x80u >> (c % 8));
    }
    cairo_surface_mark_dirty(mask);

    cairo_save(cr);
    cairo_translate(cr, points(image.x), points(image.y));
    cairo_scale(cr, points(image.dot_width), points(image.dot_height));
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(mask);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_mask(cr, pattern);
    cairo_pattern_destroy(pattern);
    cairo_restore(cr);
    cairo_surface_destroy(mask);
    return true;
}

void draw_page(cairo_t* cr, const Page& page, bool& ok) {
    for (const DotImage& image : page.images) ok = draw_image(cr, image) && ok;
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (const TextRun& run : page.text) draw_text(cr, run);
    cairo_show_page(cr);
}

// The PDF's bytes go to a temporary file; the first failed write is kept.
struct Output {
    std::FILE* file = nullptr;
    int error = 0;
};

cairo_status_t write_bytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<Output*>(closure);
    if (std::fwrite(data, 1, length, out->file) == length) return CAIRO_STATUS_SUCCESS;
    if (out->error == 0) out->error = errno != 0 ? errno : EIO;
    return CAIRO_STATUS_WRITE_ERROR;
}

// The mode a new file gets: read and write for all, less the process's umask.
mode_t new_file_mode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::string system_error(const std::string& what, int error) { return what + ": " + std::strerror(error); }

}  // namespace

bool write_pdf(const std::vector<Page>& pages, const std::string& path, std::string& error) {
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd == -1) {
        error = system_error("cannot write " + path, errno);
        return false;
    }
    Output out;
    out.file = fdopen(fd, "wb");
    if (!out.file) {
        error = system_error("cannot write " + path, errno);
        close(fd);
        std::remove(temporary.c_str());
        return false;
    }
    fchmod(fd, new_file_mode());

    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(write_bytes, &out, points(PAPER_WIDTH), points(PAPER_HEIGHT));
    cairo_t* cr = cairo_create(surface);
    cairo_select_font_face(cr, "monospace", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, FONT_POINTS);
    bool drawn = true;
    for (const Page& page : pages) draw_page(cr, page, drawn);
    if (pages.empty()) cairo_show_page(cr);
    const cairo_status_t drawing = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const cairo_status_t finished = cairo_surface_status(surface);
    cairo_surface_destroy(surface);

    const bool closed = std::fclose(out.file) == 0;
    if (!closed && out.error == 0) out.error = errno;
    if (out.error != 0) {
        error = system_error("cannot write " + path, out.error);
    } else if (!drawn || drawing != CAIRO_STATUS_SUCCESS || finished != CAIRO_STATUS_SUCCESS) {
        const cairo_status_t status = drawing != CAIRO_STATUS_SUCCESS ? drawing : finished;
        error = "cannot draw " + path + ": " +
                (status != CAIRO_STATUS_SUCCESS ? cairo_status_to_string(status) : "a dot image too large");
    } else if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = system_error("cannot write " + path, errno);
    } else {
        return true;
    }
    std::remove(temporary.c_str());
    return false;
}

bool render_capture(int printer_type, const std::string& capture_path, long from, const std::string& pdf_path,
                    std::string& error) {
    std::FILE* in = std::fopen(capture_path.c_str(), "rb");
    if (in && std::fseek(in, from, SEEK_SET) != 0) {
        std::fclose(in);
        in = nullptr;
    }
    if (!in) {
        error = system_error("cannot read " + capture_path, errno);
        return false;
    }
    std::vector<uint8_t> bytes;
    unsigned char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
    const bool failed = std::ferror(in) != 0;
    const int read_error = errno;
    std::fclose(in);
    if (failed) {
        error = system_error("cannot read " + capture_path, read_error != 0 ? read_error : EIO);
        return false;
    }
    return write_pdf(decode_printer_stream(printer_type, bytes), pdf_path, error);
}

}  // namespace printout
