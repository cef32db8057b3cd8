// The modelled PC: configuration, the memory map, I/O ports, the program's buffer allocator and
// the two interfaces through which a console shows the display and supplies keys.
// Device services (video, keyboard, DOS, expanded memory) have headers of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace pc {

// --- configuration -------------------------------------------------------------------------

enum class Adapter { ega, cga, mono, mono_ega, cga40 };

struct FixedClock {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

struct MachineConfig {
    Adapter adapter = Adapter::ega;
    int ems_pages = 64;                  // free 16 KB pages; 0 = no expanded memory manager
    bool clock_fixed = false;
    FixedClock clock;                    // used when clock_fixed
    std::string printer = "VARDEK.PRN";  // a host file (appended), or "|command"
    std::map<char, std::string> drives;  // 'C' -> host directory; missing = current directory
    long fail_alloc = 0;                 // N > 0: the N-th buffer allocation fails
    long fail_write = 0;                 // N > 0: the N-th file write, flush, close or rename
                                         // fails as on a full disk
    long fail_printer_byte = 0;          // N > 0: the N-th byte to the printer fails (tests only)
};

// Parses the VARDEK_* variables (except the console's own). On an invalid value returns false
// and puts the reason into `error`.
bool config_from_environment(MachineConfig& config, std::string& error);

// Resets every device to its power-on state for `config` (video mode 3 or 7 set, mode 1 on a
// 40-column display; empty key queue, no open files, expanded memory freed). Called once by the
// entry point, and by tests.
void machine_init(const MachineConfig& config);
const MachineConfig& machine_config();

// --- consoles --------------------------------------------------------------------------------

struct KeyEvent {
    uint8_t ascii = 0;  // 0 for keys without an ASCII code (function and cursor keys)
    uint8_t scan = 0;   // PC keyboard scan code
};

// Supplies keys. wait_key blocks until a key is there; a console that can supply no more keys
// (a finished key script) ends the process itself.
class KeySource {
public:
    virtual ~KeySource() = default;
    virtual KeyEvent wait_key() = 0;
    // A key that is already waiting, without blocking; false when none.
    virtual bool poll_key(KeyEvent& key) = 0;
};

// Shows the current video state (read through video.h) and rings the bell.
class Display {
public:
    virtual ~Display() = default;
    virtual void show() = 0;
    virtual void bell() = 0;
    // Text the program writes to standard output (DOS function 09h).
    virtual void write_stdout(const std::string& text);
    // The program ends with `status`: final snapshot, terminal restored, farewell lines.
    virtual void finish(int status);
};

void attach_console(KeySource* keys, Display* display);
KeySource* key_source();
Display* display();

// Ends the program: closes every file, flushes the printer, lets the console finish, exits. A
// printer failure of the run is then told on standard error.
[[noreturn]] void program_exit(int status);
// Ends the program without the console's finish, for a console that has restored itself or is
// gone: closes the files (replacements not committed are thrown away) and the printer as
// program_exit does, and exits.
[[noreturn]] void program_abort(int status);


// Called by the device services after a write to video memory: shows the display when the
// last showing is more than 50 ms old, so that long work stays visible.
void video_changed();
// Called during long work that does not touch video memory (file and printer transfers):
// shows changes still unseen once the last showing is 50 ms old, so that a "Please Wait" line
// written just before the work appears whole.
void display_tick();
// Shows the display now (before waiting for a key).
void show_display();
// Rings the console's bell (character 7 to the console).
void ring_bell();

// --- memory map -------------------------------------------------------------------------------
// Real-mode addresses segment:offset. Modelled regions: the BIOS data area (0040:0000-00FF),
// the EGA planes at A000 (reached through the graphics controller and sequencer), 64 KB of
// video memory at B000:0000-BFFF:000F (monochrome/Hercules page 0 at B000, colour text, CGA and
// Hercules page 1 at B800), and the expanded memory page frame (64 KB at ems_page_frame()).
// Reads elsewhere return 0xFF and writes elsewhere are ignored.

uint8_t mem_read(uint16_t segment, uint16_t offset);
void mem_write(uint16_t segment, uint16_t offset, uint8_t value);
uint16_t mem_read_word(uint16_t segment, uint16_t offset);  // little-endian
void mem_write_word(uint16_t segment, uint16_t offset, uint16_t value);
// Block moves in address order, byte by byte through mem_read/mem_write (so EGA latches and
// read map apply exactly as for a CPU string move).
void mem_copy_out(uint16_t segment, uint16_t offset, void* dst, std::size_t count);
void mem_copy_in(uint16_t segment, uint16_t offset, const void* src, std::size_t count);

// --- I/O ports --------------------------------------------------------------------------------
// Answered: EGA graphics controller 3CE/3CF (registers 0-8), sequencer 3C4/3C5 (map mask),
// Hercules 3B4/3B5 (6845 index/data), 3B8 (mode control), 3BF (configuration), 3BA (status),
// when the adapter has them. Other ports read 0xFF.
void port_out(uint16_t port, uint8_t value);
uint8_t port_in(uint16_t port);

// --- program buffers -------------------------------------------------------------------------
// Every buffer the program allocates comes from here, so that a test can make the N-th
// allocation fail (MachineConfig::fail_alloc). Returns zeroed memory, or nullptr.
void* alloc_buffer(std::size_t bytes);
// The same, counted and failing alike, without the zeroing: for a buffer that is filled whole
// before it is read (a block of records read from a file).
void* alloc_buffer_for_overwrite(std::size_t bytes);
void free_buffer(void* buffer);
long allocations_made();

}  // namespace pc
