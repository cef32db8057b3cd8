// The graphics kernel on the adapters' frame buffers: the CGA's two interleaved banks at B800,
// the Hercules page's four banks at B000, the EGA's planes written through the graphics
// controller in write mode 2. The fill patterns of the CGA 320x200 screen come from the primitives.
#include "graphics/graphics_kernel.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "graphics/chart_primitives.h"
#include "pc/machine.h"
#include "pc/video.h"
#include "shell/settings.h"
#include "ui/globals.h"
#include "ui/messages.h"
#include "ui/screen.h"

namespace {

// --- choosing the mode ---------------------------------------------------------------------------

enum class Needs { any, hercules, ega, no_ega };
struct ModeRule {
    int screen_type;
    Needs needs;
    int mode;
};
// The first rule that fits the screen type and the adapters found gives the mode.
constexpr ModeRule MODE_RULES[] = {
    {SCREEN_NONE, Needs::hercules, GFX_HERCULES},
    {SCREEN_NONE, Needs::ega, GFX_EGA_MONO},
    {SCREEN_CGA_MEDIUM, Needs::ega, GFX_EGA_200},
    {SCREEN_CGA_MEDIUM, Needs::no_ega, GFX_CGA_640},
    {SCREEN_BW_COMPOSITE, Needs::any, GFX_CGA_640},
    {SCREEN_EGA, Needs::ega, GFX_EGA_350},
    {SCREEN_CGA_LOW, Needs::any, GFX_CGA_320},
};

bool rule_fits(const ModeRule& rule) {
    if (rule.screen_type != g_settings.screen_type) return false;
    switch (rule.needs) {
        case Needs::hercules: return g_hercules != 0;
        case Needs::ega: return g_ega != 0;
        case Needs::no_ega: return g_ega == 0;
        case Needs::any: break;
    }
    return true;
}

// --- the Hercules card ---------------------------------------------------------------------------

constexpr uint16_t HERC_INDEX = 0x3B4, HERC_DATA = 0x3B5, HERC_MODE = 0x3B8, HERC_CONFIG = 0x3BF;
constexpr int HERC_REGISTERS = 12;
constexpr uint8_t HERC_GRAPHICS_REGISTERS[HERC_REGISTERS] = {0x35, 0x2D, 0x2E, 0x07, 0x5B, 0x02,
                                                             0x57, 0x57, 0x02, 0x03, 0x00, 0x00};
constexpr uint8_t HERC_TEXT_REGISTERS[HERC_REGISTERS] = {0x61, 0x50, 0x52, 0x0F, 0x19, 0x06,
                                                         0x19, 0x19, 0x02, 0x0D, 0x0B, 0x0C};
constexpr long HERC_PAGE_BYTES = 0x8000;
constexpr int HERC_TEXT_CELLS = 2000;
constexpr uint16_t HERC_BLANK_CELL = 0x0720;

void herc_registers(const uint8_t (&values)[HERC_REGISTERS]) {
    for (int i = 0; i < HERC_REGISTERS; ++i) {
        pc::port_out(HERC_INDEX, static_cast<uint8_t>(i));
        pc::port_out(HERC_DATA, values[i]);
    }
}

// --- frame buffers -------------------------------------------------------------------------------
// Each adapter says where a line starts, how to step to the next line, and how a byte of pixels
// is put through a mask; the line and bar routines below are the same for all three.

constexpr int CGA_BANK = 0x2000, CGA_BANKS_END = 0x4000, CGA_LINE_BYTES = 80;
constexpr int HERC_BANK = 0x2000, HERC_LINE_BYTES = 90;
constexpr int EGA_LINE_BYTES = 80;

struct CgaBuffer {
    static uint16_t line_start(int line) {
        return static_cast<uint16_t>(CGA_BANK * (line % 2) + CGA_LINE_BYTES * (line / 2));
    }
    static uint16_t next_line(uint16_t offset) {
        offset = static_cast<uint16_t>(offset + CGA_BANK);
        if (offset >= CGA_BANKS_END) offset = static_cast<uint16_t>(offset - CGA_BANKS_END + CGA_LINE_BYTES);
        return offset;
    }
    static void put(uint16_t offset, uint8_t mask, int) {
        pc::mem_write(pc::SEG_COLOUR, offset, static_cast<uint8_t>(pc::mem_read(pc::SEG_COLOUR, offset) | mask));
    }
};

struct HercBuffer {
    static uint16_t line_start(int line) {
        return static_cast<uint16_t>(HERC_BANK * (line % 4) + HERC_LINE_BYTES * (line / 4));
    }
    static uint16_t next_line(uint16_t offset) {
        int next = offset + HERC_BANK;
        if (next > 0x7FFF) next = (next + HERC_LINE_BYTES) & 0x7FFF;
        return static_cast<uint16_t>(next);
    }
    static void put(uint16_t offset, uint8_t mask, int) {
        pc::mem_write(pc::SEG_MONO, offset, static_cast<uint8_t>(pc::mem_read(pc::SEG_MONO, offset) | mask));
    }
};

constexpr uint16_t GC_INDEX = 0x3CE, GC_DATA = 0x3CF;
constexpr uint8_t GC_MODE = 5, GC_BIT_MASK = 8;
constexpr uint8_t EGA_WRITE_MODE_0 = 0, EGA_WRITE_MODE_2 = 2;

void ega_register(uint8_t index, uint8_t value) {
    pc::port_out(GC_INDEX, index);
    pc::port_out(GC_DATA, value);
}

// Write mode 2 for as long as it lives: each CPU byte written is a colour that goes to the
// pixels of the bit mask; afterwards write mode 0 and all bits, as the BIOS expects them.
struct EgaWriteMode2 {
    EgaWriteMode2() { ega_register(GC_MODE, EGA_WRITE_MODE_2); }
    ~EgaWriteMode2() {
        ega_register(GC_MODE, EGA_WRITE_MODE_0);
        ega_register(GC_BIT_MASK, 0xFF);
    }
    EgaWriteMode2(const EgaWriteMode2&) = delete;
    EgaWriteMode2& operator=(const EgaWriteMode2&) = delete;
};

struct EgaBuffer {
    static uint16_t line_start(int line) { return static_cast<uint16_t>(EGA_LINE_BYTES * line); }
    static uint16_t next_line(uint16_t offset) { return static_cast<uint16_t>(offset + EGA_LINE_BYTES); }
    // The read loads the latches, so that the pixels outside the mask keep their colours.
    static void put(uint16_t offset, uint8_t mask, int colour) {
        ega_register(GC_BIT_MASK, mask);
        (void)pc::mem_read(pc::SEG_EGA, offset);
        pc::mem_write(pc::SEG_EGA, offset, static_cast<uint8_t>(colour));
    }
};

uint8_t pixel_bit(int x) { return static_cast<uint8_t>(0x80 >> (x % 8)); }
uint16_t byte_of(int x) { return static_cast<uint16_t>(x / 8); }

template <class Buffer>
void vline(int x, int line1, int line2, int colour) {
    if (line1 > line2) std::swap(line1, line2);
    uint16_t offset = static_cast<uint16_t>(Buffer::line_start(line1) + byte_of(x));
    for (int line = line1; line <= line2; ++line) {
        Buffer::put(offset, pixel_bit(x), colour);
        offset = Buffer::next_line(offset);
    }
}

// The pixels x1..x2 of the line that starts at `start`: partial bytes at the ends, whole bytes
// between them; both ends in one byte write it once. x1 = x2 is the single pixel.
template <class Buffer>
void hline_at(uint16_t start, int x1, int x2, int colour) {
    if (x1 > x2) std::swap(x1, x2);
    const uint8_t first_mask = static_cast<uint8_t>(0xFF >> (x1 % 8));
    const uint8_t last_mask = static_cast<uint8_t>(0xFF80 >> (x2 % 8));
    const int first = byte_of(x1), last = byte_of(x2);
    if (first == last) {
        Buffer::put(static_cast<uint16_t>(start + first), static_cast<uint8_t>(first_mask & last_mask), colour);
        return;
    }
    Buffer::put(static_cast<uint16_t>(start + first), first_mask, colour);
    for (int b = first + 1; b < last; ++b) Buffer::put(static_cast<uint16_t>(start + b), 0xFF, colour);
    Buffer::put(static_cast<uint16_t>(start + last), last_mask, colour);
}

template <class Buffer>
void hline(int x1, int line, int x2, int colour) {
    hline_at<Buffer>(Buffer::line_start(line), x1, x2, colour);
}

template <class Buffer>
void bar(int x1, int line1, int x2, int line2, int colour) {
    if (x1 == x2) return vline<Buffer>(x1, line1, line2, colour);
    if (line1 == line2) return hline<Buffer>(x1, line1, x2, colour);
    if (x1 > x2) std::swap(x1, x2);
    if (line1 > line2) std::swap(line1, line2);
    uint16_t start = Buffer::line_start(line1);
    for (int line = line1; line <= line2; ++line) {
        hline_at<Buffer>(start, x1, x2, colour);
        start = Buffer::next_line(start);
    }
}

// A one-bit pixel: colour 0 toggles it, any other colour sets it.
void toggle_or_set(uint16_t segment, uint16_t offset, uint8_t bit, int colour) {
    const uint8_t byte = pc::mem_read(segment, offset);
    pc::mem_write(segment, offset, static_cast<uint8_t>(colour == 0 ? byte ^ bit : byte | bit));
}

// Two bits a pixel, four pixels a byte, the leftmost in bits 7-6.
void cga_four_colour_pixel(int x, int line, int colour) {
    const uint16_t offset = static_cast<uint16_t>(CgaBuffer::line_start(line) + x / 4);
    const int shift = 6 - 2 * (x % 4);
    const uint8_t byte = pc::mem_read(pc::SEG_COLOUR, offset);
    pc::mem_write(pc::SEG_COLOUR, offset,
                  static_cast<uint8_t>((byte & ~(3 << shift)) | ((colour & 3) << shift)));
}

bool on_page(const GfxPage& page, int x, int y) {
    return x >= 0 && x < page.width && y >= 0 && y < page.height;
}

int last_line(const GfxPage& page) { return page.height - 1; }

// The patterned fill of the CGA 320x200 screen, a pixel at a time.
int fill_patterned(int x1, int y1, int x2, int y2, int colour, int pattern) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (fill_pattern_selects(pattern, x, y) && gfx_pixel(x, y, colour) == -1) return -1;
    return 0;
}

}  // namespace

// --- modes ---------------------------------------------------------------------------------------

int choose_graphics_mode() {
    for (const ModeRule& rule : MODE_RULES) {
        if (!rule_fits(rule)) continue;
        if (rule.mode == GFX_HERCULES) {
            enter_graphics_mode(GFX_HERCULES);
            return GFX_HERCULES;
        }
        if (set_video_mode(rule.mode) == -1) break;
        return rule.mode;
    }
    show_error(ERR_NO_GRAPHICS);
    return -1;
}

int enter_chart_screen(TextColours& saved) {
    saved = TextColours{g_text_fg, g_text_bg};
    g_text_fg = 7;
    g_text_bg = 0;
    const int mode = choose_graphics_mode();
    if (mode < 0) {
        g_text_fg = saved.fg;
        g_text_bg = saved.bg;
    }
    return mode;
}

void enter_graphics_mode(int mode) {
    if (mode == GFX_HERCULES) {
        hercules_graphics_on();
        g_cols = 90;
    } else {
        set_video_mode(mode);
    }
}

void leave_graphics_mode(int text_fg, int text_bg) {
    if (g_gfx_text) {
        g_cols = 80;
        hercules_graphics_off();
    }
    set_video_mode(detect_display());
    g_text_fg = text_fg;
    g_text_bg = text_bg;
}

void hercules_graphics_on() {
    g_gfx_text = 1;
    pc::port_out(HERC_CONFIG, 3);
    pc::port_out(HERC_MODE, 0x02);
    herc_registers(HERC_GRAPHICS_REGISTERS);
    for (long offset = 0; offset < HERC_PAGE_BYTES; ++offset)
        pc::mem_write(pc::SEG_MONO, static_cast<uint16_t>(offset), 0);
    pc::port_out(HERC_MODE, 0x0A);
}

void hercules_graphics_off() {
    g_gfx_text = 0;
    pc::port_out(HERC_CONFIG, 0);
    pc::port_out(HERC_MODE, 0x20);
    herc_registers(HERC_TEXT_REGISTERS);
    for (int cell = 0; cell < HERC_TEXT_CELLS; ++cell)
        pc::mem_write_word(pc::SEG_MONO, static_cast<uint16_t>(2 * cell), HERC_BLANK_CELL);
    pc::port_out(HERC_MODE, 0x28);
}

// --- chart coordinates ---------------------------------------------------------------------------

GfxPage gfx_page(int mode) {
    if (mode < GFX_CGA_640 || mode == 13) return {320, 200};
    if (mode == GFX_CGA_640 || mode == GFX_EGA_200) return {640, 200};
    if (mode == GFX_HERCULES) return {720, 348};
    return {640, 350};
}

int gfx_pixel(int x, int y, int colour) {
    const int mode = set_video_mode(-1);
    const GfxPage page = gfx_page(mode);
    switch (mode) {
        case GFX_HERCULES:
            if (!g_hercules) return -1;
            // A point off the page is drawn on its nearest edge.
            x = std::clamp(x, 0, page.width - 1);
            y = std::clamp(y, 0, page.height - 1);
            herc_pixel(x, last_line(page) - y, colour);
            return 0;
        case GFX_EGA_200:
        case GFX_EGA_MONO:
        case GFX_EGA_350:
            if (!on_page(page, x, y)) return -1;
            ega_pixel(x, last_line(page) - y, colour & 15);
            return 0;
        case GFX_CGA_640:
            if (!on_page(page, x, y)) return -1;
            cga_pixel(x, last_line(page) - y, colour);
            return 0;
        case GFX_CGA_320:
        case GFX_CGA_320_MONO:
            if (!on_page(page, x, y)) return -1;
            cga_four_colour_pixel(x, last_line(page) - y, colour);
            return 0;
        default: return -1;
    }
}

int fill_bar(int x1, int y1, int x2, int y2, int colour, int pattern) {
    if (x1 == x2 && y1 == y2) return 0;
    const int mode = set_video_mode(-1);
    const GfxPage page = gfx_page(mode);
    // Every edge is kept on the page, so that no bar writes beyond the frame buffer.
    auto clamp_x = [&](int x) { return std::clamp(x, 0, page.width - 1); };
    auto line_of = [&](int y) { return last_line(page) - std::clamp(y, 0, page.height - 1); };
    switch (mode) {
        case GFX_EGA_200:
        case GFX_EGA_MONO:
        case GFX_EGA_350:
            ega_bar(clamp_x(x1), line_of(y1), clamp_x(x2), line_of(y2), colour & 15);
            return 0;
        case GFX_HERCULES:
            // Without a Hercules card mode 7 is the text page, which no bar may write.
            if (!g_hercules) return -1;
            herc_bar(clamp_x(x1), line_of(y1), clamp_x(x2), line_of(y2), 1);
            return 0;
        case GFX_CGA_640:
            cga_bar(clamp_x(x1), line_of(y1), clamp_x(x2), line_of(y2), 1);
            return 0;
        default: return fill_patterned(x1, y1, x2, y2, colour, pattern);
    }
}

// --- frame-buffer routines -----------------------------------------------------------------------

void cga_pixel(int x, int line, int colour) {
    toggle_or_set(pc::SEG_COLOUR, static_cast<uint16_t>(CgaBuffer::line_start(line) + byte_of(x)), pixel_bit(x), colour);
}

void herc_pixel(int x, int line, int colour) {
    toggle_or_set(pc::SEG_MONO, static_cast<uint16_t>(HercBuffer::line_start(line) + byte_of(x)), pixel_bit(x), colour);
}

void ega_pixel(int x, int line, int colour) {
    EgaWriteMode2 mode;
    EgaBuffer::put(static_cast<uint16_t>(EgaBuffer::line_start(line) + byte_of(x)), pixel_bit(x), colour);
}

void cga_vline(int x, int line1, int line2, int colour) { vline<CgaBuffer>(x, line1, line2, colour); }
void herc_vline(int x, int line1, int line2, int colour) { vline<HercBuffer>(x, line1, line2, colour); }
void ega_vline(int x, int line1, int line2, int colour) {
    EgaWriteMode2 mode;
    vline<EgaBuffer>(x, line1, line2, colour);
}

void cga_hline(int x1, int line, int x2, int colour) { hline<CgaBuffer>(x1, line, x2, colour); }
void herc_hline(int x1, int line, int x2, int colour) { hline<HercBuffer>(x1, line, x2, colour); }
void ega_hline(int x1, int line, int x2, int colour) {
    EgaWriteMode2 mode;
    hline<EgaBuffer>(x1, line, x2, colour);
}

void cga_bar(int x1, int line1, int x2, int line2, int colour) { bar<CgaBuffer>(x1, line1, x2, line2, colour); }
void herc_bar(int x1, int line1, int x2, int line2, int colour) { bar<HercBuffer>(x1, line1, x2, line2, colour); }
void ega_bar(int x1, int line1, int x2, int line2, int colour) {
    EgaWriteMode2 mode;
    bar<EgaBuffer>(x1, line1, x2, line2, colour);
}
