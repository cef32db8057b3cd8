// The optional parts of the program, each in a library of its own beside the program (the
// window console with SDL2, sixel pictures with libsixel), opened the first time a run uses
// one, so that a run of the terminal or script console loads none of their libraries.
#pragma once

#include <string>

namespace pc {

enum class Plugin { window, sixel };

// The entry point `symbol` of `plugin`, its library opened on first use; null, with the reason
// in `error`, when the library is missing or does not load.
void* plugin_symbol(Plugin plugin, const char* symbol, std::string& error);

}  // namespace pc
