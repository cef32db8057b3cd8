// The SVG writer: coordinates with two decimals at most, attributes in a fixed order, the
// characters of texts and attributes escaped.
#include "drawing/svg_canvas.h"

#include <charconv>

namespace drawing {
namespace {

// Writes a figure as SVG text by appending to one string. The helpers each append a piece of
// markup, and those that write attributes begin with a space, so the canvas methods can chain them
// inside an open tag. The constructor writes the header and background, the drawing calls add
// elements in painting order, and finish() closes the root and moves the string out, so it comes
// last and once. svg_document() runs that whole sequence for a figure.
void number(std::string& out, double value) {
    char buffer[32];
    // to_chars ignores the locale, so the decimal separator is a point everywhere, as SVG
    // requires.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    if (ec != std::errc()) {
        out += '0';
        return;
    }
    // Trailing zeros and a bare point say nothing.
    while (end > buffer && end[-1] == '0') --end;
    // Two decimals are written for any finite value, so the loop above stops at the point at the
    // latest: 100.00 becomes 100, not 1, and 12.50 becomes 12.5.
    if (end > buffer && end[-1] == '.') --end;
    // A small negative such as -0.001 is formatted as -0.00 and trimmed to -0; it is written as a
    // plain 0.
    if (end - buffer == 2 && buffer[0] == '-' && buffer[1] == '0') end = buffer + 1, buffer[0] = '0';
    out.append(buffer, end);
}

// Each character is looked at once, so the ampersands of the entities written here are not escaped
// again. Bytes of multi-byte UTF-8 characters match none of the cases and pass unchanged. Single
// quotes can stay because attributes are written in double quotes.
void escaped(std::string& out, std::string_view text) {
    for (const char c : text) switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
}

void color(std::string& out, Color c) {
    static constexpr char HEX[] = "0123456789abcdef";
    out += '#';
    for (const double part : {c.r, c.g, c.b}) {
        // Parts outside 0 to 1 are clamped, so the value stays within two hex digits. The added
        // 0.5 rounds to nearest: 0.13 gives 33.65, cut to 33 and written as 21.
        const int v = part <= 0 ? 0 : part >= 1 ? 255 : int(part * 255 + 0.5);
        out += HEX[v >> 4];
        out += HEX[v & 15];
    }
}

void attribute(std::string& out, const char* name, double value) {
    out += ' ';
    out += name;
    out += "=\"";
    number(out, value);
    out += '"';
}

void tags_of(std::string& out, const Tags& tags) {
    if (!tags.cls.empty()) {
        out += " class=\"";
        escaped(out, tags.cls);
        out += '"';
    }
    for (const auto& [name, value] : tags.data) {
        out += " data-";
        // Only the value is escaped; the name goes in as it stands and must already be valid
        // within an XML attribute name.
        out += name;
        out += "=\"";
        escaped(out, value);
        out += '"';
    }
}

void stroke_of(std::string& out, const Stroke& s) {
    out += " stroke=\"";
    color(out, s.color);
    out += '"';
    attribute(out, "stroke-width", s.width);
    // Without a dash array SVG draws a solid line, which is what an empty list means.
    if (s.dash.empty()) return;
    out += " stroke-dasharray=\"";
    for (std::size_t i = 0; i < s.dash.size(); ++i) {
        if (i) out += ' ';
        number(out, s.dash[i]);
    }
    out += '"';
}

void fill_of(std::string& out, bool filled, Color c) {
    out += " fill=\"";
    if (filled)
        color(out, c);
    else
        out += "none";
    out += '"';
}

void points_of(std::string& out, const std::vector<Point>& points) {
    out += " points=\"";
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i) out += ' ';
        number(out, points[i].x);
        out += ',';
        number(out, points[i].y);
    }
    out += '"';
}

// Indexed by the value of Anchor, so the order must follow that enum.
constexpr const char* ANCHORS[] = {"start", "middle", "end"};

}  // namespace

SvgCanvas::SvgCanvas(double width, double height) {
    out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"";
    attribute(out_, "width", width);
    attribute(out_, "height", height);
    // The view box repeats the page size, so one SVG unit is one unit of the figure and
    // coordinates need no scaling.
    out_ += " viewBox=\"0 0 ";
    number(out_, width);
    out_ += ' ';
    number(out_, height);
    out_ += "\" font-family=\"DejaVu Sans, sans-serif\">\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
}

void SvgCanvas::open_group(const Tags& tags) {
    out_ += "<g";
    tags_of(out_, tags);
    out_ += ">\n";
}

// Nothing here checks the pairing: a figure must close each group it opens, or the document is not
// well-formed XML.
void SvgCanvas::close_group() { out_ += "</g>\n"; }

void SvgCanvas::path(const Path& p, const Tags& tags) {
    out_ += p.closed ? "<polygon" : "<polyline";
    tags_of(out_, tags);
    points_of(out_, p.points);
    fill_of(out_, p.has_fill, p.fill);
    if (p.has_stroke) {
        stroke_of(out_, p.stroke);
        // The same round joins that the cairo canvas sets for its page.
        out_ += " stroke-linejoin=\"round\"";
    }
    out_ += "/>\n";
}

void SvgCanvas::marker(const Marker& m, const Tags& tags) {
    if (m.shape == MarkerShape::circle) {
        out_ += "<circle";
        tags_of(out_, tags);
        attribute(out_, "cx", m.at.x);
        attribute(out_, "cy", m.at.y);
        // The stroke is centred on this radius, so the disc shows at size plus stroke width: 5.5
        // with a stroke of 1 spans 6.5 points, as in the cairo canvas.
        attribute(out_, "r", m.size / 2);
    } else {
        out_ += "<polygon";
        tags_of(out_, tags);
        points_of(out_, marker_outline(m));
    }
    fill_of(out_, m.filled, m.fill);
    stroke_of(out_, {m.stroke, m.stroke_width, {}});
    out_ += "/>\n";
}

void SvgCanvas::text(const Text& t, const Tags& tags) {
    out_ += "<text";
    tags_of(out_, tags);
    attribute(out_, "x", t.at.x);
    attribute(out_, "y", t.at.y);
    attribute(out_, "font-size", t.size);
    // Start is SVG's own default and is left out.
    if (t.anchor != Anchor::start) {
        out_ += " text-anchor=\"";
        out_ += ANCHORS[int(t.anchor)];
        out_ += '"';
    }
    if (t.bold) out_ += " font-weight=\"bold\"";
    if (t.rotated) {
        // With y running down, -90 turns counter-clockwise. Turning about the anchor itself leaves
        // x and y the same as for level text.
        out_ += " transform=\"rotate(-90 ";
        number(out_, t.at.x);
        out_ += ' ';
        number(out_, t.at.y);
        out_ += ")\"";
    }
    fill_of(out_, true, t.color);
    out_ += '>';
    escaped(out_, t.text);
    out_ += "</text>\n";
}

std::string SvgCanvas::finish() {
    out_ += "</svg>\n";
    return std::move(out_);
}

std::string svg_document(const Figure& figure) {
    SvgCanvas canvas(figure.width, figure.height);
    draw(figure, canvas);
    return canvas.finish();
}

}  // namespace drawing
