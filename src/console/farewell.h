// What a console prints to the shell when the program ends: the lines the program left on its
// screen (its farewell), since the shell's own screen comes back over them.
#pragma once

#include <string>

namespace console {

// The non-blank rows of the screen as UTF-8 lines (trailing spaces dropped), then `kept`, the
// text the program wrote to standard output while the screen was in use, ending its line.
std::string farewell_text(const std::string& kept);

}  // namespace console
