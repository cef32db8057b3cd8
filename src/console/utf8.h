// The consoles' names for the machine layer's UTF-8 helpers (pc/utf8.h).
#pragma once

#include "pc/utf8.h"

namespace console {

using pc::utf8_append;
using pc::utf8_decode;
using pc::utf8_length;

}  // namespace console
