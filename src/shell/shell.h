// Start-up, the main loop, the exit sequence and the menu tree.
#pragma once

constexpr int MENU_MAIN = 1, MENU_DATA_ENTRY = 2, MENU_DATA_ANALYSIS = 3, MENU_DATA_PRINT = 4,
              MENU_CHART_PRINT = 5, MENU_FILE_MAINTENANCE = 7, MENU_INSTALLATION = 8;

// Step 1 of start-up: every global at its start value (also used by tests).
void init_globals();
[[noreturn]] void start_up();
void run_main_loop();
[[noreturn]] void shut_down();
void show_title_screen();
int run_menu(int number);
int beep_handler();
