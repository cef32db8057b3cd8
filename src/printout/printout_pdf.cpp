// Draws decoded printer sheets into a PDF through cairo, a sheet at a time as the reader of a
// capture hands them on: the sheet's dots laid onto as few bitmaps as they allow, each a
// one-bit mask in fax coding scaled to its dots without smoothing, so that the dots keep their
// edges at any zoom, and text in the system's monospaced font, every character in its cell.
#include "printout/printout_pdf.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc/cp437_table.h"
#include "printout/fax_group4.h"
#include "printout/sheet_bitmaps.h"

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

// A byte with its bits in the other order.
constexpr std::array<uint8_t, 256> REVERSED_BITS = [] {
    std::array<uint8_t, 256> table{};
    for (int b = 0; b < 256; ++b)
        for (int bit = 0; bit < 8; ++bit)
            if ((b >> bit) & 1) table[std::size_t(b)] = uint8_t(table[std::size_t(b)] | 0x80 >> bit);
    return table;
}();

// Data that cairo keeps with a surface and frees with it.
template <class Data>
void attach(cairo_surface_t* surface, const char* mime_type, Data data) {
    auto* kept = new Data(std::move(data));
    const auto free_data = [](void* p) { delete static_cast<Data*>(p); };
    if (cairo_surface_set_mime_data(surface, mime_type, reinterpret_cast<const unsigned char*>(kept->data()),
                                    kept->size(), free_data, kept) != CAIRO_STATUS_SUCCESS)
        delete kept;
}

// The mask's dots in Group 4 fax coding, for the PDF to embed as they are: zlib takes several
// times as long over the bits, and cairo has no other way to embed a mask without it.
void attach_group4(cairo_surface_t* mask, const DotImage& image) {
    attach(mask, CAIRO_MIME_TYPE_CCITT_FAX,
           encode_group4(image.bits, image.columns, image.rows, std::size_t(image.row_bytes())));
    attach(mask, CAIRO_MIME_TYPE_CCITT_FAX_PARAMS,
           "Columns=" + std::to_string(image.columns) + " Rows=" + std::to_string(image.rows) + " K=-1 BlackIs1=true");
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
    const std::size_t row_bytes = std::size_t(image.row_bytes());
    // Bits past the last column, if the row has any, are no dots.
    const uint8_t last_mask = uint8_t(0xFF00 >> (image.columns % 8 == 0 ? 8 : image.columns % 8));
    for (int r = 0; r < image.rows; ++r) {
        unsigned char* row = data + std::ptrdiff_t(r) * stride;
        const uint8_t* dots = &image.bits[std::size_t(r) * row_bytes];
        std::memset(row, 0, std::size_t(stride));
        for (std::size_t b = 0; b < row_bytes; ++b) {
            const uint8_t byte = b + 1 == row_bytes ? uint8_t(dots[b] & last_mask) : dots[b];
            row[b] = low_first ? REVERSED_BITS[byte] : byte;
        }
    }
    cairo_surface_mark_dirty(mask);
    attach_group4(mask, image);  // after marking it dirty, which drops a surface's mime data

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
    for (const DotImage& bitmap : sheet_bitmaps(page.images)) ok = draw_image(cr, bitmap) && ok;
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

// Every sheet allocates and frees the same few hundred kilobytes (its dots, cairo's mask).
// By default the C library gives the freed top of the heap back to the system each time and
// the next sheet faults it in again, which took a fifth of the time; the process keeps up to
// this much instead. Setting the trim threshold stops the C library from raising the size
// above which it maps each allocation on its own, which it would otherwise do as blocks are
// freed: that size is raised here too, so that the blocks the program's later passes over a
// file read (a few hundred kilobytes) are not mapped and faulted in again at every pass.
constexpr int KEPT_HEAP_BYTES = 16 << 20, MAPPED_FROM_BYTES = 4 << 20;
void keep_freed_heap() {
    static const bool kept = mallopt(M_TRIM_THRESHOLD, KEPT_HEAP_BYTES) == 1 &&
                             mallopt(M_MMAP_THRESHOLD, MAPPED_FROM_BYTES) == 1;
    (void)kept;
}

// A PDF written a sheet at a time into a temporary file beside `path`, renamed into place once
// it is finished whole; one not finished is removed.
class PdfFile {
public:
    explicit PdfFile(const std::string& path) : path_(path), temporary_(path + ".XXXXXX") {}
    ~PdfFile() {
        close_surface();
        if (out_.file) {
            std::fclose(out_.file);
            std::remove(temporary_.c_str());
        }
    }
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;

    bool open(std::string& error) {
        const int fd = mkstemp(temporary_.data());
        if (fd == -1) {
            error = system_error("cannot write " + path_, errno);
            return false;
        }
        out_.file = fdopen(fd, "wb");
        if (!out_.file) {
            error = system_error("cannot write " + path_, errno);
            close(fd);
            std::remove(temporary_.c_str());
            return false;
        }
        fchmod(fd, new_file_mode());
        surface_ = cairo_pdf_surface_create_for_stream(write_bytes, &out_, points(PAPER_WIDTH), points(PAPER_HEIGHT));
        cr_ = cairo_create(surface_);
        cairo_select_font_face(cr_, "monospace", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr_, FONT_POINTS);
        return true;
    }

    void add(const Page& page) {
        draw_page(cr_, page, drawn_);
        ++pages_;
    }

    // The PDF finished (one blank sheet when none was added) and put in place: true, or false
    // with the reason.
    bool finish(std::string& error) {
        if (pages_ == 0) cairo_show_page(cr_);
        const cairo_status_t drawing = cairo_status(cr_);
        const cairo_status_t finished = close_surface();
        const bool closed = std::fclose(out_.file) == 0;
        out_.file = nullptr;
        if (!closed && out_.error == 0) out_.error = errno;
        if (out_.error != 0) {
            error = system_error("cannot write " + path_, out_.error);
        } else if (!drawn_ || drawing != CAIRO_STATUS_SUCCESS || finished != CAIRO_STATUS_SUCCESS) {
            const cairo_status_t status = drawing != CAIRO_STATUS_SUCCESS ? drawing : finished;
            error = "cannot draw " + path_ + ": " +
                    (status != CAIRO_STATUS_SUCCESS ? cairo_status_to_string(status) : "a dot image too large");
        } else if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
            error = system_error("cannot write " + path_, errno);
        } else {
            return true;
        }
        std::remove(temporary_.c_str());
        return false;
    }

private:
    std::string path_, temporary_;
    Output out_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    bool drawn_ = true;
    int pages_ = 0;

    // The surface's status once finished.
    cairo_status_t close_surface() {
        if (!surface_) return CAIRO_STATUS_SUCCESS;
        cairo_destroy(cr_);
        cairo_surface_finish(surface_);
        const cairo_status_t status = cairo_surface_status(surface_);
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
        cr_ = nullptr;
        return status;
    }
};

}  // namespace

bool write_pdf(const std::vector<Page>& pages, const std::string& path, std::string& error) {
    PdfFile pdf(path);
    if (!pdf.open(error)) return false;
    for (const Page& page : pages) pdf.add(page);
    return pdf.finish(error);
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
    keep_freed_heap();
    PdfFile pdf(pdf_path);
    if (!pdf.open(error)) {
        std::fclose(in);
        return false;
    }
    int read_error = 0;
    const StreamReader read = [&](uint8_t* buffer, std::size_t size) {
        errno = 0;
        const std::size_t got = std::fread(buffer, 1, size, in);
        if (got == 0 && std::ferror(in)) read_error = errno != 0 ? errno : EIO;
        return got;
    };
    // Each sheet is drawn as soon as it is printed, and then freed.
    decode_printer_stream(printer_type, read, [&pdf](Page& sheet) {
        pdf.add(sheet);
        sheet = Page{};
    });
    std::fclose(in);
    if (read_error != 0) {
        error = system_error("cannot read " + capture_path, read_error);
        return false;
    }
    return pdf.finish(error);
}

}  // namespace printout
