// The parts of the program that need a large library, each in a library of its own beside the
// program (the terminal console with ncurses, the window console with SDL2, sixel pictures with
// libsixel, PNG snapshots with libpng, the virtual printer's PDF with cairo, the pictures of
// vardek-report with cairo), opened the first time a run uses one, so that a run loads only
// the libraries of what it does.
#pragma once

#include <string>

namespace pc {

enum class Plugin { terminal, window, sixel, png, pdf, pictures };

// The entry point `symbol` of `plugin`, its library opened on first use; null, with the reason
// in `error`, when the library is missing or does not load.
void* plugin_symbol(Plugin plugin, const char* symbol, std::string& error);

// For a program that links a plugin's code itself (a test): `entry` is used for `symbol`, and
// the library is not looked for.
void provide_plugin_symbol(Plugin plugin, const char* symbol, void* entry);

}  // namespace pc
