// The video services of the modelled PC (the BIOS video interrupt), the character generator
// fonts, and a read-only view of the display for consoles and snapshots.
// Rows and columns here are 0-based as in the BIOS; the program's 1-based coordinates live above.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pc {

constexpr uint16_t SEG_EGA = 0xA000;
constexpr uint16_t SEG_MONO = 0xB000;
constexpr uint16_t SEG_COLOUR = 0xB800;
constexpr uint16_t SEG_BIOS_DATA = 0x0040;
constexpr uint16_t BIOS_EQUIPMENT = 0x10;  // word: bits 4-5 initial video mode (01 40x25, 10 80x25 colour, 11 mono)
constexpr uint16_t BIOS_EGA_INFO = 0x87;   // byte: nonzero when an EGA is installed

// --- video services ---------------------------------------------------------------------------

// Sets modes 0-7 and 13-16 (clears the screen, cursor to 0,0, default palette); returns 0, or -1
// for a mode the adapter cannot show (the mode is then unchanged).
int video_set_mode(int mode);
// The current mode as the BIOS reports it (7 also while the Hercules graphics page is shown).
int video_get_mode();
// Text columns of the current mode: 40 (modes 0, 1, 4, 5, 13) or 80.
int video_columns();

void video_set_cursor(int row, int col);
void video_get_cursor(int& row, int& col);
// Scan lines of the cursor; a start line with bit 5 set (32) hides it.
void video_set_cursor_shape(int start_line, int end_line);
void video_get_cursor_shape(int& start_line, int& end_line);

// Writes ch count times from the cursor without moving the cursor. Text modes: character and
// attribute. Graphics modes: the glyph of the mode's font in colour `attr` (bit 7: exclusive or),
// the rest of each cell in colour 0.
void video_write_char_attr(uint8_t ch, uint8_t attr, int count);
// Text modes: the character only, each cell keeps its attribute. Graphics modes: as above with
// colour `attr`.
void video_write_char(uint8_t ch, uint8_t attr, int count);
// Character and attribute under the cursor. Graphics modes: the code whose glyph matches the
// cell (foreground = any nonzero pixel), 0 when none matches; attribute 0.
uint16_t video_read_char_attr();
// Teletype output: BEL rings the bell, BS, CR and LF move the cursor, other characters are
// written at the cursor (text modes keep the attribute; graphics modes use `colour`) and the
// cursor advances, wrapping and scrolling at the end of the screen.
void video_teletype(uint8_t ch, uint8_t colour);
// Scrolls the rectangle up by `lines` (0 clears it), filling with `attr` (text) or colour
// `attr` (graphics).
void video_scroll_up(int lines, int top, int left, int bottom, int right, uint8_t attr);
// CGA: background/border colour (palette register) and palette 0 or 1. EGA modes: border.
void video_set_background(int colour);
void video_set_palette(int palette);
void video_set_border(int colour);

// --- fonts --------------------------------------------------------------------------------------
// The adapter's character generator: 256 glyphs each, code page 437 order, most significant bit
// = leftmost pixel. Code 0x81 is the Roman numeral "II" the program uses on its title screen.
const std::array<std::array<uint8_t, 8>, 256>& font_8x8();
const std::array<std::array<uint8_t, 14>, 256>& font_8x14();

// Code page 437 to Unicode (0 and 255 give a space) and back (0 when there is no CP437 form).
char32_t cp437_to_unicode(uint8_t code);
uint8_t unicode_to_cp437(char32_t ch);

// --- what a console shows -----------------------------------------------------------------------

struct ScreenView {
    int mode = 3;            // video_get_mode()
    bool graphics = false;   // CGA/EGA graphics mode or the Hercules graphics page
    bool hercules_page = false;
    bool monochrome = false; // a monochrome adapter (attributes are monochrome attributes)
    int rows = 25, cols = 80;  // 40 in 40-column modes, 90 on the Hercules page
    std::vector<uint8_t> chars;  // rows x cols, code page 437 (graphics: read-back text, 0 = none)
    std::vector<uint8_t> attrs;  // rows x cols (graphics: 0x07)
    int cursor_row = 0, cursor_col = 0;  // 0-based
    int cursor_shape = 1;    // 0 hidden, 1 line, 2 half, 3 block
};
ScreenView read_screen_view();

// The displayed picture: width x height palette indices 0-15 (text modes drawn with the font and
// the attribute colours; graphics modes from the frame buffer through the palette), and the
// 16-entry palette as 0xRRGGBB. `background` is what a pixel of colour 0 shows in a graphics
// mode (the CGA background register in 320x200, else black); 0 in the text modes.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    std::array<uint32_t, 16> palette{};
    uint8_t background = 0;
};
// `blink_visible`: the phase of blinking text (attribute bit 7); false draws its characters in
// their background colour, as the adapter does half of the time. No cursor is drawn.
Picture render_picture(bool blink_visible = true);

// The snapshot text of the display in the format tests compare against:
// "=== snapshot N mode M cursor R,C shape S bells B\n" then the rows, then optionally
// "--- attributes\n" and the rows of attributes as hex.
std::string format_snapshot(int number, int bells, bool with_attributes);

}  // namespace pc
