// Pop-up windows: the display memory under a window is saved before it is drawn and put back
// when it closes, in every text and graphics mode (EGA copies may live in expanded memory).
#pragma once

#include <cstdint>

#include "ui/window.h"

extern int g_ems_handle;       // 0 when no expanded-memory copy exists
extern uint16_t g_ems_frame;   // segment of the page frame of that copy

using WindowHandle = void*;

// The bytes a copy of the area under `win` takes in an EGA mode (lines x 4 x rows x columns).
long ega_window_bytes(Window win, int mode);
WindowHandle open_window(Window win);
void close_window(Window win, WindowHandle handle);
void clear_window(Window win);
int fill_window(Window win);

int ems_present();
uint16_t ems_page_frame();
int ems_free_pages();
int ems_alloc(int pages);
int ems_map(int handle, int logical, int physical);
int ems_call(int handle, int function);
