// Reads a printer byte stream as the printer does: the dot-matrix printers' commands (line
// spacing, bit images of 8 and 24 pins at their densities) and the LaserJet's (cursor moves,
// raster rows at their resolution), with the text between them, onto sheets of paper, each
// handed on as soon as it is ejected.
// Nothing here trusts the stream: counts are bounded by the bytes that follow, positions by
// the paper, and whatever a printer would not understand is passed over.
#include "printout/printer_stream.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <deque>

namespace printout {
namespace {

constexpr uint8_t ESC = 27, BS = 8, HT = 9, LF = 10, VT = 11, FF = 12, CR = 13;
constexpr int TAB_STOP = 8;

constexpr int per_inch(int count) { return UNITS_PER_INCH / count; }

// --- the paper and the print position, common to every printer ----------------------------------

// The sheets still being printed on and the print position on the current one. A line feed
// past the bottom of a sheet goes on down the next, as continuous paper does; every sheet
// before the current one is done with and handed on.
class Paper {
public:
    int64_t x = TEXT_LEFT, y = 0;

    explicit Paper(const SheetTaker& take) : take_(take) {}

    void put_char(uint8_t code) {
        Page& sheet = page(current_);
        const int px = int(x), py = int(y);
        TextRun* run = sheet.text.empty() ? nullptr : &sheet.text.back();
        const bool continues = run && run->y == py && run->x + int(run->text.size()) * COLUMN_WIDTH == px;
        if (continues) {
            run->text += char(code);
        } else if (code != ' ') {
            sheet.text.push_back(TextRun{px, py, std::string(1, char(code))});
        }
        x += COLUMN_WIDTH;
    }

    // Dots past the right edge of the sheet are dropped; an image with no dot left prints
    // nothing. One that reaches past the bottom goes on at the top of the next sheet.
    void put_image(DotImage image) {
        if (image.x >= PAPER_WIDTH) return;
        const int on_paper = (PAPER_WIDTH - image.x + image.dot_width - 1) / image.dot_width;
        if (image.columns > on_paper) crop(image, on_paper);
        if (std::none_of(image.bits.begin(), image.bits.end(), [](uint8_t b) { return b != 0; })) return;
        const bool runs_over = image.y + image.rows * image.dot_height > PAPER_HEIGHT;
        if (runs_over) {
            DotImage rest = image;
            rest.y -= PAPER_HEIGHT;
            add_image(page(current_ + 1), std::move(rest));
        }
        add_image(page(current_), std::move(image));
    }

    void move_x(int64_t to) { x = std::clamp<int64_t>(to, 0, 2 * PAPER_WIDTH); }

    void feed(int64_t units) {
        y += std::max<int64_t>(units, 0);
        while (y >= PAPER_HEIGHT) {
            y -= PAPER_HEIGHT;
            ++current_;
        }
        hand_on_done();
    }

    void eject() {
        ++current_;
        y = 0;
        hand_on_done();
    }

    bool sheet_is_empty() { return page(current_).empty(); }

    // The sheets after the last one ejected, up to the last that has something on them.
    void finish() {
        std::size_t keep = 0;
        for (std::size_t i = 0; i < pages_.size(); ++i)
            if (!pages_[i].empty()) keep = i + 1;
        for (std::size_t i = 0; i < keep; ++i) take_(pages_[i]);
        pages_.clear();
    }

private:
    const SheetTaker& take_;
    std::deque<Page> pages_;  // sheet first_ and those after it
    std::size_t first_ = 0;
    std::size_t current_ = 0;

    Page& page(std::size_t index) {
        assert(index >= first_);
        if (pages_.size() <= index - first_) pages_.resize(index - first_ + 1);
        return pages_[index - first_];
    }

    // Nothing is printed before the current sheet: those sheets go, blank ones too.
    void hand_on_done() {
        for (; first_ < current_; ++first_) {
            Page done;
            if (!pages_.empty()) {
                done = std::move(pages_.front());
                pages_.pop_front();
            }
            take_(done);
        }
    }

    static void crop(DotImage& image, int columns) {
        DotImage cropped = image;
        cropped.columns = columns;
        cropped.bits.assign(std::size_t(cropped.row_bytes() * image.rows), 0);
        for (int r = 0; r < image.rows; ++r)
            for (int c = 0; c < columns; ++c)
                if (image.dot(c, r)) cropped.bits[std::size_t(r * cropped.row_bytes() + c / 8)] |= uint8_t(0x80 >> (c % 8));
        image = std::move(cropped);
    }

    // An image that goes on where the sheet's last one ends, in the same dots, joins it.
    static void add_image(Page& sheet, DotImage image) {
        if (!sheet.images.empty()) {
            DotImage& last = sheet.images.back();
            if (last.x == image.x && last.columns == image.columns && last.dot_width == image.dot_width &&
                last.dot_height == image.dot_height && last.y + last.rows * last.dot_height == image.y) {
                last.bits.insert(last.bits.end(), image.bits.begin(), image.bits.end());
                last.rows += image.rows;
                return;
            }
        }
        sheet.images.push_back(std::move(image));
    }
};

// The bytes still to read, taken from the stream's reader a piece at a time; a command's
// bytes (at most a bit image's 196605) are held together.
class Input {
public:
    explicit Input(const StreamReader& read) : read_(read) {}
    bool at_end() { return have(1) == 0; }
    uint8_t peek() {
        have(1);
        return buffer_[at_];
    }
    // The next byte, or 0 past the end.
    uint8_t next() { return have(1) != 0 ? buffer_[at_++] : 0; }
    // Up to `count` bytes, fewer when the stream ends first; good until the next read.
    std::span<const uint8_t> take(std::size_t count) {
        const std::size_t n = have(count);
        const std::span<const uint8_t> out(buffer_.data() + at_, n);
        at_ += n;
        return out;
    }

private:
    static constexpr std::size_t PIECE = 65536;
    const StreamReader& read_;
    std::vector<uint8_t> buffer_;
    std::size_t at_ = 0, end_ = 0;  // the unread bytes of the buffer
    bool ended_ = false;

    // The unread bytes there are, up to `count`: fewer only at the end of the stream.
    std::size_t have(std::size_t count) {
        if (end_ - at_ >= count || ended_) return std::min(count, end_ - at_);
        if (at_ > 0) {
            std::memmove(buffer_.data(), buffer_.data() + at_, end_ - at_);
            end_ -= at_;
            at_ = 0;
        }
        if (buffer_.size() < count + PIECE) buffer_.resize(count + PIECE);
        while (end_ < count && !ended_) {
            const std::size_t got = read_(buffer_.data() + end_, buffer_.size() - end_);
            assert(got <= buffer_.size() - end_);
            end_ += got;
            ended_ = got == 0;
        }
        return std::min(count, end_);
    }
};

void tab(Paper& paper) {
    const int64_t column = (paper.x - TEXT_LEFT) / COLUMN_WIDTH;
    const int64_t stop = (column / TAB_STOP + 1) * TAB_STOP;
    if (stop < PAGE_COLUMNS) paper.x = TEXT_LEFT + stop * COLUMN_WIDTH;
}

void back_space(Paper& paper) { paper.x = std::max<int64_t>(TEXT_LEFT, paper.x - COLUMN_WIDTH); }

bool printable(uint8_t code) { return code >= 32 && code != 127; }

// The control codes every printer knows, and the text between them; what ESC begins, what a
// feed does to the carriage and where a line ends are the printer's own.
template <class Reader>
void read_stream(Input& in, Paper& paper, Reader& reader) {
    while (!in.at_end()) {
        const uint8_t code = in.next();
        switch (code) {
            case ESC: reader.escape(in); break;
            case CR: paper.x = TEXT_LEFT; break;
            case LF:
            case VT: reader.line_feed(); break;
            case FF: reader.form_feed(); break;
            case HT: tab(paper); break;
            case BS: back_space(paper); break;
            default:
                if (printable(code)) reader.character(code);
                break;
        }
    }
}

// --- the dot-matrix printers ---------------------------------------------------------------------

struct DotMatrixModel {
    int spacing_unit;    // ESC A n sets n of these
    int fine_unit;       // ESC 3 n sets, ESC J n feeds, n of these
    int pin_pitch;       // between the dots of an 8-dot column
    bool spacing_waits;  // ESC A takes effect at ESC 2 (else ESC 2 is 1/6 inch)
    bool star_modes;     // ESC * m selects a density by number
    bool wide_modes;     // and 24-dot columns among them
};
constexpr DotMatrixModel IBM_MODEL = {per_inch(72), per_inch(216), per_inch(72), true, false, false};
constexpr DotMatrixModel EPSON_FX_MODEL = {per_inch(72), per_inch(216), per_inch(72), false, true, false};
constexpr DotMatrixModel EPSON_LQ_MODEL = {per_inch(60), per_inch(180), per_inch(60), false, true, true};

// The bit-image densities: horizontal dots to the inch; wide columns are 24 dots at 1/180
// inch in three bytes, the others 8 dots at the printer's pin pitch in one.
struct BitImageMode {
    int mode;
    int dpi;
    bool wide;
};
constexpr BitImageMode BIT_IMAGE_MODES[] = {
    {0, 60, false},  {1, 120, false}, {2, 120, false}, {3, 240, false}, {4, 80, false},  {5, 72, false},
    {6, 90, false},  {32, 60, true},  {33, 120, true}, {38, 90, true},  {39, 180, true}, {40, 360, true},
};
// ESC K, L, Y, Z: single, double, double at double speed, quadruple density.
struct BitImageCommand {
    char command;
    int mode;
};
constexpr BitImageCommand BIT_IMAGE_COMMANDS[] = {{'K', 0}, {'L', 1}, {'Y', 2}, {'Z', 3}};

const BitImageMode* bit_image_mode(int mode, const DotMatrixModel& model) {
    for (const BitImageMode& m : BIT_IMAGE_MODES)
        if (m.mode == mode && (!m.wide || model.wide_modes)) return &m;
    return nullptr;
}

// Commands that change only how text looks, skipped whole: the number of bytes after the
// command letter, or a list ended by a zero byte.
constexpr int NUL_ENDED = -1;
struct SkippedCommand {
    char command;
    int parameters;
};
constexpr SkippedCommand SKIPPED_COMMANDS[] = {
    {'E', 0},  {'F', 0},  {'G', 0},  {'H', 0},  {'4', 0},  {'5', 0},  {'M', 0},  {'P', 0},
    {'O', 0},  {'T', 0},  {'8', 0},  {'9', 0},  {'<', 0},  {'6', 0},  {'7', 0},  {'g', 0},
    {'!', 1},  {'-', 1},  {'W', 1},  {'S', 1},  {'x', 1},  {'k', 1},  {'l', 1},  {'Q', 1},
    {'N', 1},  {'R', 1},  {'t', 1},  {'U', 1},  {'p', 1},  {'a', 1},  {'w', 1},  {'r', 1},
    {'j', 1},  {'q', 1},  {'s', 1},  {'I', 1},  {'i', 1},  {'m', 1},  {'$', 2},  {'\\', 2},
    {'B', NUL_ENDED},     {'D', NUL_ENDED},
};

// An 8 x 8 matrix of bits, row i the byte (56 - 8i) bits up and column j its bit 7 - j,
// turned about its diagonal: bit j of row i becomes bit i of row j.
constexpr uint64_t transposed(uint64_t m) {
    uint64_t t = (m ^ (m >> 7)) & 0x00AA00AA00AA00AAull;
    m ^= t ^ (t << 7);
    t = (m ^ (m >> 14)) & 0x0000CCCC0000CCCCull;
    m ^= t ^ (t << 14);
    t = (m ^ (m >> 28)) & 0x00000000F0F0F0F0ull;
    return m ^ t ^ (t << 28);
}
static_assert(transposed(0x8000000000000000ull) == 0x8000000000000000ull);
static_assert(transposed(0x4000000000000000ull) == 0x0080000000000000ull);  // row 0 column 1 to row 1 column 0
static_assert(transposed(0x0000000000000001ull) == 0x0000000000000001ull);

class DotMatrixReader {
public:
    DotMatrixReader(const DotMatrixModel& model, Paper& paper) : model_(model), paper_(paper) {}

    // The line feed returns the carriage, and a form feed too.
    void line_feed() {
        paper_.feed(spacing_);
        paper_.x = TEXT_LEFT;
    }
    void form_feed() {
        paper_.eject();
        paper_.x = TEXT_LEFT;
    }

    // A character that does not fit on the line goes to the start of the next.
    void character(uint8_t code) {
        if (paper_.x + COLUMN_WIDTH > TEXT_RIGHT) line_feed();
        paper_.put_char(code);
    }

    void escape(Input& in) {
        const uint8_t letter = in.next();
        for (const BitImageCommand& c : BIT_IMAGE_COMMANDS)
            if (letter == uint8_t(c.command)) return bit_image(in, *bit_image_mode(c.mode, model_));
        switch (letter) {
            case '@':
                spacing_ = waiting_spacing_ = LINE_HEIGHT;
                return;
            case 'A': {
                const int spacing = in.next() * model_.spacing_unit;
                waiting_spacing_ = spacing;
                if (!model_.spacing_waits) spacing_ = spacing;
                return;
            }
            case '0': spacing_ = per_inch(8); return;
            case '1':  // 7/72 inch, on the 9-pin printers
                if (model_.pin_pitch == per_inch(72)) spacing_ = 7 * per_inch(72);
                return;
            case '2': spacing_ = model_.spacing_waits ? waiting_spacing_ : LINE_HEIGHT; return;
            case '3': spacing_ = in.next() * model_.fine_unit; return;
            case 'J': paper_.feed(in.next() * model_.fine_unit); return;
            case '*':
                if (model_.star_modes) {
                    const int mode = in.next();
                    if (const BitImageMode* m = bit_image_mode(mode, model_)) return bit_image(in, *m);
                    in.take(2);  // a density the printer lacks: its count, and the data as text
                }
                return;
            default: skip(in, letter); return;
        }
    }

private:
    const DotMatrixModel& model_;
    Paper& paper_;
    int spacing_ = LINE_HEIGHT;
    int waiting_spacing_ = LINE_HEIGHT;  // ESC A's, until ESC 2 on the IBM printer

    static void skip(Input& in, uint8_t letter) {
        for (const SkippedCommand& c : SKIPPED_COMMANDS) {
            if (letter != uint8_t(c.command)) continue;
            if (c.parameters == NUL_ENDED) {
                while (!in.at_end() && in.next() != 0) {
                }
            } else {
                in.take(std::size_t(c.parameters));
            }
            return;
        }
    }

    // n1 + 256 n2 columns of dots, the most significant bit of a column's first byte its top
    // dot; the print position moves on past them.
    void bit_image(Input& in, const BitImageMode& mode) {
        const int count = in.next();
        const int columns_asked = count + 256 * in.next();
        const int bytes_per_column = mode.wide ? 3 : 1;
        const std::span<const uint8_t> data = in.take(std::size_t(columns_asked * bytes_per_column));
        DotImage image;
        image.x = int(std::min<int64_t>(paper_.x, PAPER_WIDTH));
        image.y = int(paper_.y);
        image.dot_width = per_inch(mode.dpi);
        image.dot_height = mode.wide ? per_inch(180) : model_.pin_pitch;
        image.columns = int(data.size()) / bytes_per_column;
        image.rows = 8 * bytes_per_column;
        image.bits.assign(std::size_t(image.row_bytes() * image.rows), 0);
        // Eight columns at a time: their pin bytes, one under another, turned into eight rows.
        for (int first = 0; first < image.columns; first += 8)
            for (int k = 0; k < bytes_per_column; ++k) {
                uint64_t pins = 0;
                for (int c = first; c < std::min(first + 8, image.columns); ++c)
                    pins |= uint64_t(data[std::size_t(c * bytes_per_column + k)]) << (56 - 8 * (c - first));
                if (pins == 0) continue;  // most of a chart's columns are blank
                const uint64_t rows = transposed(pins);
                for (int bit = 0; bit < 8; ++bit)
                    image.bits[std::size_t((8 * k + bit) * image.row_bytes() + first / 8)] = uint8_t(rows >> (56 - 8 * bit));
            }
        paper_.move_x(paper_.x + int64_t(columns_asked) * image.dot_width);
        if (image.columns > 0) paper_.put_image(std::move(image));
    }
};

// --- the LaserJet ------------------------------------------------------------------------------------

// The LaserJet's logical page begins at the quarter inch where column 1 does.
constexpr int LOGICAL_LEFT = TEXT_LEFT;
constexpr int RASTER_RESOLUTIONS[] = {75, 100, 150, 300};
constexpr int DECIPOINT = per_inch(720), PCL_DOT = per_inch(300), VMI_STEP = per_inch(48);
constexpr int LINES_PER_INCH[] = {1, 2, 3, 4, 6, 8, 12, 16, 24, 48};
constexpr int64_t MAX_VALUE = 32767;
constexpr int COMPRESSION_NONE = 0, COMPRESSION_RUN_LENGTH = 1, COMPRESSION_TIFF = 2;

// The value of a parameterized escape sequence: a number with an optional sign (a sign makes
// a cursor move relative) and decimals.
struct Value {
    double number = 0;
    bool sign = false;
};

Value read_value(Input& in) {
    Value v;
    bool negative = false;
    if (!in.at_end() && (in.peek() == '+' || in.peek() == '-')) {
        v.sign = true;
        negative = in.next() == '-';
    }
    double number = 0;
    while (!in.at_end() && std::isdigit(in.peek())) number = std::min<double>(number * 10 + (in.next() - '0'), MAX_VALUE);
    if (!in.at_end() && in.peek() == '.') {
        in.next();
        for (double scale = 0.1; !in.at_end() && std::isdigit(in.peek()); scale /= 10) number += (in.next() - '0') * scale;
    }
    v.number = negative ? -number : number;
    return v;
}

// The value in `unit`s; a count (of bytes, rows) is never below zero.
int64_t units(const Value& v, int64_t unit) { return int64_t(v.number * double(unit)); }
int64_t count(const Value& v) { return std::max<int64_t>(int64_t(v.number), 0); }

class LaserJetReader {
public:
    explicit LaserJetReader(Paper& paper) : paper_(paper) { reset(); }

    // A line feed does not return the carriage, nor a form feed.
    void line_feed() { paper_.feed(vmi_); }
    void form_feed() { paper_.eject(); }

    // Text does not wrap: what passes the right margin is lost.
    void character(uint8_t code) {
        if (paper_.x + COLUMN_WIDTH <= TEXT_RIGHT) paper_.put_char(code);
    }

    // ESC E resets the printer (and prints a sheet that has something on it); the other
    // two-character sequences change nothing on paper.
    void escape(Input& in) {
        if (in.at_end()) return;
        const uint8_t c = in.peek();
        if (c >= '!' && c <= '/') {
            in.next();
            parameterized(in, c);
        } else if (c >= '0' && c <= '~') {
            in.next();
            if (c == 'E') {
                if (!paper_.sheet_is_empty()) paper_.eject();
                paper_.y = 0;
                reset();
            }
        }
    }

private:
    Paper& paper_;
    int64_t vmi_ = LINE_HEIGHT;
    int resolution_ = 75;
    bool raster_ = false;
    int64_t raster_left_ = LOGICAL_LEFT;
    int compression_ = COMPRESSION_NONE;

    void reset() {
        vmi_ = LINE_HEIGHT;
        resolution_ = 75;
        raster_ = false;
        raster_left_ = LOGICAL_LEFT;
        compression_ = COMPRESSION_NONE;
        paper_.x = LOGICAL_LEFT;
    }

    // Absolute moves are from the logical page's left edge and the top of the sheet, signed
    // ones from the cursor; the cursor stays on the logical page.
    void move_x(const Value& v, int64_t unit) {
        const int64_t to = (v.sign ? paper_.x : LOGICAL_LEFT) + units(v, unit);
        paper_.x = std::clamp<int64_t>(to, LOGICAL_LEFT, TEXT_RIGHT);
    }
    void move_y(const Value& v, int64_t unit) {
        const int64_t to = (v.sign ? paper_.y : 0) + units(v, unit);
        paper_.y = std::clamp<int64_t>(to, 0, PAPER_HEIGHT - 1);
    }

    // ESC, a parameterized character, a group character, then values each followed by a
    // parameter character: lower case when another value follows, upper case for the last.
    void parameterized(Input& in, uint8_t kind) {
        uint8_t group = 0;
        if (!in.at_end() && in.peek() >= '`' && in.peek() <= '~') group = in.next();
        while (!in.at_end()) {
            const Value v = read_value(in);
            if (in.at_end()) return;
            const uint8_t parameter = in.peek();
            const bool last = parameter >= '@' && parameter <= '^';
            if (!last && !(parameter >= '`' && parameter <= '~')) return;
            in.next();
            apply(in, kind, group, uint8_t(std::toupper(parameter)), v);
            if (last) return;
        }
    }

    void apply(Input& in, uint8_t kind, uint8_t group, uint8_t parameter, const Value& v) {
        const auto is = [&](char k, char g, char p) { return kind == k && group == g && parameter == p; };
        if (is('*', 'b', 'W')) return raster_row(in, std::size_t(count(v)));
        if (is('&', 'p', 'X')) {
            for (uint8_t code : in.take(std::size_t(count(v)))) character(code);
            return;
        }
        if (parameter == 'W') {  // downloads and other binary data
            in.take(std::size_t(count(v)));
            return;
        }
        if (is('*', 't', 'R')) {
            if (raster_) return;
            resolution_ = RASTER_RESOLUTIONS[3];
            for (int r : RASTER_RESOLUTIONS) {
                if (v.number <= r) {
                    resolution_ = r;
                    break;
                }
            }
        } else if (is('*', 'r', 'A')) {
            start_raster(int64_t(v.number) == 1);
        } else if (is('*', 'r', 'B') || is('*', 'r', 'C')) {
            raster_ = false;
        } else if (is('*', 'b', 'M')) {
            compression_ = int(v.number);
        } else if (is('*', 'b', 'Y')) {
            paper_.feed(count(v) * per_inch(resolution_));
        } else if (is('&', 'a', 'C')) {
            move_x(v, COLUMN_WIDTH);
        } else if (is('&', 'a', 'H')) {
            move_x(v, DECIPOINT);
        } else if (is('*', 'p', 'X')) {
            move_x(v, PCL_DOT);
        } else if (is('&', 'a', 'R')) {
            move_y(v, vmi_);
        } else if (is('&', 'a', 'V')) {
            move_y(v, DECIPOINT);
        } else if (is('*', 'p', 'Y')) {
            move_y(v, PCL_DOT);
        } else if (is('&', 'l', 'D')) {
            for (int lpi : LINES_PER_INCH)
                if (int64_t(v.number) == lpi && !v.sign) vmi_ = per_inch(lpi);
        } else if (is('&', 'l', 'C')) {
            if (v.number >= 0) vmi_ = units(v, VMI_STEP);
        }
    }

    // Raster graphics begin at the left edge of the logical page, or where the cursor is.
    void start_raster(bool at_cursor) {
        raster_ = true;
        raster_left_ = at_cursor ? paper_.x : LOGICAL_LEFT;
        paper_.x = raster_left_;
    }

    // One row of dots at the cursor, which then moves down a row to the raster's left edge.
    void raster_row(Input& in, std::size_t count) {
        if (!raster_) start_raster(false);
        const std::span<const uint8_t> data = in.take(count);
        const int dot = per_inch(resolution_);
        const std::size_t max_bytes = std::size_t(PAPER_WIDTH / dot / 8 + 1);
        std::vector<uint8_t> row = expand_row(data, max_bytes);
        DotImage image;
        image.x = int(std::min<int64_t>(paper_.x, PAPER_WIDTH));
        image.y = int(paper_.y);
        image.dot_width = image.dot_height = dot;
        image.columns = int(row.size()) * 8;
        image.rows = 1;
        image.bits = std::move(row);
        if (image.columns > 0) paper_.put_image(std::move(image));
        paper_.feed(dot);
        paper_.x = raster_left_;
    }

    // The row's bytes as the compression method gives them, at most max_bytes of them.
    std::vector<uint8_t> expand_row(std::span<const uint8_t> data, std::size_t max_bytes) const {
        std::vector<uint8_t> row;
        const auto repeat = [&](std::size_t n, uint8_t byte) {
            row.insert(row.end(), std::min(n, max_bytes - row.size()), byte);
        };
        std::size_t i = 0;
        while (i < data.size() && row.size() < max_bytes) {
            if (compression_ == COMPRESSION_RUN_LENGTH) {
                if (i + 1 >= data.size()) break;
                repeat(std::size_t(data[i]) + 1, data[i + 1]);
                i += 2;
            } else if (compression_ == COMPRESSION_TIFF) {
                const int control = int8_t(data[i++]);
                if (control >= 0) {
                    for (int k = 0; k <= control && i < data.size(); ++k) repeat(1, data[i++]);
                } else if (control != -128 && i < data.size()) {
                    repeat(std::size_t(1 - control), data[i++]);
                }
            } else if (compression_ == COMPRESSION_NONE) {
                repeat(1, data[i++]);
            } else {
                break;  // a method this printer lacks: the row stays blank
            }
        }
        return row;
    }
};

struct PrinterName {
    const char* name;
    int type;
};
constexpr PrinterName PRINTER_NAMES[] = {
    {"ibm", PRINTER_IBM}, {"epson-fx", PRINTER_EPSON_FX}, {"epson-lq", PRINTER_EPSON_LQ}, {"laserjet", PRINTER_LASERJET},
};

}  // namespace

std::vector<Page> decode_printer_stream(int printer_type, std::span<const uint8_t> bytes) {
    std::size_t at = 0;
    const StreamReader read = [&](uint8_t* buffer, std::size_t size) {
        const std::size_t n = std::min(size, bytes.size() - at);
        if (n > 0) std::memcpy(buffer, bytes.data() + at, n);
        at += n;
        return n;
    };
    std::vector<Page> pages;
    decode_printer_stream(printer_type, read, [&pages](Page& sheet) { pages.push_back(std::move(sheet)); });
    return pages;
}

void decode_printer_stream(int printer_type, const StreamReader& read, const SheetTaker& take) {
    Paper paper(take);
    Input in(read);
    switch (printer_type) {
        case PRINTER_LASERJET: {
            LaserJetReader reader(paper);
            read_stream(in, paper, reader);
            break;
        }
        default: {
            const DotMatrixModel& model = printer_type == PRINTER_EPSON_FX   ? EPSON_FX_MODEL
                                          : printer_type == PRINTER_EPSON_LQ ? EPSON_LQ_MODEL
                                                                             : IBM_MODEL;
            DotMatrixReader reader(model, paper);
            read_stream(in, paper, reader);
            break;
        }
    }
    paper.finish();
}

int printer_type_from_name(std::string_view name) {
    if (name.size() == 1 && name[0] >= '1' && name[0] <= '4') return name[0] - '0';
    for (const PrinterName& p : PRINTER_NAMES) {
        const std::string_view known = p.name;
        if (known.size() == name.size() &&
            std::equal(known.begin(), known.end(), name.begin(),
                       [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); }))
            return p.type;
    }
    return 0;
}

}  // namespace printout
