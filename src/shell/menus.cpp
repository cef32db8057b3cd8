// The menu engine and the menu tree: every menu is a framed screen of up to ten function-key
// items drawn from one table; the engine draws it and runs its key loop.
#include <array>

#include "attributes/pareto_setup.h"
#include "shell/file_job.h"
#include "maintenance/ascii_exchange.h"
#include "maintenance/conversion.h"
#include "maintenance/pack_delete.h"
#include "pc/machine.h"
#include "shell/install_screens.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "ui/globals.h"
#include "ui/keybar.h"
#include "ui/keyboard_input.h"
#include "ui/messages.h"
#include "ui/screen.h"
#include "ui/help_topics.h"

namespace {

using MenuHandler = int (*)();

// Working form of one menu, with function key k in slot k - 1 of the three arrays. After
// build_menu every handler is callable. The enabled flags decide only whether a key box is drawn;
// the key loop doesn't look at them.
struct Menu {
    const char* title;
    std::array<const char*, 10> labels;
    std::array<MenuHandler, 10> handlers;
    std::array<int, 10> enabled;
    int help_topic;
};

// A null handler leaves beep_handler in the slot, which suits keys that run_menu deals with
// itself, such as F10.
struct MenuItem {
    int key;  // 1 to 10
    const char* label;
    MenuHandler handler;
};

// Holds only what differs from menu to menu; build_menu adds the items common to all. The main
// menu fills all seven slots, so an eighth item needs a larger array.
struct MenuEntry {
    int number;
    const char* title;
    int help_topic;
    std::array<MenuItem, 7> items;  // unused slots have key 0
};

int edit_data_path() { return ask(ASK_PATH); }
// Submenus run nested inside the parent's key loop. Their run_menu returns 1 on F10 or ESC, which
// makes the parent redraw itself.
int run_data_entry_menu() { return run_menu(MENU_DATA_ENTRY); }
int run_data_analysis_menu() { return run_menu(MENU_DATA_ANALYSIS); }
int run_data_print_menu() { return run_menu(MENU_DATA_PRINT); }
int run_chart_print_menu() { return run_menu(MENU_CHART_PRINT); }
int run_file_maintenance_menu() { return run_menu(MENU_FILE_MAINTENANCE); }
int run_installation_menu() { return run_menu(MENU_INSTALLATION); }

// The items that work on one data file.
int enter_variables_data() { return run_file_job(KIND_VARIABLES, JOB_ENTER_DATA, DEST_SCREEN); }
// The handler signature takes no arguments, so each of these fixes a kind, job and destination. A
// chart item and its print twin differ only in the destination.
int enter_attributes_data() { return run_file_job(KIND_ATTRIBUTES, JOB_ENTER_DATA, DEST_SCREEN); }
int chart_variables() { return run_file_job(KIND_VARIABLES, JOB_CHART_DATA, DEST_SCREEN); }
int study_process() { return run_file_job(KIND_VARIABLES, JOB_PROCESS_STUDY, DEST_SCREEN); }
int chart_attributes() { return run_file_job(KIND_ATTRIBUTES, JOB_CHART_DATA, DEST_SCREEN); }
int print_variables_data() { return run_file_job(KIND_VARIABLES, JOB_PRINT_DATA, DEST_PRINTER); }
int print_attributes_data() { return run_file_job(KIND_ATTRIBUTES, JOB_PRINT_DATA, DEST_PRINTER); }
int print_variables_chart() { return run_file_job(KIND_VARIABLES, JOB_CHART_DATA, DEST_PRINTER); }
int print_process_study() { return run_file_job(KIND_VARIABLES, JOB_PROCESS_STUDY, DEST_PRINTER); }
int print_attributes_chart() { return run_file_job(KIND_ATTRIBUTES, JOB_CHART_DATA, DEST_PRINTER); }
int chart_pareto() { return run_pareto(DEST_SCREEN); }
int print_pareto() { return run_pareto(DEST_PRINTER); }

// An item's key, not its place in the list, decides where it appears. Keys 1, 9 and 10 can be
// given another label here, but run_menu acts on them before it looks at any handler.
constexpr MenuEntry MENU_TREE[] = {
    {MENU_MAIN, "        V A R D E K  II   M A I N  M E N U", HELP_MAIN_MENU,
     {{{2, "DATA ENTRY", run_data_entry_menu},
       {3, "DATA ANALYSIS", run_data_analysis_menu},
       {4, "PRINT DATA", run_data_print_menu},
       {5, "PRINT CHARTS", run_chart_print_menu},
       {6, "FILE MAINTENANCE", run_file_maintenance_menu},
       {8, "INSTALL VARDEK II", run_installation_menu},
       {10, "QUIT TO DOS", nullptr}}}},
    {MENU_DATA_ENTRY, "           D A T A  E N T R Y  M E N U", HELP_DATA_ENTRY_MENU,
     {{{2, "VARIABLES DATA", enter_variables_data},
       {4, "ATTRIBUTES DATA", enter_attributes_data}}}},
    {MENU_DATA_ANALYSIS, "        D A T A  A N A L Y S I S  M E N U", HELP_DATA_ANALYSIS_MENU,
     {{{2, "X, XBAR, R CHARTS", chart_variables},
       {3, "PROCESS CAPABILITY", study_process},
       {4, "P, C, & U CHARTS", chart_attributes},
       {5, "PARETO ANALYSIS", chart_pareto}}}},
    {MENU_DATA_PRINT, "           D A T A  P R I N T  M E N U", HELP_DATA_PRINT_MENU,
     {{{2, "VARIABLES DATA", print_variables_data},
       {4, "ATTRIBUTES DATA", print_attributes_data}}}},
    {MENU_CHART_PRINT, "       C H A R T  P R I N T I N G   M E N U", HELP_CHART_PRINT_MENU,
     {{{2, "X, XBAR, R CHARTS", print_variables_chart},
       {3, "PROCESS CAPABILITY", print_process_study},
       {4, "P, C, & U CHARTS", print_attributes_chart},
       {5, "PARETO ANALYSIS", print_pareto}}}},
    {MENU_FILE_MAINTENANCE, "             F I L E  M A I N T E N A N C E ", HELP_FILE_MAINTENANCE_MENU,
     {{{2, "PACK A FILE", pack_file},
       {3, "DELETE FILE", delete_file},
       {4, "VARDEK II -> ASCII", export_ascii},
       {5, "ASCII -> VARDEK II", import_ascii},
       {6, "VARDEK -> VARDEK II", convert_old_file}}}},
    {MENU_INSTALLATION, "      V A R D E K  II  I N S T A L L A T I O N", HELP_INSTALLATION_MENU,
     {{{2, "SET SCREEN COLORS", set_screen_colours},
       {3, "SET SCREEN TYPE", set_screen_type},
       {4, "SET COMPANY INFORMATION", set_company_info},
       {5, "SET HEADER INFORMATION", set_header_labels},
       {6, "SET PRINTER TYPE", set_printer_type},
       {8, "SAVE CHANGES TO DISK", write_settings}}}},
};

// Function keys in item order, ended by 0: the key found at position k selects item k.
constexpr int FUNCTION_KEYS[] = {KEY_F1, KEY_F2, KEY_F3, KEY_F4, KEY_F5,
                                 KEY_F6, KEY_F7, KEY_F8, KEY_F9, KEY_F10, 0};

// Gives a pointer into the constant table, so it stays valid for the whole run. A number without
// an entry, such as 6, gives null.
const MenuEntry* find_menu(int number) {
    for (const MenuEntry& entry : MENU_TREE)
        if (entry.number == number) return &entry;
    return nullptr;
}

// Fills in three layers: blank defaults, then the common items, then the entry's own, each
// replacing the last. That is how F10 reads QUIT TO DOS in the main menu and RETURN TO MAIN MENU
// elsewhere.
Menu build_menu(const MenuEntry& entry) {
    Menu menu;
    menu.title = entry.title;
    menu.help_topic = entry.help_topic;
    menu.labels.fill(" ");
    menu.handlers.fill(beep_handler);
    menu.enabled.fill(0);
    auto set = [&menu](int key, const char* label, MenuHandler handler) {
        // The key must be 1 to 10, since nothing checks the index.
        menu.labels[key - 1] = label;
        if (handler) menu.handlers[key - 1] = handler;
        menu.enabled[key - 1] = 1;
    };
    set(1, "HELP", nullptr);
    set(7, "DATA FILE DRIVE SPECS", edit_data_path);
    set(9, "DISPLAY FILES", nullptr);
    set(10, "RETURN TO MAIN MENU", nullptr);
    // Skipping key 0 is essential: an unused slot would otherwise write to index -1.
    for (const MenuItem& item : entry.items)
        if (item.key) set(item.key, item.label, item.handler);
    return menu;
}

// Colours are taken from g_settings at each draw, so a redraw after the colour screen shows the
// edited ones.
void draw_menu(const Menu& menu) {
    const ColourTriple& colours = g_settings.colours[COL_DATA_ENTRY];
    g_text_fg = colours.text_fg;
    g_text_bg = colours.text_bg;
    clear_screen();
    Window frame{1, 1, 22, 80, colours.text_fg, colours.text_bg, 0, colours.frame_fg,
                 colours.text_bg, BOX_SINGLE_H_DOUBLE_V};
    draw_box(frame);
    show_help_line(frame, 1);
    for (int k = 1; k <= 10; ++k) {
        if (!menu.enabled[k - 1]) continue;
        // Keys go in pairs, odd on the left and even on the right, four rows apart. F7 gives group
        // 3: its box covers rows 15 to 17 and columns 32 to 37, with the text on row 16.
        int group = (k - 1) / 2;
        bool odd = k % 2 == 1;
        Window box = frame;
        box.top = static_cast<int16_t>(3 + 4 * group);
        box.bottom = static_cast<int16_t>(5 + 4 * group);
        box.left = static_cast<int16_t>(odd ? 32 : 42);
        box.right = static_cast<int16_t>(box.left + 5);
        box.style = BOX_DOUBLE;
        draw_box(box);
        cursor_ctl(4 + 4 * group, odd ? 34 : 44, CUR_SET);
        put_char('F');
        // Ten has no single digit character, so '0' + k works only up to 9.
        if (k == 10) {
            put_char('1');
            put_char('0');
        } else {
            put_char('0' + k);
        }
    }
    cursor_ctl(2, 15, CUR_SET);
    put_string(menu.title);
    // Unused keys print a single blank. A label on the left has columns 10 to 31, 22 characters,
    // before it meets the box; SET HEADER INFORMATION fills them exactly.
    for (int k = 1; k <= 10; ++k) {
        int group = (k - 1) / 2;
        cursor_ctl(4 + 4 * group, k % 2 == 1 ? 10 : 55, CUR_SET);
        put_string(menu.labels[k - 1]);
    }
}

// Never returns, so run_menu can dereference its entry after the null check.
[[noreturn]] void program_error() {
    clear_line(23);
    cursor_ctl(23, 20, CUR_SET);
    put_string("PROGRAM ERROR - STOP");
    pc::program_exit(1);
}

// The terminating 0 is tested before the comparison, so a key of 0 gives -1 like any other
// unlisted key.
int function_key_index(int key) {
    for (int k = 0; FUNCTION_KEYS[k] != 0; ++k)
        if (FUNCTION_KEYS[k] == key) return k;
    return -1;
}

}  // namespace

// The 0 tells run_menu that the screen is untouched and needs no redraw.
int beep_handler() {
    beep();
    return 0;
}

// The only way back is F10 or ESC, always with 1. From the main menu that leads to run_main_loop's
// exit question, and any answer but 1 starts the menu again.
int run_menu(int number) {
    const MenuEntry* entry = find_menu(number);
    if (!entry) program_error();
    Menu menu = build_menu(*entry);
    draw_menu(menu);
    for (;;) {
        int key = read_key();
        // F1, F9 and F10 must be caught before the table lookup, because their slots hold only
        // beep_handler. Nothing is redrawn here after help or the directory.
        if (key == KEY_F1) {
            show_help(menu.help_topic);
        } else if (key == KEY_F9) {
            show_directory();
        } else if (key == KEY_F10 || key == KEY_ESC) {
            return 1;
        } else if (int k = function_key_index(key); k >= 0) {
            // A nonzero result means the handler drew over the menu. Keys outside F1 to F10, apart
            // from ESC, are ignored without a beep.
            if (menu.handlers[k]()) {
                menu = build_menu(*entry);
                draw_menu(menu);
            }
        }
    }
}
