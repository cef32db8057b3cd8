// The graphics kernel: choosing and leaving the chart's graphics mode, one pixel and a filled
// bar in chart coordinates (x to the right, y upward from the bottom edge), and the pixel, line
// and bar routines of each adapter on its frame buffer. Lines of text on a chart go through the
// ordinary text services.
#pragma once

// Graphics mode numbers as the video service reports them; the Hercules page reports 7.
constexpr int GFX_CGA_320 = 4, GFX_CGA_320_MONO = 5, GFX_CGA_640 = 6, GFX_HERCULES = 7,
              GFX_EGA_200 = 14, GFX_EGA_MONO = 15, GFX_EGA_350 = 16;

// The page chart coordinates are kept on in a video mode: 320 x 200 in the modes below 6 and in
// 13, 640 x 200 in 6 and 14, 720 x 348 on the Hercules page, 640 x 350 otherwise.
struct GfxPage {
    int width, height;
};
GfxPage gfx_page(int mode);

// Enters the graphics mode of the settings' screen type and the adapters found and returns its
// number, or reports "Screen gaphics not available." and returns -1. The chart screens set
// g_text_fg = 7 and g_text_bg = 0 before, through enter_chart_screen.
int choose_graphics_mode();
// The text colours of the screen a chart was entered from.
struct TextColours {
    int fg, bg;
};
// Enters a chart screen: the text colours white on black, then choose_graphics_mode. Returns the
// mode, with the colours before it in `saved` for leave_graphics_mode, or -1 (reported) with
// the colours put back.
int enter_chart_screen(TextColours& saved);
// Sets a mode that choose_graphics_mode gave again, clearing the screen for a new page (the
// Hercules page through its own service, with 90 text columns).
void enter_graphics_mode(int mode);
// Back from a chart to the text screen: the Hercules card to text mode (and 80 columns), the
// display's own text mode set again, and the text colours the screen had before restored.
void leave_graphics_mode(int text_fg, int text_bg);

void hercules_graphics_on();
void hercules_graphics_off();

// One pixel in chart coordinates: 0 when drawn, -1 when not (off the page, no graphics mode,
// the Hercules mode without a Hercules card). On the two-colour screens colour 0 toggles.
int gfx_pixel(int x, int y, int colour);
// A filled rectangle, both corners included: 0, or -1 when a pixel of a patterned fill (the
// CGA 320x200 screen) was refused. Corners that are one point draw nothing and give 0.
int fill_bar(int x1, int y1, int x2, int y2, int colour, int pattern);

// The adapters' own routines, in frame-buffer lines (0 at the top) rather than chart
// coordinates; callers keep them on the page. Colour 0 toggles a CGA or Hercules pixel and any
// other colour sets it; their lines and bars always set pixels. EGA colours are 0-15.
void cga_pixel(int x, int line, int colour);
void herc_pixel(int x, int line, int colour);
void ega_pixel(int x, int line, int colour);
void cga_vline(int x, int line1, int line2, int colour);
void herc_vline(int x, int line1, int line2, int colour);
void ega_vline(int x, int line1, int line2, int colour);
void cga_hline(int x1, int line, int x2, int colour);
void herc_hline(int x1, int line, int x2, int colour);
void ega_hline(int x1, int line, int x2, int colour);
void cga_bar(int x1, int line1, int x2, int line2, int colour);
void herc_bar(int x1, int line1, int x2, int line2, int colour);
void ega_bar(int x1, int line1, int x2, int line2, int colour);
