// Fuzz harness of the settings file: the bytes as VARDEK.INF in the current directory, read as
// start-up reads it, then the screens that show what it holds — the title screen, the menus,
// every installation screen, the data path and file name prompts, the header labels of a data
// file's screen — and the save of the installation menu.
#include <cstdint>

#include "shell/file_job.h"
#include "fuzz_machine.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "ui/globals.h"
#include "ui/messages.h"

namespace {

// The title screen's key; the main menu: F1 help, the installation menu with each of its
// screens left with ESC and a save, the data entry menu, the data path prompt, and back.
constexpr const char* MENU_KEYS =
    "{ENTER}{F1}{F8}{F2}{DOWN}{ENTER}{ESC}{ESC}{F3}{ESC}{F4}{ESC}{F5}{ESC}{F6}{DOWN}{ENTER}"
    "{F8}{F10}{F2}{F10}{F7}{ESC}{F10}";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::start(MENU_KEYS);
    fuzz::put_file(SETTINGS_FILE, data, size);
    // A file that cannot be read ends the program at start-up: nothing more to show.
    if (read_settings() != 0) return 0;
    g_text_fg = g_settings.colours[COL_DATA_ENTRY].text_fg;
    g_text_bg = g_settings.colours[COL_DATA_ENTRY].text_bg;
    show_title_screen();
    run_menu(MENU_MAIN);

    // What a data file job shows from the settings before it opens a file.
    ask(ASK_FILE);
    show_header_fields(new_spc_file_header(KIND_VARIABLES), JOB_ENTER_DATA);
    data_file_name("FUZZ", "spc");
    ask(ASK_PACK);
    ask(ASK_EXIT);
    return 0;
}
