// The installation screens other than the colour screen: screen type, company information,
// header labels and printer type, and the choice list the screen-type and printer screens share.
#include "shell/install_screens.h"

#include <cassert>
#include <cstring>

#include "shell/settings.h"
#include "ui/globals.h"
#include "ui/keybar.h"
#include "ui/keyboard_input.h"
#include "ui/messages.h"
#include "ui/popup.h"
#include "ui/screen.h"
#include "ui/help_topics.h"

namespace {

// Each screen draws its window, shows the current values from g_settings, runs one of two shared
// loops and copies the result back when the user accepts it. Choices go through run_choice_list
// and typed text through run_text_form, both of which read their keys and moves from tables that
// the screen supplies. ESC drops the edit or choice, though the screen-type screen has by then
// already changed some values. Changes stay in memory; write_settings is what puts them on disk.
// The int result goes to run_menu, where a nonzero value has the menu redrawn.
constexpr const char* SCREEN_TYPES[4] = {
    "COLOR GRAPHICS DISPLAY - MEDIUM RESOLUTION",
    "COLOR GRAPHICS DISPLAY - LOW RESOLUTION",
    "BLACK & WHITE COMPOSITE",
    "ENHANCED COLOR DISPLAY",
};
// The index is the stored gfx_printer value itself, so reordering the entries would change the
// meaning of existing settings files. The default record's 4 selects the last one.
constexpr const char* PRINTERS[5] = {
    "NO GRAPHICS PRINTER", "IBM GRAPHICS PRINTER", "EPSON FX-80, RX-80", "EPSON LQ SERIES ",
    "HP LASERJET PRINTERS",
};
constexpr int HELP_LINE_SELECT = 6;
constexpr int HELP_LINE_FIELDS = 9;
constexpr int SHOWN_KEYS[10] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 1};  // F1, F10

// Fewer than the 80-byte slots hold; a field starting at column 40 ends at column 69, inside the
// frame.
constexpr int COMPANY_CHARS = 30;
// The slots are 11 bytes, which leaves one for the terminator.
constexpr int LABEL_CHARS = 10;

void put_at(int row, int col, const char* text) {
    cursor_ctl(row, col, CUR_SET);
    put_string(text);
}

// The same reversing call marks a choice and, made a second time with `restore` true, unmarks it,
// so the calls for a row must alternate.
void reverse_choice(const ChoiceList& list, int index, bool restore) {
    int length = static_cast<int>(std::strlen(list.labels[index]));
    cursor_ctl(list.first_row + index, list.column, CUR_SET);
    mark_cells(length, MARK_REVERSE);
    // Applies to bright text colours: with the default notes colour 11 the old choice is set
    // bright again, with the monochrome 7 it is left alone.
    if (restore && list.text_fg > 7) mark_cells(length, MARK_BRIGHT);
}

Window window_in(const ColourTriple& colours, int top, int left, int bottom, int right,
                 int border) {
    return Window{static_cast<int16_t>(top),    static_cast<int16_t>(left),
                  static_cast<int16_t>(bottom), static_cast<int16_t>(right),
                  colours.text_fg,              colours.text_bg,
                  static_cast<int16_t>(border), colours.frame_fg,
                  colours.text_bg,              BOX_DOUBLE_H_SINGLE_V};
}

// Opens `win` over the menu. Without memory for the copy of the menu the window is drawn over
// it instead, in the current colours, and null comes back: the menu must then be redrawn.
WindowHandle open_over_menu(const Window& win) {
    WindowHandle handle = open_window(win);
    if (handle) return handle;
    clear_screen();
    Window frame = win;
    // Only this copy is recoloured; the caller goes on using its own `win` for the help line and
    // for closing.
    frame.frame_fg = static_cast<int16_t>(g_text_fg);
    frame.frame_bg = static_cast<int16_t>(g_text_bg);
    draw_box(frame);
    return nullptr;
}

// Closes what open_over_menu opened; the result is the screen's return value.
int close_over_menu(const Window& win, WindowHandle handle) {
    // Null means that the menu's picture was lost, and the 1 makes run_menu draw it again.
    if (!handle) return 1;
    close_window(win, handle);
    return 0;
}

// A reversed field of `cells` cells showing at most that many characters of `text`.
void show_field(int row, int col, int cells, const char* text, std::size_t slot) {
    cursor_ctl(row, col, CUR_SET);
    mark_cells(cells, MARK_REVERSE);
    // The search for the terminator stops at the end of the slot, because the bytes come from the
    // settings file and may hold none.
    std::size_t length = strnlen(text, slot);
    for (std::size_t i = 0; i < length && i < static_cast<std::size_t>(cells); ++i)
        put_char(static_cast<unsigned char>(text[i]));
}

struct FieldAt {
    int row, col;
};

// A form of text fields that are typed over in turn. The navigator counts fields 1 to `max`;
// a result past the last field stands for `past_last`.
struct TextForm {
    const FieldAt* fields;
    int count;
    int maxlen;
    // May be larger than `count`; the header labels use 7 places for 6 fields.
    int max;
    int past_last;
    int help_topic;
    // Keys that end the typing in one field, closed by 0.
    const int* end_keys;
    // Closed by 0; the entry at each position belongs to the one at the same position in `moves`,
    // so the two tables must be changed together.
    const int* keys;
    // Field steps, or -27 to leave with ESC and -68 to leave with F10.
    const int* moves;
};

// Edits texts[0 .. count - 1]: true when the form was left with F10, false with ESC.
bool run_text_form(const TextForm& form, char* const* texts) {
    set_cursor_shape(CURSOR_HALF);
    int field = 1;
    for (;;) {
        assert(field >= 1 && field <= form.count);
        cursor_ctl(form.fields[field - 1].row, form.fields[field - 1].col, CUR_SET);
        int end_key = 0;
        // The text is edited in place, so callers pass a working copy and store it only after a
        // true result.
        input_line(form.maxlen, texts[field - 1], &end_key, form.end_keys);
        int next = navigate_key(end_key, field, form.max, form.help_topic, form.keys, form.moves);
        if (next == -27 || next == -68) {
            // Both ways out pass here, so the half-block cursor does not stay visible in the menu.
            set_cursor_shape(CURSOR_HIDDEN);
            return next == -68;
        }
        // With the header labels, the down key goes from field 5 to 7, which becomes field 2, and
        // then on to 4 and 6.
        field = next > form.count ? form.past_last : next;
    }
}

}  // namespace

int run_choice_list(const ChoiceList& list, int current) {
    static constexpr int KEYS[] = {KEY_ESC, KEY_F1, KEY_ENTER, KEY_F10, KEY_UP, KEY_DOWN, 0};
    // ENTER and F10 share -68, so either accepts the choice.
    static constexpr int MOVES[] = {-27, 0, -68, -68, -1, 1};
    for (int i = 0; i < list.count; ++i) put_at(list.first_row + i, list.column, list.labels[i]);
    // `current` must lie in 0 to count - 1, since it indexes the labels unchecked; both callers
    // correct stored values first.
    reverse_choice(list, current, false);
    // The navigator counts from 1 and the labels from 0, hence the - 1 wherever `field` is used as
    // an index.
    int field = current + 1;
    for (;;) {
        int next = navigate_key(0, field, list.count, list.help_topic, KEYS, MOVES);
        if (next == -27) return -1;
        if (next == -68) return field - 1;
        if (next != field) {
            // The old row is unmarked while `field` still names it; after the assignment its
            // position would be lost.
            reverse_choice(list, field - 1, true);
            field = next;
            reverse_choice(list, field - 1, false);
        }
    }
}

// Unlike the other screens this one gives up when the window cannot be saved, leaving the settings
// as they were.
int set_screen_type() {
    const ColourTriple& colours = g_settings.colours[COL_NOTES];
    Window win{14, 18, 21, 64, colours.text_fg, colours.text_bg, -1, colours.frame_fg,
               colours.text_bg, BOX_DOUBLE_H_SINGLE_V};
    WindowHandle handle = open_window(win);
    if (!handle) {
        show_error(ERR_NO_MEMORY);
        return 0;
    }
    show_help_line(win, 8);
    cursor_ctl(14, 21, CUR_SET);
    // The band is exactly as long as the title, 39 cells.
    mark_cells(39, MARK_REVERSE);
    put_string("      S E T  S C R E E N  T Y P E      ");
    // Cleared before the branch, so on a colour display the flag ends as 0 even after ESC; only
    // the monochrome question can set it.
    g_settings.hercules = 0;

    if (g_bios_mode == 7) {
        put_at(17, 21, "Monitor is preset to Monochrome");
        put_at(18, 21, "Is Hercules Card Installed? <Y/N> ");
        g_settings.hercules = static_cast<int16_t>(ask(ASK_YES_NO));
        g_settings.screen_type = SCREEN_NONE;
        // Start-up applies the same rule when it reads the stored flag, so a Hercules card and the
        // EGA flag are not active together.
        if (g_settings.hercules) g_ega = 0;
    } else {
        // A record last used on a monochrome display holds SCREEN_NONE. The replacement is stored
        // before the list runs and therefore stays after ESC.
        if (g_settings.screen_type == SCREEN_NONE) g_settings.screen_type = SCREEN_BW_COMPOSITE;
        int current = g_settings.screen_type - 1;
        // Types 1 to 4 map to rows 0 to 3, so type 4 marks the last row. A value such as 9 marks
        // row 2, but is itself replaced only by a choice.
        if (current < 0 || current > 3) current = SCREEN_BW_COMPOSITE - 1;
        ChoiceList list{SCREEN_TYPES, 4, 16, 21, colours.text_fg, HELP_SCREEN_TYPE};
        int choice = run_choice_list(list, current);
        if (choice >= 0) {
            g_settings.screen_type = static_cast<int16_t>(choice + 1);
            // Accepting a type resets all five colour triples, even if the type is the one already
            // set; ESC keeps custom colours.
            set_default_colours(choice + 1);
        }
    }
    g_hercules = g_settings.hercules;
    close_window(win, handle);
    return 0;
}

int set_company_info() {
    static constexpr FieldAt FIELDS[4] = {{7, 40}, {10, 40}, {13, 40}, {16, 40}};
    static constexpr const char* LABELS[4] = {"COMPANY NAME:", "1'st ADDRESS LINE:",
                                              "2'nd ADDRESS LINE:", "3'rd ADDRESS LINE:"};
    static constexpr int END_KEYS[] = {KEY_F1, KEY_ENTER, KEY_ESC, KEY_F10, KEY_UP, KEY_DOWN, 0};
    static constexpr int KEYS[] = {KEY_ENTER, KEY_UP, KEY_DOWN, KEY_ESC, KEY_F10, KEY_F1, 0};
    static constexpr int MOVES[] = {+1, -1, +1, -27, -68, 0};
    static constexpr TextForm FORM{FIELDS, 4, COMPANY_CHARS, 4, 1, HELP_COMPANY,
                                   END_KEYS, KEYS, MOVES};

    Window win = window_in(g_settings.colours[COL_DATA_ENTRY], 1, 1, 22, 80, 0);
    WindowHandle handle = open_over_menu(win);
    show_help_line(win, HELP_LINE_FIELDS);
    draw_key_bar(SHOWN_KEYS);
    put_at(3, 10, "E N T E R  C O M P A N Y  N A M E  A N D  A D D R E S S");
    put_at(4, 10, "---------  -------------  -------  -----  -------------");
    for (int k = 0; k < 4; ++k) put_at(FIELDS[k].row, 10, LABELS[k]);

    char company[4][80];
    // Whole 80-byte slots are copied both ways, so characters beyond the visible 30 are carried
    // along.
    std::memcpy(company, g_settings.company, sizeof company);
    char* texts[4];
    for (int k = 0; k < 4; ++k) {
        texts[k] = company[k];
        show_field(FIELDS[k].row, FIELDS[k].col, COMPANY_CHARS, company[k], sizeof company[k]);
    }
    if (run_text_form(FORM, texts)) std::memcpy(g_settings.company, company, sizeof company);
    return close_over_menu(win, handle);
}

int set_header_labels() {
    // Label k sits in row 4 + 2 (k div 2), in the left or the right half.
    static constexpr FieldAt FIELDS[6] = {{4, 3}, {4, 40}, {6, 3}, {6, 40}, {8, 3}, {8, 40}};
    static constexpr int END_KEYS[] = {KEY_F1, KEY_ENTER, KEY_ESC,   KEY_F10,
                                       KEY_UP, KEY_DOWN,  KEY_RIGHT, KEY_LEFT, 0};
    static constexpr int KEYS[] = {KEY_ENTER, KEY_UP, KEY_DOWN, KEY_RIGHT, KEY_LEFT,
                                   KEY_ESC,   KEY_F10, KEY_F1, 0};
    static constexpr int MOVES[] = {+1, -2, +2, +1, -1, -27, -68, 0};
    // Seven places for six fields: the seventh is field 2, so that the up and down keys, which
    // move two fields at a time, run through all six.
    static constexpr TextForm FORM{FIELDS, 6, LABEL_CHARS, 7, 2, HELP_HEADER_LABELS,
                                   END_KEYS, KEYS, MOVES};

    Window win = window_in(g_settings.colours[COL_NOTES], 2, 1, 10, 80, 0);
    WindowHandle handle = open_over_menu(win);
    char labels[6][11];
    std::memcpy(labels, g_settings.header_labels, sizeof labels);
    char* texts[6];
    for (int k = 0; k < 6; ++k) {
        texts[k] = labels[k];
        show_field(FIELDS[k].row, FIELDS[k].col, LABEL_CHARS, labels[k], sizeof labels[k]);
    }
    show_help_line(win, HELP_LINE_FIELDS);
    draw_key_bar(SHOWN_KEYS);
    // Row 2 is the window's top edge, so the title lies over the frame and has to be written after
    // it.
    cursor_ctl(2, 20, CUR_SET);
    mark_cells(33, MARK_REVERSE);
    put_string("E N T E R  F I L E  P R O M P T S");

    if (run_text_form(FORM, texts))
        std::memcpy(g_settings.header_labels, labels, sizeof labels);
    return close_over_menu(win, handle);
}

int set_printer_type() {
    const ColourTriple& colours = g_settings.colours[COL_NOTES];
    Window win = window_in(colours, 1, 1, 22, 80, -1);
    WindowHandle handle = open_over_menu(win);
    show_help_line(win, HELP_LINE_SELECT);
    draw_key_bar(SHOWN_KEYS);
    put_at(3, 25, "S E T   P R I N T E R   T Y P E");
    put_at(4, 25, "-----   -------------   -------");
    int current = g_settings.gfx_printer;
    if (current < 0 || current > 4) current = 0;  // a value the file should not hold
    ChoiceList list{PRINTERS, 5, 5, 5, colours.text_fg, HELP_PRINTER_TYPE};
    int choice = run_choice_list(list, current);
    // Stored without the + 1 that screen types need, because printer 0 is a real choice. After ESC
    // even an out-of-range value stays as it was.
    if (choice >= 0) g_settings.gfx_printer = static_cast<int16_t>(choice);
    return close_over_menu(win, handle);
}
