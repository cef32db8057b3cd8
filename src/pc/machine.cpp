// The modelled PC as a whole: power-on reset, the attached console, the real-mode memory map
// (BIOS data area, EGA planes, video memory, expanded memory page frame), the I/O ports and the
// program's buffer allocator with its failure hook. The devices themselves live in their modules.
#include "pc/machine.h"

#include <array>
#include <cassert>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "pc/dos.h"
#include "pc/ems.h"
#include "pc/internal.h"
#include "pc/video.h"
#include "pc/video_memory.h"

namespace pc {
namespace {

// What the BIOS data area says about each adapter: the equipment word's initial video mode
// (bits 4-5: 01 40x25 colour, 10 80x25 colour, 11 monochrome) and the EGA information byte
// (256 KB, active; bit 1 a monochrome monitor).
struct AdapterBios {
    Adapter adapter;
    // Value before the shift into place: 0b11 becomes 0x30 in the equipment word.
    uint16_t video_bits;
    uint8_t ega_info;
};
constexpr AdapterBios k_adapter_bios[] = {
    {Adapter::ega, 0b10, 0x60},
    {Adapter::cga, 0b10, 0x00},
    {Adapter::mono, 0b11, 0x00},
    {Adapter::mono_ega, 0b11, 0x62},
    {Adapter::cga40, 0b01, 0x00},
};

// One diskette drive and one printer besides the display.
constexpr uint16_t EQUIPMENT_BASE = 0x4001;

// In each START/END pair the end is exclusive, so neighbouring ranges such as the EGA and video
// windows meet without overlapping.
constexpr uint32_t BIOS_DATA_START = 0x00400, BIOS_DATA_END = 0x00500;
constexpr uint32_t EGA_START = 0xA0000, EGA_END = 0xB0000;
constexpr uint32_t VIDEO_START = 0xB0000, VIDEO_END = 0xC0000;
constexpr uint32_t EMS_PAGE_BYTES = 0x4000, EMS_FRAME_PAGES = 4;
// Least time between two displays made by display_tick; a direct show_display ignores it.
constexpr auto SHOW_INTERVAL = std::chrono::milliseconds(50);

MachineConfig g_config;
std::array<uint8_t, BIOS_DATA_END - BIOS_DATA_START> g_bios_data{};
KeySource* g_keys = nullptr;
Display* g_display = nullptr;
// Requests since machine_init, counting the one that was made to fail.
long g_allocations = 0;
std::chrono::steady_clock::time_point g_last_show{};
bool g_video_dirty = false;  // video memory changed since the display was last shown

// Where asserts are compiled out, an adapter without a table row gets the first row, the EGA one.
const AdapterBios& adapter_bios(Adapter adapter) {
    for (const auto& entry : k_adapter_bios)
        if (entry.adapter == adapter) return entry;
    assert(false && "adapter missing from the BIOS table");
    return k_adapter_bios[0];
}

bool has_ega() { return g_config.adapter == Adapter::ega || g_config.adapter == Adapter::mono_ega; }
bool has_hercules() { return g_config.adapter == Adapter::mono; }

// Reads g_config, so the configuration must be stored first. For the mono adapter the word is
// 0x4001 | 0b11 << 4 = 0x4031, kept low byte first (0x31, then 0x40) so that mem_read_word gives
// it back whole.
void bios_data_reset() {
    g_bios_data.fill(0);
    const AdapterBios& bios = adapter_bios(g_config.adapter);
    const uint16_t equipment = uint16_t(EQUIPMENT_BASE | bios.video_bits << 4);
    g_bios_data[BIOS_EQUIPMENT] = uint8_t(equipment);
    g_bios_data[BIOS_EQUIPMENT + 1] = uint8_t(equipment >> 8);
    g_bios_data[BIOS_EGA_INFO] = bios.ega_info;
}

// The sum can pass 20 bits: FFFF:FFFF gives 0x10FFEF, which the callers mask to 0x0FFEF.
uint32_t linear(uint16_t segment, uint16_t offset) { return (uint32_t(segment) << 4) + offset; }

// The byte of the expanded memory page frame at a linear address, or nullptr when that
// physical page has nothing mapped.
uint8_t* ems_frame_byte(uint32_t address) {
    const uint32_t start = uint32_t(SEG_EMS_FRAME) << 4;
    // The range check has to come before the page lookup, which asserts a page number of 0 to 3.
    if (address < start || address >= start + EMS_FRAME_PAGES * EMS_PAGE_BYTES) return nullptr;
    const uint32_t within = address - start;
    // Address 0xD4001 lies 0x4001 into the frame: page 1, byte 1. The lookup creates a mapped
    // page's memory on first use, so even a read can allocate.
    uint8_t* page = ems_physical_page(int(within / EMS_PAGE_BYTES));
    return page ? page + within % EMS_PAGE_BYTES : nullptr;
}

}  // namespace

void Display::write_stdout(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void Display::finish(int) {}

void machine_init(const MachineConfig& config) {
    // Stored before anything else because the BIOS data and the adapter checks read g_config. The
    // attached console is left as it is.
    g_config = config;
    g_allocations = 0;
    bios_data_reset();
    video_reset(config);
    keyboard_reset();
    dos_reset(config);
    ems_reset(config);
    printer_reset(config);
}

const MachineConfig& machine_config() { return g_config; }

// The pointers are kept, not owned: both objects must outlive their use here. With no display,
// showing and the bell do nothing.
void attach_console(KeySource* keys, Display* display) {
    g_keys = keys;
    g_display = display;
}

KeySource* key_source() { return g_keys; }

Display* display() { return g_display; }

namespace {

void close_devices() {
    dos_close_all();
    printer_flush();
}

void tell_printer_failure() {
    if (!printer_failure().empty()) std::fprintf(stderr, "vardek: %s\n", printer_failure().c_str());
}

}  // namespace

// The devices are closed first, so the printer failure is read after the flush, and its message is
// written only once the display has finished.
void program_exit(int status) {
    close_devices();
    if (g_display) g_display->finish(status);
    tell_printer_failure();
    std::exit(status);
}

// Unlike program_exit, leaves out the display's finish call.
void program_abort(int status) {
    close_devices();
    tell_printer_failure();
    std::exit(status);
}

void video_changed() {
    g_video_dirty = true;
    display_tick();
}

// Limits redrawing during bursts of writes: with the last show at 0 ms, a write at 20 ms only
// leaves the flag set, and the first tick from 50 ms on shows it. Without a later tick or show the
// change stays pending.
void display_tick() {
    if (g_video_dirty && std::chrono::steady_clock::now() - g_last_show >= SHOW_INTERVAL)
        show_display();
}

void show_display() {
    // Flag and time are set before the display is called, so a change made during show() marks the
    // memory dirty again instead of being lost, and its tick does not start a nested show straight
    // away.
    g_video_dirty = false;
    g_last_show = std::chrono::steady_clock::now();
    if (g_display) g_display->show();
}

void ring_bell() {
    if (g_display) g_display->bell();
}

uint8_t mem_read(uint16_t segment, uint16_t offset) {
    const uint32_t address = linear(segment, offset) & 0xFFFFF;  // the 8086 wraps at 1 MB
    if (address >= BIOS_DATA_START && address < BIOS_DATA_END) return g_bios_data[address - BIOS_DATA_START];
    // Without an EGA this window reads 0xFF, like unmapped memory.
    if (address >= EGA_START && address < EGA_END) return has_ega() ? ega_cpu_read(uint16_t(address - EGA_START)) : 0xFF;
    if (address >= VIDEO_START && address < VIDEO_END) return video_ram()[address - VIDEO_START];
    const uint8_t* ems = ems_frame_byte(address);
    return ems ? *ems : 0xFF;
}

// Follows the same map as mem_read; a byte that lands on no device is dropped silently.
void mem_write(uint16_t segment, uint16_t offset, uint8_t value) {
    const uint32_t address = linear(segment, offset) & 0xFFFFF;
    if (address >= BIOS_DATA_START && address < BIOS_DATA_END) {
        g_bios_data[address - BIOS_DATA_START] = value;
    } else if (address >= EGA_START && address < EGA_END) {
        if (has_ega()) {
            ega_cpu_write(uint16_t(address - EGA_START), value);
            video_changed();
        }
    } else if (address >= VIDEO_START && address < VIDEO_END) {
        video_ram()[address - VIDEO_START] = value;
        video_changed();
    } else if (uint8_t* ems = ems_frame_byte(address)) {
        *ems = value;
    }
}

uint16_t mem_read_word(uint16_t segment, uint16_t offset) {
    // Read in its own statement to fix the order, low byte first; within one expression the order
    // of the two reads would be unspecified.
    const uint8_t low = mem_read(segment, offset);
    // The offset wraps inside the segment: a word at offset 0xFFFF takes its high byte from offset
    // 0.
    return uint16_t(low | mem_read(segment, uint16_t(offset + 1)) << 8);
}

void mem_write_word(uint16_t segment, uint16_t offset, uint16_t value) {
    mem_write(segment, offset, uint8_t(value));
    mem_write(segment, uint16_t(offset + 1), uint8_t(value >> 8));
}

void mem_copy_out(uint16_t segment, uint16_t offset, void* dst, std::size_t count) {
    auto* out = static_cast<uint8_t*>(dst);
    // Going byte by byte through mem_read lets a copy cross device ranges and wrap at the end of
    // the segment.
    for (std::size_t i = 0; i < count; ++i) out[i] = mem_read(segment, uint16_t(offset + i));
}

void mem_copy_in(uint16_t segment, uint16_t offset, const void* src, std::size_t count) {
    const auto* in = static_cast<const uint8_t*>(src);
    for (std::size_t i = 0; i < count; ++i) mem_write(segment, uint16_t(offset + i), in[i]);
}

// Writes to ports the configured adapter lacks are ignored. Only the Hercules ports mark the
// display as changed here.
void port_out(uint16_t port, uint8_t value) {
    switch (port) {
        case 0x3C4: case 0x3C5: case 0x3CE: case 0x3CF:
            if (has_ega()) ega_port_out(port, value);
            break;
        case 0x3B4: case 0x3B5: case 0x3B8: case 0x3BF:
            if (has_hercules()) {
                hercules_port_out(port, value);
                video_changed();
            }
            break;
        default: break;
    }
}

uint8_t port_in(uint16_t port) {
    switch (port) {
        case 0x3C4: case 0x3C5: case 0x3CE: case 0x3CF:
            return has_ega() ? ega_port_in(port) : 0xFF;
        // 0x3BA is handled only for reading; port_out ignores it.
        case 0x3B4: case 0x3B5: case 0x3B8: case 0x3BA: case 0x3BF:
            return has_hercules() ? hercules_port_in(port) : 0xFF;
        default: return 0xFF;
    }
}

namespace {
// Counts an allocation: whether it is the one the configuration makes fail.
bool allocation_fails() {
    ++g_allocations;
    // Counts from 1 and fails once: with fail_alloc 3 the third request fails and the fourth goes
    // through. Zero or less disables it.
    return g_config.fail_alloc > 0 && g_allocations == g_config.fail_alloc;
}
}  // namespace

void* alloc_buffer(std::size_t bytes) {
    // Zero bytes are requested as one, since calloc(0) may return null and look like a failure.
    // The buffer is zero-filled.
    return allocation_fails() ? nullptr : std::calloc(bytes ? bytes : 1, 1);
}

// Shares the failure count with alloc_buffer, but the contents are indeterminate until written.
void* alloc_buffer_for_overwrite(std::size_t bytes) {
    return allocation_fails() ? nullptr : std::malloc(bytes ? bytes : 1);
}

// Takes buffers from either allocator; null is allowed and does nothing.
void free_buffer(void* buffer) { std::free(buffer); }

long allocations_made() { return g_allocations; }

}  // namespace pc
