// The graphics printer drivers that send a printer bitmap to the IBM graphics printer, the Epson
// FX-80/RX-80, the Epson LQ series and the HP LaserJet, and the protocol every printed chart
// follows around them (printer check, bitmap, "Ready Printer", one bitmap a page).
#pragma once

#include <functional>

#include "graphics/printer_bitmap.h"

// The settings' gfx_printer.
constexpr int GFX_PRINTER_NONE = 0, GFX_PRINTER_IBM = 1, GFX_PRINTER_EPSON_FX = 2,
              GFX_PRINTER_EPSON_LQ = 3, GFX_PRINTER_LASERJET = 4;

// Sends the bitmap with the driver of printer type 1-4: control bytes through printer_put_char,
// graphics data bytes untranslated. 0, or -1 after reporting a printer that failed (printing
// stops at the first failed byte) or for a type that has no driver (nothing is sent).
int print_graphics(int printer_type, const PrinterBitmap* bmp);

// The text lines of 1/6 inch that the LaserJet's picture takes from the top of its sheet (420
// raster rows at 100 dots to the inch, rounded up to whole lines): the text sent after it
// prints below, on the same sheet.
int laserjet_picture_lines();

// One printed chart: without a graphics printer in the settings "No graphics printer
// specified", without memory for the bitmap "Insufficient memory."; otherwise "Ready Printer.
// Press any key.", then for each page the bitmap cleared, draw_page (page 1..pages) drawing into
// it, print_graphics and a form feed. 0, or -1 when it was refused, the printer failed or
// draw_page returned -1 (having reported why).
int print_chart_pages(int pages, const std::function<int(int page, PrinterBitmap* bmp)>& draw_page);
