// Fuzz harness of the help file: opened as start-up opens it, its index read and a topic shown
// page by page as F1 shows it, in either place of the help window.
//
// Input: the first byte chooses the topic (its value modulo the topics) and the window's place
// (the cursor above or below the middle: the topic's value divided by the topics, odd or
// even); the rest is vardek.hlp in the current directory.
#include <cstdint>

#include "fuzz_machine.h"
#include "pc/dos.h"
#include "ui/globals.h"
#include "ui/messages.h"
#include "ui/screen.h"

namespace {

// Forward past the last page the viewer keeps, back twice, out.
constexpr const char* PAGING_KEYS =
    "{PGDN}{PGDN}{PGDN}{PGDN}{PGDN}{PGDN}{PGDN}{PGDN}{PGDN}{PGDN}{PGDN}{PGUP}{PGUP}x{ESC}";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int topic = data[0] % HELP_TOPICS;
    const int cursor_row = data[0] / HELP_TOPICS % 2 ? 20 : 5;
    fuzz::start(PAGING_KEYS);
    fuzz::put_file("vardek.hlp", data + 1, size - 1);
    g_help_file = pc::dos_open("vardek.hlp", pc::OpenMode::read, true);
    cursor_ctl(cursor_row, 10, CUR_SET);
    show_help(topic);
    if (g_help_file) pc::dos_close(g_help_file);
    g_help_file = nullptr;
    return 0;
}
