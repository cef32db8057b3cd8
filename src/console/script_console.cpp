// The script console: keys from a parsed key script, snapshots in the text format the scenario
// tests compare, optional PNG pictures of the same moments (the display as the screen shows it,
// at the picture's own size).

#include "console/script_console.h"

#include <cstdio>
#include <cstdlib>

#include "console/frame.h"
#include "pc/dos.h"
#include "pc/video.h"

namespace console {

ScriptConsole::ScriptConsole(std::vector<ScriptItem> items, ScriptSettings settings)
    : items_(std::move(items)), snapshots_(std::move(settings)) {}

pc::KeyEvent ScriptConsole::wait_key() {
    while (next_ < items_.size()) {
        const ScriptItem& item = items_[next_++];
        if (!item.snapshot) return item.key;
        snapshot();
    }
    // The script has run out: the run ends as a session broken off does.
    snapshot();
    snapshots_.close();
    std::fflush(stdout);
    pc::program_abort(3);
}

bool ScriptConsole::poll_key(pc::KeyEvent&) { return false; }

void ScriptConsole::write_stdout(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void ScriptConsole::finish(int) {
    snapshot();
    snapshots_.close();
}

void ScriptConsole::snapshot() {
    snapshots_.take([] { return to_frame(screen_picture(pc::read_screen_view())); });
}

}  // namespace console
