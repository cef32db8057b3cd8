// The script console: plays a key script into the program and appends screen snapshots to a
// file (and PNG pictures to a directory), for the scenario tests. It never touches a terminal.
#pragma once

#include <string>
#include <vector>

#include "console/key_script.h"
#include "console/snapshot_writer.h"
#include "pc/machine.h"

namespace console {

class ScriptConsole final : public pc::KeySource, public pc::Display {
public:
    ScriptConsole(std::vector<ScriptItem> items, ScriptSettings settings);

    // Opens the snapshot file for appending; false with `error` set when it cannot be.
    bool open(std::string& error) { return snapshots_.open(error); }

    // The next key of the script, taking the snapshots asked for on the way; when the script
    // has run out, appends a final snapshot and ends the process with status 3.
    pc::KeyEvent wait_key() override;
    // Script keys are typed ahead of time: none is ever "already waiting".
    bool poll_key(pc::KeyEvent& key) override;
    void show() override {}
    void bell() override { snapshots_.bell(); }
    void write_stdout(const std::string& text) override;
    void finish(int status) override;

private:
    void snapshot();

    std::vector<ScriptItem> items_;
    std::size_t next_ = 0;
    SnapshotWriter snapshots_;
};

}  // namespace console
