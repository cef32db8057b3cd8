// Start-up, the main loop and the exit sequence; the process-wide display state lives here.
#include <cstring>

#include "pc/dos.h"
#include "pc/machine.h"
#include "shell/install_screens.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "ui/globals.h"
#include "ui/messages.h"
#include "ui/screen.h"

#ifndef VARDEK_DATA_DIR
#define VARDEK_DATA_DIR "/usr/local/share/vardek"
#endif

// The process-wide state; init_globals gives every one its start value.
int g_bios_mode;
int g_ega;
int g_hercules;
int g_text_fg, g_text_bg;
int g_rows, g_cols;
uint8_t g_gfx_text;
int g_vcursor_row, g_vcursor_col;
int g_today_year, g_today_month, g_today_day;
pc::DosFile* g_help_file;
int g_constant_size;
int g_individuals;
int g_label_by_number;
int g_auto_mode;
int g_plot_mode;
int g_calc_means;
int g_grid;
int g_avg_n;
HistogramLimits g_histogram_limits;

namespace {

constexpr const char* HELP_FILE = "vardek.hlp";

// The lines of the title screen that belong to this edition of the program.
constexpr const char* PRODUCT_TITLE = "STATISTICAL PROCESS CONTROL SYSTEM";
constexpr const char* RIGHTS_NOTICE = "Copyright (c) 2026 the VARDEK II for Linux developers.";
constexpr const char* MAKER_LINES[3] = {
    "VARDEK II for Linux",
    "Rebuilt for the terminal in C++",
    "Free software for quality engineers",
};

void put_at(int row, int col, const char* text) {
    cursor_ctl(row, col, CUR_SET);
    put_string(text);
}

void open_help_file() {
    g_help_file = pc::dos_open(HELP_FILE, pc::OpenMode::read, true);
    if (g_help_file) return;
    // The installed copy is the fallback; a failure reports why the current directory's failed.
    int error = pc::dos_last_error();
    g_help_file = pc::dos_open_host(VARDEK_DATA_DIR "/vardek.hlp", pc::OpenMode::read, true);
    if (g_help_file) return;
    pc::dos_set_last_error(error);
    show_error(ERR_HELP_OPEN);
}

// Makes the stored screen type agree with the display that is attached.
void reconcile_screen_type() {
    g_hercules = 0;
    if (g_bios_mode == 7) {
        g_hercules = g_settings.hercules;
        g_settings.screen_type = SCREEN_NONE;
        set_default_colours(SCREEN_BW_COMPOSITE);
        if (g_hercules) g_ega = 0;
    } else if (g_ega && g_settings.screen_type == SCREEN_BW_COMPOSITE) {
        g_settings.screen_type = SCREEN_CGA_MEDIUM;
        set_default_colours(SCREEN_CGA_MEDIUM);
    }
}

bool screen_type_screen_needed() {
    if (g_settings.screen_type != SCREEN_NONE) return false;
    if (g_bios_mode != 7) return true;
    return !g_hercules && g_ega;
}

}  // namespace

void init_globals() {
    g_bios_mode = 3;
    g_ega = 0;
    g_hercules = 0;
    g_text_fg = 7;
    g_text_bg = 0;
    g_rows = 25;
    g_cols = 80;
    g_gfx_text = 0;
    g_vcursor_row = 1;
    g_vcursor_col = 1;
    g_today_year = g_today_month = g_today_day = 0;
    g_help_file = nullptr;
    g_constant_size = 0;
    g_individuals = 0;
    g_label_by_number = 0;
    g_auto_mode = 0;
    g_plot_mode = 0;
    g_calc_means = 1;
    g_grid = 0;
    g_avg_n = 0;
    g_histogram_limits = HistogramLimits{};
    g_settings = Settings{};
}

void start_up() {
    init_globals();
    g_ega = ega_present();
    g_bios_mode = detect_display();
    if (g_bios_mode == -1) {
        pc::display()->write_stdout("\nPlease set MODE to CO80 or MONO");
        pc::program_exit(1);
    }
    set_video_mode(g_bios_mode);

    // A first start in a directory without VARDEK.INF gets a working one; a file that exists
    // but cannot be read, or one that cannot be made, still stops the program.
    if (create_default_settings_file() != 0 || read_settings() != 0) {
        show_error(ERR_INF_OPEN);
        pc::program_exit(1);
    }
    pc::printer_set_type(g_settings.gfx_printer);
    reconcile_screen_type();
    if (screen_type_screen_needed()) set_screen_type();
    g_text_fg = g_settings.colours[COL_DATA_ENTRY].text_fg;
    g_text_bg = g_settings.colours[COL_DATA_ENTRY].text_bg;

    pc::DosDate today = pc::dos_get_date();
    g_today_year = today.year;
    g_today_month = today.month;
    g_today_day = today.day;

    set_cursor_shape(CURSOR_HIDDEN);
    show_title_screen();
    open_help_file();
    run_main_loop();
    shut_down();
}

void show_title_screen() {
    int title = (g_text_bg == 4 || g_settings.screen_type == SCREEN_BW_COMPOSITE) ? 15 : 12;
    clear_screen();
    draw_big_text("VARDEK", title, g_text_bg, 2, 11);
    draw_big_char(0x81, title, g_text_bg, 2, 61);
    put_at(3, 70, "TM");
    put_at(9, 23, PRODUCT_TITLE);
    put_at(10, 23, "         Version 1.13");
    put_at(17, 10, RIGHTS_NOTICE);
    for (int i = 0; i < 3; ++i) put_at(18 + i, 27, MAKER_LINES[i]);
    Window frame{1, 1, 22, 80, static_cast<int16_t>(g_text_fg), static_cast<int16_t>(g_text_bg),
                 0, static_cast<int16_t>(g_text_fg), static_cast<int16_t>(g_text_bg),
                 BOX_DOUBLE};
    draw_box(frame);
    ask(ASK_PRESS_KEY);
}

void run_main_loop() {
    do {
        run_menu(MENU_MAIN);
    } while (ask(ASK_EXIT) != 1);
}

void shut_down() {
    clear_screen();
    put_at(10, 20, "THANK YOU FOR USING VARDEK II.");
    put_at(12, 20, "REMEMBER TO BACK UP YOUR DATA.");
    set_cursor_shape(CURSOR_LINE);

    // Of everything changed during the run only the last data file's name reaches the disk.
    char file_name[9];
    std::memcpy(file_name, g_settings.file_name, 8);
    file_name[8] = '\0';
    read_settings();
    std::memcpy(g_settings.file_name, file_name, std::strlen(file_name) + 1);
    write_settings_if_changed();
    pc::program_exit(0);
}
