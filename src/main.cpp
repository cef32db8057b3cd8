// The entry point: reads the environment, builds the machine and the console, and hands over
// to the program, which ends the process itself. Takes no arguments.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "console/key_script.h"
#include "console/script_console.h"
#include "console/terminal_console.h"
#include "console/window_console.h"
#include "pc/machine.h"
#include "pc/plugins.h"
#include "shell/shell.h"

namespace {

// Kept for the whole run: the process ends through std::exit with the console still attached.
console::TerminalConsole* g_terminal = nullptr;
// Holds the console through its pc::Display base, while the raw pointer beside it keeps the full
// type that attach_console is given; both point to one object, and only this one deletes it.
std::unique_ptr<pc::Display> g_terminal_owner;
std::unique_ptr<console::ScriptConsole> g_script;
console::WindowConsole* g_window = nullptr;
std::unique_ptr<pc::Display> g_window_owner;

// Ends the process with status 2, the same as main gives for a usage error. std::exit does not
// unwind the callers' locals, but it does destroy the owners above, so a console already stored in
// one is still deleted.
[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "vardek: %s\n", message.c_str());
    std::exit(2);
}

// An unset variable and one set to nothing both come back as "", so callers cannot tell them apart
// and treat either as not given.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::vector<console::ScriptItem> script_items() {
    std::vector<console::ScriptItem> items;
    std::string error;
    if (!console::load_key_script(environment("VARDEK_KEYS"), items, error)) fail(error);
    return items;
}

console::ScriptSettings snapshot_settings() {
    console::ScriptSettings settings;
    settings.screen_file = environment("VARDEK_SCREEN");
    std::string attrs = environment("VARDEK_SCREEN_ATTRS");
    // Unset counts as 0: only "1" turns attributes on, and a value such as "yes" stops the start
    // instead of being ignored.
    if (attrs != "" && attrs != "0" && attrs != "1")
        fail("VARDEK_SCREEN_ATTRS must be 0 or 1, not '" + attrs + "'");
    settings.with_attributes = attrs == "1";
    settings.png_directory = environment("VARDEK_SNAP_PNG");
    if (!settings.png_directory.empty()) {
        std::error_code ec;
        // The error code is not looked at here, because the is_directory test below decides: a
        // directory that already exists passes, while a plain file of that name or a failed
        // creation ends the run.
        std::filesystem::create_directories(settings.png_directory, ec);
        if (!std::filesystem::is_directory(settings.png_directory, ec))
            fail("VARDEK_SNAP_PNG '" + settings.png_directory + "' is not a directory");
    }
    return settings;
}

void make_script_console() {
    if (environment("VARDEK_KEYS").empty()) fail("VARDEK_CONSOLE=script needs a key script in VARDEK_KEYS");
    g_script = std::make_unique<console::ScriptConsole>(script_items(), snapshot_settings());
    std::string error;
    if (!g_script->open(error)) fail(error);
}

// With VARDEK_KEYS the window plays the script through its event queue and takes snapshots.
void make_window_console() {
    console::WindowSettings settings;
    // The script is loaded, and the snapshot variables are read, only when keys are given; without
    // them the window starts with default settings.
    settings.scripted = !environment("VARDEK_KEYS").empty();
    if (settings.scripted) {
        settings.items = script_items();
        settings.snapshots = snapshot_settings();
    }
    std::string error;
    // The plugin hands back an untyped symbol, so the cast must match the signature the plugin's
    // entry was built with; the compiler cannot check it.
    auto open = reinterpret_cast<console::WindowOpener>(
        pc::plugin_symbol(pc::Plugin::window, console::WINDOW_OPENER_ENTRY, error));
    if (open == nullptr) fail("the window console cannot be loaded: " + error);
    g_window = open(&settings, &error);
    if (g_window == nullptr) fail(error);
    g_window_owner.reset(g_window);
}

void make_terminal_console(bool asked_for) {
    // Both ends must be a terminal when the console is merely the default. Naming "terminal"
    // outright skips this test, so redirected input or output is then accepted.
    if (!asked_for && (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)))
        fail("no terminal; set VARDEK_CONSOLE=script to run a key script");
    std::string error;
    auto make = reinterpret_cast<console::TerminalMaker>(
        pc::plugin_symbol(pc::Plugin::terminal, console::TERMINAL_MAKER_ENTRY, error));
    if (make == nullptr) fail("the terminal console cannot be loaded: " + error);
    g_terminal = make();
    g_terminal_owner.reset(g_terminal);
}

}  // namespace

int main(int argc, char**) {
    if (argc > 1) {
        std::fprintf(stderr,
                     "usage: vardek (no arguments; the VARDEK_* environment variables set it up)\n");
        return 2;
    }

    std::string console_name = environment("VARDEK_CONSOLE");
    // The empty name passes too and falls through to the terminal branch below, with asked_for
    // false.
    if (console_name != "" && console_name != "terminal" && console_name != "script" && console_name != "window")
        fail("unknown console '" + console_name + "' (VARDEK_CONSOLE is terminal, script or window)");

    pc::MachineConfig config;
    std::string error;
    if (!pc::config_from_environment(config, error)) fail(error);

    // The consoles are made (and a key script checked) before anything runs, and attached once
    // the machine is in its power-on state.
    if (console_name == "script") {
        make_script_console();
    } else if (console_name == "window") {
        make_window_console();
    } else {
        make_terminal_console(console_name == "terminal");
    }
    pc::machine_init(config);
    // Just one of the three pointers is set by now, so the order of these tests does not matter.
    // The same object is passed twice because it fills both of the console roles the machine asks
    // for.
    if (g_script) {
        pc::attach_console(g_script.get(), g_script.get());
    } else if (g_window) {
        pc::attach_console(g_window, g_window);
    } else {
        pc::attach_console(g_terminal, g_terminal);
    }
    start_up();
}
