// The installation screens: the screen type (the others come with their own screens), and the
// choice list they share.
#include "shell/install_screens.h"

#include <cstring>

#include "shell/settings.h"
#include "ui/globals.h"
#include "ui/keyboard_input.h"
#include "ui/messages.h"
#include "ui/popup.h"
#include "ui/screen.h"

namespace {

constexpr const char* SCREEN_TYPES[4] = {
    "COLOR GRAPHICS DISPLAY - MEDIUM RESOLUTION",
    "COLOR GRAPHICS DISPLAY - LOW RESOLUTION",
    "BLACK & WHITE COMPOSITE",
    "ENHANCED COLOR DISPLAY",
};
constexpr int HELP_SCREEN_TYPE = 18;

void put_at(int row, int col, const char* text) {
    cursor_ctl(row, col, CUR_SET);
    put_string(text);
}

void reverse_choice(const ChoiceList& list, int index, bool restore) {
    int length = static_cast<int>(std::strlen(list.labels[index]));
    cursor_ctl(list.first_row + index, list.column, CUR_SET);
    mark_cells(length, MARK_REVERSE);
    if (restore && list.text_fg > 7) mark_cells(length, MARK_BRIGHT);
}

}  // namespace

int run_choice_list(const ChoiceList& list, int current) {
    static constexpr int KEYS[] = {KEY_ESC, KEY_F1, KEY_ENTER, KEY_F10, KEY_UP, KEY_DOWN, 0};
    static constexpr int MOVES[] = {-27, 0, -68, -68, -1, 1};
    for (int i = 0; i < list.count; ++i) put_at(list.first_row + i, list.column, list.labels[i]);
    reverse_choice(list, current, false);
    int field = current + 1;
    for (;;) {
        int next = navigate_key(0, field, list.count, list.help_topic, KEYS, MOVES);
        if (next == -27) return -1;
        if (next == -68) return field - 1;
        if (next != field) {
            reverse_choice(list, field - 1, true);
            field = next;
            reverse_choice(list, field - 1, false);
        }
    }
}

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
    mark_cells(39, MARK_REVERSE);
    put_string("      S E T  S C R E E N  T Y P E      ");
    g_settings.hercules = 0;

    if (g_bios_mode == 7) {
        put_at(17, 21, "Monitor is preset to Monochrome");
        put_at(18, 21, "Is Hercules Card Installed? <Y/N> ");
        g_settings.hercules = static_cast<int16_t>(ask(ASK_YES_NO));
        g_settings.screen_type = SCREEN_NONE;
        if (g_settings.hercules) g_ega = 0;
    } else {
        if (g_settings.screen_type == SCREEN_NONE) g_settings.screen_type = SCREEN_BW_COMPOSITE;
        int current = g_settings.screen_type - 1;
        if (current < 0 || current > 3) current = SCREEN_BW_COMPOSITE - 1;
        ChoiceList list{SCREEN_TYPES, 4, 16, 21, colours.text_fg, HELP_SCREEN_TYPE};
        int choice = run_choice_list(list, current);
        if (choice >= 0) {
            g_settings.screen_type = static_cast<int16_t>(choice + 1);
            set_default_colours(choice + 1);
        }
    }
    g_hercules = g_settings.hercules;
    close_window(win, handle);
    return 0;
}
