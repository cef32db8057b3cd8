// Benchmarks of the screens a user waits for: drawing a menu, opening and closing the help
// window, taking a snapshot, and the whole start of the program up to the main menu.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>

#include "pc/dos.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/video.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "ui/globals.h"
#include "ui/messages.h"

namespace fs = std::filesystem;

namespace {

// Keys are handed out from a queue that each iteration refills.
class BenchConsole : public pc::KeySource, public pc::Display {
public:
    std::deque<pc::KeyEvent> keys;
    pc::KeyEvent wait_key() override {
        if (keys.empty()) std::abort();
        pc::KeyEvent k = keys.front();
        keys.pop_front();
        return k;
    }
    bool poll_key(pc::KeyEvent&) override { return false; }
    void show() override {}
    void bell() override {}
};

BenchConsole g_console;

pc::KeyEvent key(const char* name) {
    pc::KeyEvent k;
    pc::key_by_name(name, k);
    return k;
}

void fresh_program() {
    pc::machine_init(pc::MachineConfig{});
    pc::attach_console(&g_console, &g_console);
    init_globals();
    g_settings = default_settings();
}

void BM_DrawMenu(benchmark::State& state) {
    fresh_program();
    for (auto _ : state) {
        g_console.keys.push_back(key("ESC"));
        run_menu(MENU_MAIN);
    }
}
BENCHMARK(BM_DrawMenu)->Unit(benchmark::kMicrosecond);

void BM_HelpWindow(benchmark::State& state) {
    fresh_program();
    g_help_file = pc::dos_open_host(VARDEK_HELP_FILE, pc::OpenMode::read, true);
    if (!g_help_file) {
        state.SkipWithError("no help file");
        return;
    }
    g_console.keys.push_back(key("ESC"));
    run_menu(MENU_MAIN);
    for (auto _ : state) {
        g_console.keys.push_back(key("ESC"));
        show_help(0);
    }
}
BENCHMARK(BM_HelpWindow)->Unit(benchmark::kMicrosecond);

void BM_Snapshot(benchmark::State& state) {
    fresh_program();
    g_console.keys.push_back(key("ESC"));
    run_menu(MENU_MAIN);
    for (auto _ : state) benchmark::DoNotOptimize(pc::format_snapshot(1, 0, true));
}
BENCHMARK(BM_Snapshot)->Unit(benchmark::kMicrosecond);

// The whole process: start, title screen, one key, the main menu drawn, script ends.
void BM_StartToMainMenu(benchmark::State& state) {
    fs::path dir = fs::temp_directory_path() / ("vardek-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::copy_file(VARDEK_HELP_FILE, dir / "vardek.hlp", fs::copy_options::overwrite_existing);
    { std::ofstream(dir / "keys") << "SPACE\n"; }
    for (auto _ : state) {
        pid_t pid = fork();
        if (pid == 0) {
            if (chdir(dir.c_str()) != 0) _exit(100);
            setenv("VARDEK_CONSOLE", "script", 1);
            setenv("VARDEK_KEYS", "keys", 1);
            execl(VARDEK_BINARY, VARDEK_BINARY, static_cast<char*>(nullptr));
            _exit(101);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 3) state.SkipWithError("unexpected exit");
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_StartToMainMenu)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
