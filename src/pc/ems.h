// The expanded memory manager of the modelled PC (the EMMXXXX0 device and its interrupt 67h
// services): 16 KB logical pages mapped into a 64 KB page frame of four physical pages.
#pragma once

#include <cstdint>

namespace pc {

constexpr uint16_t SEG_EMS_FRAME = 0xD000;

// Status (function 40h): 0 when the manager works; nonzero without a manager.
int ems_status();
// Function 41h: segment of the page frame, 0 without a manager.
uint16_t ems_get_page_frame();
// Function 42h: unallocated pages.
int ems_get_free_pages();
// Function 43h: a handle for `pages` pages, or -1 (not enough pages, no manager).
int ems_allocate(int pages);
// Function 44h: maps a logical page of the handle into physical page 0-3; 0 or a nonzero status.
int ems_map_page(int handle, int logical_page, int physical_page);
// Function 45h: releases the handle's pages.
int ems_release(int handle);
// Functions 47h and 48h: save and restore the page map for the handle.
int ems_save_map(int handle);
int ems_restore_map(int handle);

}  // namespace pc
