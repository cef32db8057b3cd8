// Snapshots for key-script runs: the display's text in the snapshot format, appended to the
// snapshot file, and a picture of the same moment as snapshot-N.png. Shared by the script
// console and the window console, so that both number, count and write them alike.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "console/frame.h"

namespace console {

struct ScriptSettings {
    std::string screen_file;   // VARDEK_SCREEN; empty: snapshots are counted, not written
    bool with_attributes = false;  // VARDEK_SCREEN_ATTRS=1
    std::string png_directory; // VARDEK_SNAP_PNG; empty: no pictures
};

class SnapshotWriter {
public:
    explicit SnapshotWriter(ScriptSettings settings) : settings_(std::move(settings)) {}
    ~SnapshotWriter() { close(); }
    SnapshotWriter(const SnapshotWriter&) = delete;
    SnapshotWriter& operator=(const SnapshotWriter&) = delete;

    // Opens the snapshot file for appending; false with `error` set when it cannot be.
    bool open(std::string& error);
    void bell() { ++bells_; }
    // Appends the next snapshot with the bells rung since the last one; `picture` is asked for
    // the frame only when pictures are written. A failed write is reported on standard error.
    void take(const std::function<Frame()>& picture);
    void close();

private:
    ScriptSettings settings_;
    std::FILE* screen_ = nullptr;
    int snapshots_ = 0;
    int bells_ = 0;
};

}  // namespace console
