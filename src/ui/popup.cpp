// Pop-up windows over a saved screen: the copy of the display memory a window covers, taken
// whole for text and CGA screens, per window and plane for EGA screens (in expanded memory when
// too large for one buffer), and on the Hercules card kept on its second page.
#include "ui/popup.h"

#include <cassert>
#include <vector>

#include "pc/dos.h"
#include "pc/ems.h"
#include "pc/machine.h"
#include "pc/video.h"
#include "ui/globals.h"
#include "ui/screen.h"

// Saves the screen memory a window will cover, draws the window and later puts the memory back.
// open_window draws only if save_screen returned a copy; close_window picks the matching restore
// from the current video mode and the handle, so the mode must not change in between. A handle is
// either an allocated buffer, freed on closing, or the marker of elsewhere() for a copy in
// expanded memory or on the second Hercules page. Text and CGA copies hold more than the window's
// own area, so nested windows have to close in reverse order.
int g_ems_handle = 0;
uint16_t g_ems_frame = 0;

namespace {

// Handle of a copy that lives on the Hercules page or in expanded memory.
char g_elsewhere_marker;
// The address is only a tag that no allocated buffer can equal; it is compared, never read or
// freed.
WindowHandle elsewhere() { return &g_elsewhere_marker; }

// An EGA cell takes 32 bytes with 8 scan lines and 56 with 14. A window of 80 x 25 cells therefore
// needs 64000 bytes and fits, or 112000 and goes to expanded memory.
constexpr long EGA_BUFFER_LIMIT = 65534;
// Two pages for each of the four planes, 32K a plane; 350 lines of 80 bytes need 28000.
constexpr int EMS_PAGES = 8;
constexpr long EMS_PAGE_BYTES = 16384;
constexpr long HERCULES_COPY_BYTES = 32767;
constexpr uint16_t GC_INDEX = 0x3CE, GC_DATA = 0x3CF, SEQ_INDEX = 0x3C4, SEQ_DATA = 0x3C5;
constexpr uint8_t GC_READ_MAP = 4, SEQ_MAP_MASK = 2;

// The whole-screen copies of the text and CGA modes: segment and size by mode.
struct ScreenCopy {
    int mode;
    uint16_t segment;
    long bytes;
};
constexpr ScreenCopy SCREEN_COPIES[] = {
    {0, pc::SEG_COLOUR, 2000},  {1, pc::SEG_COLOUR, 2000},  {2, pc::SEG_COLOUR, 4000},
    {3, pc::SEG_COLOUR, 4000},  {4, pc::SEG_COLOUR, 16000}, {5, pc::SEG_COLOUR, 16000},
    {6, pc::SEG_COLOUR, 16000}, {7, pc::SEG_MONO, 4000},
};

const ScreenCopy* screen_copy_for(int mode) {
    for (const ScreenCopy& copy : SCREEN_COPIES)
        if (copy.mode == mode) return &copy;
    return nullptr;
}

bool is_ega_mode(int mode) { return mode >= 13 && mode <= 16; }
bool hercules_page_shown() { return g_gfx_text && set_video_mode(-1) == 7; }

int ega_scan_lines(int mode) { return mode == 15 || mode == 16 ? 14 : 8; }

void select_read_plane(int plane) {
    pc::port_out(GC_INDEX, GC_READ_MAP);
    pc::port_out(GC_DATA, static_cast<uint8_t>(plane));
}

// One bit for each plane. A restore writes with a single bit set and ends with 0x0F, so that later
// drawing reaches all four planes again.
void select_write_planes(uint8_t mask) {
    pc::port_out(SEQ_INDEX, SEQ_MAP_MASK);
    pc::port_out(SEQ_DATA, mask);
}

// Calls f(plane offset, byte index in the copy) for every byte of the window's cells, plane by
// plane, row by row, scan line by scan line, column by column.
template <typename F>
void for_each_ega_byte(Window win, int mode, long& index, F f) {
    int lines = ega_scan_lines(mode);
    for (int row = win.top; row <= win.bottom; ++row)
        for (int line = 0; line < lines; ++line) {
            // Counts 80 bytes to a scan line and one byte to a column. In mode 16 the first line
            // of row 2, column 3 is at 14 x 80 + 2 = 1122.
            long base = static_cast<long>(lines * (row - 1) + line) * 80;
            for (int col = win.left; col <= win.right; ++col)
                f(static_cast<uint16_t>(base + col - 1), index++);
        }
}

WindowHandle save_ega_to_buffer(Window win, int mode, long bytes) {
    auto* buffer = static_cast<uint8_t*>(pc::alloc_buffer(static_cast<std::size_t>(bytes)));
    if (!buffer) return nullptr;
    // Runs on through all four planes, because for_each_ega_byte takes it by reference: the buffer
    // holds plane after plane, and the restore has to walk in the same order.
    long index = 0;
    for (int plane = 0; plane < 4; ++plane) {
        select_read_plane(plane);
        for_each_ega_byte(win, mode, index, [&](uint16_t offset, long i) {
            buffer[i] = pc::mem_read(pc::SEG_EGA, offset);
        });
    }
    return buffer;
}

void restore_ega_from_buffer(Window win, int mode, uint8_t* buffer) {
    long index = 0;
    for (int plane = 0; plane < 4; ++plane) {
        select_write_planes(static_cast<uint8_t>(1 << plane));
        for_each_ega_byte(win, mode, index, [&](uint16_t offset, long i) {
            pc::mem_write(pc::SEG_EGA, offset, buffer[i]);
        });
    }
    select_write_planes(0x0F);
    pc::free_buffer(buffer);
}

// Copies the first 32K of each plane, whatever the size of the window. The two globals are set
// only after the copy is made, so a null result leaves them as they were.
WindowHandle save_ega_to_ems() {
    if (!ems_present() || ems_free_pages() < EMS_PAGES) return nullptr;
    uint16_t frame = ems_page_frame();
    if (frame == 0) return nullptr;
    int handle = ems_alloc(EMS_PAGES);
    if (handle < 0) return nullptr;
    if (ems_call(handle, 0x47) != 0) {
        ems_call(handle, 0x45);
        return nullptr;
    }
    std::vector<uint8_t> page(EMS_PAGE_BYTES);
    for (int plane = 0; plane < 4; ++plane) {
        select_read_plane(plane);
        for (int half = 0; half < 2; ++half) {
            // Logical pages 0 and 1 belong to plane 0, and 6 and 7 to plane 3. Each is mapped in
            // turn to the first slot of the page frame.
            ems_map(handle, 2 * plane + half, 0);
            pc::mem_copy_out(pc::SEG_EGA, static_cast<uint16_t>(half * 0x4000), page.data(),
                             page.size());
            pc::mem_copy_in(frame, 0, page.data(), page.size());
        }
    }
    g_ems_handle = handle;
    g_ems_frame = frame;
    return elsewhere();
}

void restore_ega_from_ems() {
    std::vector<uint8_t> page(EMS_PAGE_BYTES);
    for (int plane = 0; plane < 4; ++plane) {
        select_write_planes(static_cast<uint8_t>(1 << plane));
        for (int half = 0; half < 2; ++half) {
            ems_map(g_ems_handle, 2 * plane + half, 0);
            pc::mem_copy_out(g_ems_frame, 0, page.data(), page.size());
            pc::mem_copy_in(pc::SEG_EGA, static_cast<uint16_t>(half * 0x4000), page.data(),
                            page.size());
        }
    }
    select_write_planes(0x0F);
    // The saved map goes back before the pages are released, since the manager refuses to release
    // a handle that still has a saved map.
    ems_call(g_ems_handle, 0x48);
    ems_call(g_ems_handle, 0x45);
    g_ems_handle = 0;
}

void copy_hercules_page(uint16_t from, uint16_t to) {
    std::vector<uint8_t> bytes(HERCULES_COPY_BYTES);
    pc::mem_copy_out(from, 0, bytes.data(), bytes.size());
    pc::mem_copy_in(to, 0, bytes.data(), bytes.size());
}

WindowHandle save_screen(Window win) {
    int mode = set_video_mode(-1);
    // Tested before the table, because this page also reports mode 7, which the table would copy
    // as 4000 bytes of text. The second page has room for one copy at a time.
    if (hercules_page_shown()) {
        copy_hercules_page(pc::SEG_MONO, pc::SEG_COLOUR);
        return elsewhere();
    }
    if (const ScreenCopy* copy = screen_copy_for(mode)) {
        auto* buffer = static_cast<uint8_t*>(pc::alloc_buffer(static_cast<std::size_t>(copy->bytes)));
        if (buffer) pc::mem_copy_out(copy->segment, 0, buffer, static_cast<std::size_t>(copy->bytes));
        return buffer;
    }
    if (is_ega_mode(mode)) {
        long bytes = ega_window_bytes(win, mode);
        WindowHandle handle = nullptr;
        if (bytes <= EGA_BUFFER_LIMIT) handle = save_ega_to_buffer(win, mode, bytes);
        // Also the second try for a small window whose buffer could not be allocated. A nonzero
        // handle means a copy is already there, and only one is kept.
        if (!handle && g_ems_handle == 0) handle = save_ega_to_ems();
        return handle;
    }
    return nullptr;
}

// Clears the inside and leaves the frame's cells. Pixel lines are spread over four banks of 0x2000
// bytes, so line y is found from its remainder and its quotient by 4.
void hercules_clear_cells(Window win) {
    for (int row = win.top + 1; row <= win.bottom - 1; ++row)
        for (int k = 0; k < 14; ++k) {
            int y = (row - 1) * 14 + k;
            if (y < 0 || y > 347) continue;
            for (int col = win.left + 1; col <= win.right - 1; ++col)
                pc::mem_write(pc::SEG_MONO,
                              static_cast<uint16_t>(0x2000 * (y % 4) + 90 * (y / 4) + col - 1), 0);
        }
}

}  // namespace

long ega_window_bytes(Window win, int mode) {
    return static_cast<long>(ega_scan_lines(mode)) * 4 * (win.bottom - win.top + 1) *
           (win.right - win.left + 1);
}

WindowHandle open_window(Window win) {
    WindowHandle handle = save_screen(win);
    if (!handle) return nullptr;
    draw_box(win);
    clear_window(win);
    return handle;
}

void close_window(Window win, WindowHandle handle) {
    assert(handle != nullptr);
    int mode = set_video_mode(-1);
    if (hercules_page_shown()) {
        copy_hercules_page(pc::SEG_COLOUR, pc::SEG_MONO);
        return;
    }
    if (is_ega_mode(mode)) {
        if (handle == elsewhere())
            restore_ega_from_ems();
        else
            restore_ega_from_buffer(win, mode, static_cast<uint8_t*>(handle));
        return;
    }
    if (const ScreenCopy* copy = screen_copy_for(mode)) {
        pc::mem_copy_in(copy->segment, 0, handle, static_cast<std::size_t>(copy->bytes));
        pc::free_buffer(handle);
    }
}

void clear_window(Window win) {
    if (hercules_page_shown())
        hercules_clear_cells(win);
    else
        scroll_window(0, win.top, win.left, win.bottom, win.right, win.text_fg, win.text_bg);
}

// Unlike clear_window this covers the frame's cells too. It returns -1 on graphics screens and,
// outside mode 7, for text colours above the range.
int fill_window(Window win) {
    int mode = set_video_mode(-1);
    bool text = mode <= 3 || (mode == 7 && !g_gfx_text);
    if (!text) return -1;
    if (mode <= 3 && win.border >= 0 && win.border <= 15) pc::video_set_background(win.border);
    if (win.text_fg < 0 || win.text_bg < 0) return 0;
    uint8_t attr = 7;
    if (mode != 7) {
        if (win.text_fg > 31 || win.text_bg > 7) return -1;
        attr = make_attribute(win.text_fg, win.text_bg);
    }
    pc::video_scroll_up(0, win.top - 1, win.left - 1, win.bottom - 1, win.right - 1, attr);
    return 0;
}

// The device must open and answer both queries before the manager is asked for its status, since
// without a driver that call would have nothing behind it.
int ems_present() {
    pc::DosFile* device = pc::dos_open_device("EMMXXXX0");
    if (!device) return 0;
    bool ok = pc::dos_ioctl_info(device) >= 0 && pc::dos_ioctl_output_status(device) >= 0;
    pc::dos_close(device);
    return ok && pc::ems_status() == 0 ? 1 : 0;
}

uint16_t ems_page_frame() { return pc::ems_get_page_frame(); }
int ems_free_pages() { return pc::ems_get_free_pages(); }
int ems_alloc(int pages) { return pc::ems_allocate(pages); }
int ems_map(int handle, int logical, int physical) {
    return pc::ems_map_page(handle, logical, physical);
}

int ems_call(int handle, int function) {
    switch (function) {
        case 0x45: return pc::ems_release(handle);
        case 0x47: return pc::ems_save_map(handle);
        case 0x48: return pc::ems_restore_map(handle);
        default: return 0x84;  // the manager's "function code not defined"
    }
}
