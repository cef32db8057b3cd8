// The expanded memory manager of the modelled PC: a pool of free 16 KB pages, handles owning
// logical pages (their memory made on first use), the four physical pages of the page frame,
// and the per-handle saved page maps. Results are the manager's status codes.
#include <array>
#include <cassert>
#include <memory>
#include <vector>

#include "pc/ems.h"
#include "pc/internal.h"

namespace pc {
namespace {

constexpr std::size_t PAGE_BYTES = 16 * 1024;
constexpr int FRAME_PAGES = 4;
constexpr int MAX_HANDLES = 255;
constexpr int UNMAP = -1;  // logical page "none": takes a page out of the frame

// Status codes of the manager.
constexpr int EMS_OK = 0, EMS_SOFTWARE_FAILURE = 0x80, EMS_INVALID_HANDLE = 0x83,
              EMS_CONTEXT_SAVED = 0x86, EMS_LOGICAL_RANGE = 0x8A,
              EMS_PHYSICAL_RANGE = 0x8B, EMS_MAP_ALREADY_SAVED = 0x8D, EMS_NO_SAVED_MAP = 0x8E;

using Page = std::array<uint8_t, PAGE_BYTES>;

struct Mapping {
    int handle = 0;  // 0: nothing mapped
    int logical = 0;
};
using FrameMap = std::array<Mapping, FRAME_PAGES>;

struct Handle {
    bool in_use = false;
    std::vector<std::unique_ptr<Page>> pages;  // null until first mapped in
    bool map_saved = false;
    FrameMap saved;
};

struct Manager {
    bool present = false;
    int total_pages = 0;
    int allocated_pages = 0;
    std::vector<Handle> handles;  // index = handle number; 0 is never handed out
    FrameMap frame;
};
Manager g_ems;

bool valid_handle(int handle) {
    return handle > 0 && handle < int(g_ems.handles.size()) && g_ems.handles[std::size_t(handle)].in_use;
}

Handle& handle_of(int handle) {
    assert(valid_handle(handle));
    return g_ems.handles[std::size_t(handle)];
}

}  // namespace

void ems_reset(const MachineConfig& config) {
    g_ems = Manager{};
    g_ems.present = config.ems_pages > 0;
    g_ems.total_pages = config.ems_pages;
    g_ems.handles.resize(1);
}

uint8_t* ems_physical_page(int physical_page) {
    assert(physical_page >= 0 && physical_page < FRAME_PAGES);
    const Mapping& mapping = g_ems.frame[std::size_t(physical_page)];
    if (mapping.handle == 0) return nullptr;
    auto& page = handle_of(mapping.handle).pages[std::size_t(mapping.logical)];
    if (!page) page = std::make_unique<Page>();  // value-initialised: a fresh page reads 0
    return page->data();
}

int ems_status() { return g_ems.present ? EMS_OK : EMS_SOFTWARE_FAILURE; }

uint16_t ems_get_page_frame() { return g_ems.present ? SEG_EMS_FRAME : 0; }

int ems_get_free_pages() { return g_ems.present ? g_ems.total_pages - g_ems.allocated_pages : 0; }

int ems_allocate(int pages) {
    if (!g_ems.present || pages <= 0 || pages > ems_get_free_pages()) return -1;
    std::size_t number = 1;
    while (number < g_ems.handles.size() && g_ems.handles[number].in_use) ++number;
    if (number > MAX_HANDLES) return -1;
    if (number == g_ems.handles.size()) g_ems.handles.emplace_back();
    Handle& handle = g_ems.handles[number];
    handle = Handle{};
    handle.in_use = true;
    handle.pages.resize(std::size_t(pages));
    g_ems.allocated_pages += pages;
    return int(number);
}

int ems_map_page(int handle, int logical_page, int physical_page) {
    if (!g_ems.present) return EMS_SOFTWARE_FAILURE;
    if (!valid_handle(handle)) return EMS_INVALID_HANDLE;
    if (physical_page < 0 || physical_page >= FRAME_PAGES) return EMS_PHYSICAL_RANGE;
    Mapping& mapping = g_ems.frame[std::size_t(physical_page)];
    if (logical_page == UNMAP) {
        mapping = Mapping{};
        return EMS_OK;
    }
    if (logical_page < 0 || logical_page >= int(handle_of(handle).pages.size())) return EMS_LOGICAL_RANGE;
    mapping = {handle, logical_page};
    return EMS_OK;
}

int ems_release(int handle) {
    if (!g_ems.present) return EMS_SOFTWARE_FAILURE;
    if (!valid_handle(handle)) return EMS_INVALID_HANDLE;
    Handle& owner = handle_of(handle);
    if (owner.map_saved) return EMS_CONTEXT_SAVED;  // the manager keeps a handle whose map it holds
    for (Mapping& mapping : g_ems.frame)
        if (mapping.handle == handle) mapping = Mapping{};
    g_ems.allocated_pages -= int(owner.pages.size());
    owner = Handle{};
    return EMS_OK;
}

int ems_save_map(int handle) {
    if (!g_ems.present) return EMS_SOFTWARE_FAILURE;
    if (!valid_handle(handle)) return EMS_INVALID_HANDLE;
    Handle& owner = handle_of(handle);
    if (owner.map_saved) return EMS_MAP_ALREADY_SAVED;
    owner.saved = g_ems.frame;
    owner.map_saved = true;
    return EMS_OK;
}

int ems_restore_map(int handle) {
    if (!g_ems.present) return EMS_SOFTWARE_FAILURE;
    if (!valid_handle(handle)) return EMS_INVALID_HANDLE;
    Handle& owner = handle_of(handle);
    if (!owner.map_saved) return EMS_NO_SAVED_MAP;
    // A page of the saved map whose handle has been released since comes back unmapped.
    for (std::size_t p = 0; p < g_ems.frame.size(); ++p) {
        const Mapping& saved = owner.saved[p];
        const bool still_there = valid_handle(saved.handle) &&
                                 saved.logical < int(handle_of(saved.handle).pages.size());
        g_ems.frame[p] = still_there ? saved : Mapping{};
    }
    owner.map_saved = false;
    return EMS_OK;
}

}  // namespace pc
