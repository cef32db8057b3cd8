// The display adapters' memory and registers: the flat video memory, the EGA planes with the
// graphics controller's write modes 0-2, read modes 0-1 and latches, and the Hercules ports.
// Which adapter answers a port is decided by the memory map, not here.
#include "pc/video_memory.h"

#include <array>
#include <cassert>

namespace pc {
namespace {

constexpr uint8_t HERC_MODE_GRAPHICS = 0x02, HERC_MODE_PAGE_1 = 0x80;
constexpr uint8_t HERC_CONFIG_GRAPHICS = 0x01, HERC_CONFIG_PAGE_1 = 0x02;
constexpr int CRTC_REGISTERS = 18;

struct Ega {
    std::array<std::array<uint8_t, EGA_PLANE_BYTES>, EGA_PLANES> planes{};
    std::array<uint8_t, 9> gc{};
    std::array<uint8_t, 5> seq{};
    std::array<uint8_t, EGA_PLANES> latch{};
    uint8_t gc_index = 0, seq_index = 0;
};

struct Hercules {
    std::array<uint8_t, CRTC_REGISTERS> crtc{};
    uint8_t crtc_index = 0;
    uint8_t mode_control = 0;
    uint8_t config = 0;
    bool retrace = false;  // flips on every status read, as a running card's retrace bit does
};

std::array<uint8_t, VIDEO_RAM_BYTES> g_ram{};
Ega g_ega;
Hercules g_herc;
// Whether the video memory and the planes may hold anything since the last reset: a reset
// zeroes only memory that was handed out or written, so that a run which never draws in
// graphics does not touch the 320 KB (the static arrays start zeroed).
bool g_ram_used = false, g_planes_used = false;

uint8_t rotate_right(uint8_t value, int count) {
    count &= 7;
    return count ? uint8_t(value >> count | value << (8 - count)) : value;
}

uint8_t expand_bit(uint8_t bits, int plane) { return ((bits >> plane) & 1) ? 0xFF : 0x00; }

// The logical function of the rotate/function register, applied against the latch.
uint8_t apply_function(uint8_t data, uint8_t latch) {
    switch ((g_ega.gc[GC_ROTATE] >> 3) & 3) {
        case 1: return data & latch;
        case 2: return data | latch;
        case 3: return data ^ latch;
        default: return data;
    }
}

}  // namespace

void video_hardware_reset() {
    if (g_ram_used) g_ram.fill(0);
    if (g_planes_used)
        for (auto& plane : g_ega.planes) plane.fill(0);
    g_ram_used = g_planes_used = false;
    g_ega.latch.fill(0);
    g_ega.gc_index = g_ega.seq_index = 0;
    g_ega.seq.fill(0);
    ega_registers_default();
    g_herc = Hercules{};
}

uint8_t* video_ram() {
    g_ram_used = true;
    return g_ram.data();
}

uint8_t* ega_plane(int plane) {
    assert(plane >= 0 && plane < EGA_PLANES);
    g_planes_used = true;
    return g_ega.planes[std::size_t(plane)].data();
}

uint8_t ega_cpu_read(uint16_t offset) {
    for (int p = 0; p < EGA_PLANES; ++p) g_ega.latch[std::size_t(p)] = g_ega.planes[std::size_t(p)][offset];
    if (g_ega.gc[GC_MODE] & 0x08) {
        // Read mode 1: a bit is set where every plane that matters equals the compare colour.
        uint8_t result = 0xFF;
        for (int p = 0; p < EGA_PLANES; ++p)
            if ((g_ega.gc[GC_DONT_CARE] >> p) & 1)
                result &= uint8_t(~(g_ega.latch[std::size_t(p)] ^ expand_bit(g_ega.gc[GC_COLOUR_COMPARE], p)));
        return result;
    }
    return g_ega.latch[g_ega.gc[GC_READ_MAP] & 3];
}

void ega_cpu_write(uint16_t offset, uint8_t value) {
    g_planes_used = true;
    const int write_mode = g_ega.gc[GC_MODE] & 3;
    const uint8_t rotated = rotate_right(value, g_ega.gc[GC_ROTATE] & 7);
    for (int p = 0; p < EGA_PLANES; ++p) {
        if (!((g_ega.seq[SEQ_MAP_MASK] >> p) & 1)) continue;
        const uint8_t latch = g_ega.latch[std::size_t(p)];
        uint8_t& cell = g_ega.planes[std::size_t(p)][offset];
        uint8_t data = 0, mask = g_ega.gc[GC_BIT_MASK];
        switch (write_mode) {
            case 0:
                data = ((g_ega.gc[GC_ENABLE_SET_RESET] >> p) & 1) ? expand_bit(g_ega.gc[GC_SET_RESET], p) : rotated;
                break;
            case 1:
                cell = latch;
                continue;
            case 2:
                data = expand_bit(value, p);
                break;
            default:
                // Write mode 3 is the VGA's; the EGA has none, and nothing is stored.
                return;
        }
        data = apply_function(data, latch);
        cell = uint8_t((data & mask) | (latch & ~mask));
    }
}

void ega_registers_default() {
    g_ega.gc = {0, 0, 0, 0, 0, 0, 0x05, 0x0F, 0xFF};
    g_ega.seq[SEQ_MAP_MASK] = 0x0F;
}

void ega_port_out(uint16_t port, uint8_t value) {
    switch (port) {
        case 0x3CE: g_ega.gc_index = value; break;
        case 0x3CF:
            if (g_ega.gc_index < g_ega.gc.size()) g_ega.gc[g_ega.gc_index] = value;
            break;
        case 0x3C4: g_ega.seq_index = value; break;
        case 0x3C5:
            if (g_ega.seq_index < g_ega.seq.size())
                g_ega.seq[g_ega.seq_index] = g_ega.seq_index == SEQ_MAP_MASK ? uint8_t(value & 0x0F) : value;
            break;
        default: break;
    }
}

uint8_t ega_port_in(uint16_t port) {
    switch (port) {
        case 0x3CE: return g_ega.gc_index;
        case 0x3CF: return g_ega.gc_index < g_ega.gc.size() ? g_ega.gc[g_ega.gc_index] : 0xFF;
        case 0x3C4: return g_ega.seq_index;
        case 0x3C5: return g_ega.seq_index < g_ega.seq.size() ? g_ega.seq[g_ega.seq_index] : 0xFF;
        default: return 0xFF;
    }
}

void hercules_port_out(uint16_t port, uint8_t value) {
    switch (port) {
        case 0x3B4: g_herc.crtc_index = value; break;
        case 0x3B5:
            if (g_herc.crtc_index < CRTC_REGISTERS) g_herc.crtc[g_herc.crtc_index] = value;
            break;
        case 0x3B8: g_herc.mode_control = value; break;
        case 0x3BF: g_herc.config = value; break;
        default: break;
    }
}

uint8_t hercules_port_in(uint16_t port) {
    switch (port) {
        case 0x3B4: return g_herc.crtc_index;
        case 0x3B5: return g_herc.crtc_index < CRTC_REGISTERS ? g_herc.crtc[g_herc.crtc_index] : 0xFF;
        case 0x3BA:
            // Bit 7 (vertical retrace) and bit 0 (horizontal) change between reads, which is how
            // a program tells a Hercules card from a plain monochrome adapter.
            g_herc.retrace = !g_herc.retrace;
            return g_herc.retrace ? 0x00 : 0x89;
        default: return 0xFF;  // mode control and configuration are write-only
    }
}

bool hercules_graphics_shown() {
    return (g_herc.mode_control & HERC_MODE_GRAPHICS) && (g_herc.config & HERC_CONFIG_GRAPHICS);
}

int hercules_display_page() {
    return ((g_herc.mode_control & HERC_MODE_PAGE_1) && (g_herc.config & HERC_CONFIG_PAGE_1)) ? 1 : 0;
}

}  // namespace pc
