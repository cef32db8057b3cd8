// The printer device of the modelled PC: bytes go unchanged to the configured destination, a
// file (appended; for the virtual printer NAME.pdf, the capture NAME.prn) or the standard input
// of a command, opened on the first byte and flushed at the end of each print job. Also the
// BIOS print-screen service, which copies the text screen to the printer, and the record of
// printer output lost when the destination was flushed or closed, which no caller of a byte
// can hear of.
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/dos_internal.h"
#include "pc/internal.h"
#include "pc/video.h"

namespace pc {
namespace {

constexpr char PIPE_MARK = '|';
// Printer bytes between two looks at whether the display is due to be shown.
constexpr long BYTES_PER_DISPLAY_TICK = 256;

struct Printer {
    std::string destination;
    std::FILE* out = nullptr;
    bool pipe = false;
    long bytes_offered = 0;
    long fail_byte = 0;   // MachineConfig::fail_printer_byte
    long run_start = -1;  // where the run's bytes begin in the file; -1: not opened in this run
    bool unrendered = false;  // bytes went out since the virtual printer last made its PDF
    std::string failure;  // the first output lost in a flush or close, for printer_failure
};
Printer g_printer;

void note_failure(const std::string& what) {
    if (g_printer.failure.empty()) g_printer.failure = what + " (" + g_printer.destination + ")";
}

// A destination without a "/" is a DOS name in the current directory (matched as DOS names
// are, whatever its case on the disk); with one it is a host path.
std::string file_destination(const std::string& destination) {
    if (destination.find('/') != std::string::npos) return destination;
    return dos_host_path(destination);
}

// The file the bytes go to: the destination, or the virtual printer's capture beside its PDF.
std::string capture_path() {
    const std::string& destination = g_printer.destination;
    return file_destination(is_virtual_printer(destination) ? virtual_printer_capture(destination) : destination);
}

bool open_printer() {
    const std::string& destination = g_printer.destination;
    if (!destination.empty() && destination[0] == PIPE_MARK) {
        // A command that ends early must make the printer fail, not end the program.
        std::signal(SIGPIPE, SIG_IGN);
        g_printer.out = popen(destination.c_str() + 1, "w");
        g_printer.pipe = true;
    } else {
        const std::string path = capture_path();
        g_printer.out = path.empty() ? nullptr : std::fopen(path.c_str(), "ab");
        g_printer.pipe = false;
        if (g_printer.out && g_printer.run_start < 0 && std::fseek(g_printer.out, 0, SEEK_END) == 0)
            g_printer.run_start = std::ftell(g_printer.out);
    }
    return g_printer.out != nullptr;
}

// One byte to the printer as the BIOS printer service sends it, without DOS error state: 0, or
// the DOS error code of a printer that cannot be opened or written. A failed printer is closed,
// so that the next byte tries it afresh.
int printer_put(uint8_t byte) {
    if (!g_printer.out && !open_printer()) return DOSERR_NOT_READY;
    // Without the stream's lock (one thread prints): a chart is millions of bytes, and taking
    // the lock for each cost a sixth of printing one to the virtual printer.
    if (putc_unlocked(byte, g_printer.out) != EOF) {
        g_printer.unrendered = true;
        return DOSERR_NONE;
    }
    // The byte's caller hears of this failure; the close can only repeat it.
    if (g_printer.pipe)
        pclose(g_printer.out);
    else
        std::fclose(g_printer.out);
    g_printer.out = nullptr;
    return DOSERR_WRITE_FAULT;
}

// What a failed write, flush or close of the destination lost, from errno.
std::string write_failure() {
    return std::string(g_printer.pipe ? "cannot write to the printer command: " : "cannot write to the printer: ") +
           std::strerror(errno);
}

// The virtual printer's PDF made again from the run's bytes, when bytes came since it was
// last made: 0, or -1 with the failure noted.
int render_run() {
    if (!g_printer.unrendered || !is_virtual_printer(g_printer.destination)) return 0;
    g_printer.unrendered = false;
    const std::string failure = render_virtual_printer(capture_path(), std::max(g_printer.run_start, 0L),
                                                       file_destination(g_printer.destination));
    if (failure.empty()) return 0;
    note_failure(failure);
    return -1;
}

// Closes the destination, waiting for a command: 0, or -1 with what was lost noted.
int close_printer() {
    if (!g_printer.out) return 0;
    std::FILE* out = g_printer.out;
    g_printer.out = nullptr;
    if (!g_printer.pipe) {
        if (std::fclose(out) == 0) return 0;
        note_failure(write_failure());
        return -1;
    }
    // The command's own failure is the printer's: what it was given may not be printed.
    const int status = pclose(out);
    if (status == 0) return 0;
    if (status == -1)
        note_failure(write_failure());
    else if (WIFEXITED(status))
        note_failure("the printer command ended with status " + std::to_string(WEXITSTATUS(status)));
    else
        note_failure("the printer command was ended by signal " +
                     std::to_string(WIFSIGNALED(status) ? WTERMSIG(status) : 0));
    return -1;
}

}  // namespace

void printer_reset(const MachineConfig& config) {
    printer_flush();
    g_printer.destination = config.printer;
    g_printer.run_start = -1;
    g_printer.unrendered = false;
    g_printer.bytes_offered = 0;
    g_printer.fail_byte = config.fail_printer_byte;
    g_printer.failure.clear();
    printer_set_type(0);
}

int printer_write_byte(uint8_t byte) {
    // Asking the clock at each of a printed chart's million bytes took longer than sending them.
    if (g_printer.bytes_offered % BYTES_PER_DISPLAY_TICK == 0) display_tick();
    const bool made_to_fail = ++g_printer.bytes_offered == g_printer.fail_byte;
    const int error = made_to_fail ? DOSERR_WRITE_FAULT : printer_put(byte);
    if (error == DOSERR_NONE) return 0;
    dos_fail(error);
    return -1;
}

int printer_end_job() {
    int result = 0;
    if (g_printer.out && std::fflush(g_printer.out) != 0) {
        note_failure(write_failure());
        result = -1;
    }
    return render_run() == 0 ? result : -1;
}

int printer_flush() {
    const int closed = close_printer();
    return render_run() == 0 ? closed : -1;
}

const std::string& printer_failure() { return g_printer.failure; }

void print_screen_service() {
    const ScreenView view = read_screen_view();
    for (int row = 0; row < view.rows; ++row) {
        for (int col = 0; col < view.cols; ++col) {
            const uint8_t ch = view.chars[std::size_t(row * view.cols + col)];
            // An empty cell prints as a space, as the BIOS does; a failing printer ends it.
            if (printer_put(ch == 0 ? ' ' : ch) != DOSERR_NONE) return;
        }
        if (printer_put('\r') != DOSERR_NONE || printer_put('\n') != DOSERR_NONE) return;
    }
}

}  // namespace pc
