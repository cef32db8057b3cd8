// The fuzz harnesses' machine: one temporary directory per process for every drive, the
// current directory and the printer, emptied before each input so that an input's run never
// depends on the one before; and the console that plays the harness's keys.
#include "fuzz_machine.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <vector>

#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/video.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "ui/globals.h"
#include "ui/screen.h"

namespace fs = std::filesystem;

namespace fuzz {
namespace {

// Keys the console answers with once the harness's own are used up, before it calls the run a
// hang. A screen that ends on ESC or a question that takes N needs a few; thousands mean a
// loop that no key ends.
constexpr long SPARE_KEYS = 5000;

fs::path g_dir;

// With VARDEK_FUZZ_SHOW set (to reproduce one input by hand), the text of the screen at every
// wait for a key goes to standard error: what a harness's keys reach.
void show_screen() {
    const pc::ScreenView view = pc::read_screen_view();
    std::fprintf(stderr, "--- waiting for a key (mode %d, cursor at row %d, column %d)\n", view.mode,
                 view.cursor_row + 1, view.cursor_col + 1);
    for (int r = 0; r < view.rows; ++r) {
        std::string row;
        for (int c = 0; c < view.cols; ++c) {
            const uint8_t ch = view.chars[std::size_t(r * view.cols + c)];
            row += ch >= 0x20 && ch < 0x7F ? char(ch) : ch == 0 ? ' ' : '.';
        }
        std::fprintf(stderr, "%s\n", row.c_str());
    }
}

class FuzzConsole : public pc::KeySource, public pc::Display {
public:
    std::deque<pc::KeyEvent> keys;
    long spare = 0;
    bool showing = std::getenv("VARDEK_FUZZ_SHOW") != nullptr;
    pc::KeyEvent wait_key() override {
        if (showing) show_screen();
        const pc::KeyEvent key = next_key();
        if (showing) std::fprintf(stderr, "--- key: ascii %d, scan %d\n", key.ascii, key.scan);
        return key;
    }
    pc::KeyEvent next_key() {
        if (!keys.empty()) {
            pc::KeyEvent key = keys.front();
            keys.pop_front();
            return key;
        }
        if (++spare > SPARE_KEYS) {
            std::fprintf(stderr, "fuzz: the program still waits for keys after %ld spare ones\n",
                         SPARE_KEYS);
            std::abort();
        }
        return spare % 2 ? pc::KeyEvent{27, pc::SCAN_ESC} : pc::key_for_char('N');
    }
    bool poll_key(pc::KeyEvent& key) override {
        if (keys.empty()) return false;
        key = keys.front();
        keys.pop_front();
        return true;
    }
    void show() override {}
    void bell() override {}
    void write_stdout(const std::string&) override {}
    void finish(int status) override {
        // The harnesses call no part of the program that ends it: an end is a finding.
        std::fprintf(stderr, "fuzz: the program ended with status %d\n", status);
        std::abort();
    }
};

FuzzConsole g_console;

void queue_keys(const std::string& keys) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == '{') {
            const std::size_t end = keys.find('}', i);
            pc::KeyEvent key;
            if (end == std::string::npos || !pc::key_by_name(keys.substr(i + 1, end - i - 1), key)) {
                std::fprintf(stderr, "fuzz: bad key name in %s\n", keys.c_str());
                std::abort();
            }
            g_console.keys.push_back(key);
            i = end;
        } else {
            g_console.keys.push_back(pc::key_for_char(static_cast<uint8_t>(keys[i])));
        }
    }
}

void remove_directory() {
    std::error_code ignored;
    if (!g_dir.empty()) fs::remove_all(g_dir, ignored);
}

void empty_directory() {
    for (const fs::directory_entry& entry : fs::directory_iterator(g_dir))
        fs::remove_all(entry.path());
}

// An argument that names a file or directory (an input, or the value of a path flag), made
// absolute against the directory the fuzzer was started in.
std::string absolute_argument(const std::string& arg) {
    static const char* const PATH_FLAGS[] = {"-artifact_prefix=", "-exact_artifact_path=",
                                             "-dict=", "-seed_inputs="};
    if (arg.empty()) return arg;
    if (arg[0] != '-') return fs::absolute(arg).string();
    for (const char* flag : PATH_FLAGS) {
        const std::size_t n = std::strlen(flag);
        if (arg.compare(0, n, flag) == 0 && arg.size() > n) {
            std::string path = fs::absolute(arg.substr(n)).string();
            // A prefix ending in a separator must keep it: artifacts go inside that directory.
            if (arg.back() == '/' && path.back() != '/') path += '/';
            return arg.substr(0, n) + path;
        }
    }
    return arg;
}

// Where the temporary directory goes: TMPDIR when set, else memory (/dev/shm) when there is
// one, since a file written and removed a hundred thousand times a minute costs a disk dearly.
fs::path temporary_root() {
    if (const char* tmpdir = std::getenv("TMPDIR"); tmpdir && *tmpdir) return tmpdir;
    std::error_code ignored;
    if (fs::is_directory("/dev/shm", ignored) && access("/dev/shm", W_OK) == 0) return "/dev/shm";
    return fs::temp_directory_path();
}

// The directories of harnesses that ended without their exit handler (a crash, a kill): the
// process id in the name is no running process any more.
void remove_stale_directories(const fs::path& root) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(root, error)) {
        const std::string name = entry.path().filename().string();
        int pid = 0;
        char rest[16];
        if (std::sscanf(name.c_str(), "vardek-fuzz-%d-%15s", &pid, rest) != 2 || pid <= 0) continue;
        if (kill(pid, 0) != 0 && errno == ESRCH) fs::remove_all(entry.path(), error);
    }
}

}  // namespace

void init(int* argc, char*** argv) {
    static std::vector<std::string> args;
    static std::vector<char*> pointers;
    for (int i = 0; i < *argc; ++i)
        args.push_back(i == 0 ? std::string((*argv)[0]) : absolute_argument((*argv)[i]));
    // libFuzzer insists on its own argv[0]; its fork mode needs it to be an absolute path.
    pointers.push_back((*argv)[0]);
    for (std::size_t i = 1; i < args.size(); ++i) pointers.push_back(args[i].data());
    pointers.push_back(nullptr);
    *argv = pointers.data();

    const fs::path root = temporary_root();
    remove_stale_directories(root);
    std::string pattern = (root / ("vardek-fuzz-" + std::to_string(getpid()) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
        std::perror("fuzz: mkdtemp");
        std::abort();
    }
    g_dir = pattern;
    std::atexit(remove_directory);
    if (chdir(g_dir.c_str()) != 0) {
        std::perror("fuzz: chdir");
        std::abort();
    }
}

void start(const std::string& keys) {
    empty_directory();
    pc::MachineConfig config;
    config.clock_fixed = true;
    config.clock = pc::FixedClock{1991, 6, 14, 10, 30, 0};
    config.printer = (g_dir / "PRINTER.PRN").string();
    for (char drive = 'A'; drive <= 'Z'; ++drive) config.drives[drive] = g_dir.string();
    pc::machine_init(config);
    g_console.keys.clear();
    g_console.spare = 0;
    pc::attach_console(&g_console, &g_console);
    queue_keys(keys);

    init_globals();
    g_ega = 1;
    set_video_mode(3);
    g_settings = default_settings();
    std::strcpy(g_settings.data_path, "D:\\");
    std::strcpy(g_settings.file_name, "FUZZ");
    g_text_fg = g_settings.colours[COL_DATA_ENTRY].text_fg;
    g_text_bg = g_settings.colours[COL_DATA_ENTRY].text_bg;
    g_today_year = 1991;
    g_today_month = 6;
    g_today_day = 14;
    clear_screen();
}

void put_file(const char* name, const uint8_t* data, std::size_t size) {
    std::ofstream out(g_dir / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", name);
        std::abort();
    }
}

void remove_file(const char* name) {
    std::error_code ignored;
    fs::remove(g_dir / name, ignored);
}

}  // namespace fuzz
