// Key scripts: the text a test or a person writes to drive the script console, parsed into the
// keys it types and the snapshots it asks for. Running a script is the script console's work.
#pragma once

#include <string>
#include <vector>

#include "pc/machine.h"

namespace console {

struct ScriptItem {
    bool snapshot = false;  // SNAP; otherwise `key` is typed
    pc::KeyEvent key;
};

// Parses the text of a key script. On an error returns false and sets `error` to a message
// naming the line ("key script line 3: unknown token 'F11'"); `items` is then unspecified.
bool parse_key_script(const std::string& text, std::vector<ScriptItem>& items,
                      std::string& error);

// Reads and parses the key script file at `path`; errors as parse_key_script, or a message
// naming the file when it cannot be read.
bool load_key_script(const std::string& path, std::vector<ScriptItem>& items,
                     std::string& error);

}  // namespace console
