// The display adapters' hardware: 64 KB of video memory at B000-BFFF, the EGA's four bit planes
// behind its graphics controller and sequencer (with the latches), and the Hercules card's ports.
// The memory map and the video services share it; it knows nothing of modes, cells or fonts.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

constexpr std::size_t VIDEO_RAM_BYTES = 0x10000;  // B000:0000-BFFF:000F
constexpr std::size_t COLOUR_RAM_BASE = 0x8000;   // B800:0000 within the video memory
constexpr std::size_t EGA_PLANE_BYTES = 0x10000;  // each of the four planes
constexpr int EGA_PLANES = 4;

// Graphics controller registers (port 3CF) and the sequencer's map mask (port 3C5 index 2).
constexpr int GC_SET_RESET = 0, GC_ENABLE_SET_RESET = 1, GC_COLOUR_COMPARE = 2, GC_ROTATE = 3,
              GC_READ_MAP = 4, GC_MODE = 5, GC_MISC = 6, GC_DONT_CARE = 7, GC_BIT_MASK = 8;
constexpr int SEQ_MAP_MASK = 2;

// Everything zeroed and the registers at their power-on values.
void video_hardware_reset();

// Raw memory for the video services and the screen view (no latches, no registers).
uint8_t* video_ram();
uint8_t* ega_plane(int plane);

// A CPU access to A000:offset through the graphics controller: a read loads the four latches
// and answers by the read mode; a write combines the byte with the latches by the write mode.
uint8_t ega_cpu_read(uint16_t offset);
void ega_cpu_write(uint16_t offset, uint8_t value);
// The registers as a BIOS mode set leaves them (write mode 0, all planes, bit mask 0xFF).
void ega_registers_default();

void ega_port_out(uint16_t port, uint8_t value);
uint8_t ega_port_in(uint16_t port);

// Hercules: 6845 index/data 3B4/3B5, mode control 3B8, configuration 3BF, status 3BA.
void hercules_port_out(uint16_t port, uint8_t value);
uint8_t hercules_port_in(uint16_t port);
// The graphics page is shown when mode control selects graphics and the configuration allows it;
// page 1 (B800) when mode control bit 7 selects it and the configuration enables that page.
bool hercules_graphics_shown();
int hercules_display_page();

}  // namespace pc
