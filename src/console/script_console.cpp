// The script console: keys from a parsed key script, snapshots in the text format the scenario
// tests compare, optional PNG pictures of the same moments.

#include "console/script_console.h"

#include <cstdlib>

#include "console/png_writer.h"
#include "pc/dos.h"
#include "pc/video.h"

namespace console {

ScriptConsole::ScriptConsole(std::vector<ScriptItem> items, ScriptSettings settings)
    : items_(std::move(items)), settings_(std::move(settings)) {}

ScriptConsole::~ScriptConsole() { close(); }

bool ScriptConsole::open(std::string& error) {
    if (settings_.screen_file.empty()) return true;
    screen_ = std::fopen(settings_.screen_file.c_str(), "ab");
    if (screen_ == nullptr) {
        error = "cannot open the snapshot file '" + settings_.screen_file + "'";
        return false;
    }
    return true;
}

pc::KeyEvent ScriptConsole::wait_key() {
    while (next_ < items_.size()) {
        const ScriptItem& item = items_[next_++];
        if (!item.snapshot) return item.key;
        snapshot();
    }
    snapshot();
    close();
    pc::printer_flush();
    std::fflush(stdout);
    std::exit(3);
}

bool ScriptConsole::poll_key(pc::KeyEvent&) { return false; }

void ScriptConsole::write_stdout(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void ScriptConsole::finish(int) {
    snapshot();
    close();
}

void ScriptConsole::snapshot() {
    ++snapshots_;
    if (screen_ != nullptr) {
        std::string text = pc::format_snapshot(snapshots_, bells_, settings_.with_attributes);
        if (std::fwrite(text.data(), 1, text.size(), screen_) != text.size() ||
            std::fflush(screen_) != 0)
            std::fprintf(stderr, "vardek: cannot write the snapshot file '%s'\n",
                         settings_.screen_file.c_str());
    }
    bells_ = 0;
    if (!settings_.png_directory.empty()) {
        std::string path =
            settings_.png_directory + "/snapshot-" + std::to_string(snapshots_) + ".png";
        std::string error;
        if (!write_png(path, pc::render_picture(), error))
            std::fprintf(stderr, "vardek: %s\n", error.c_str());
    }
}

void ScriptConsole::close() {
    if (screen_ != nullptr) std::fclose(screen_);
    screen_ = nullptr;
}

}  // namespace console
