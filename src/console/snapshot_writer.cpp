// The snapshot writer: text snapshots through pc::format_snapshot, pictures through the PNG
// writer, both numbered from 1 for the run.

#include "console/snapshot_writer.h"

#include "console/png_writer.h"
#include "pc/video.h"

namespace console {

// Each take advances one counter that numbers both the text record and the PNG, then writes
// whichever outputs are configured. Text needs a successful open first: while screen_ is null it
// is skipped, but snapshots still count. A failed write is reported and the run goes on.
bool SnapshotWriter::open(std::string& error) {
    if (settings_.screen_file.empty()) return true;
    screen_ = std::fopen(settings_.screen_file.c_str(), "ab");
    if (screen_ == nullptr) {
        error = "cannot open the snapshot file '" + settings_.screen_file + "'";
        return false;
    }
    return true;
}

void SnapshotWriter::take(const std::function<Frame()>& picture) {
    ++snapshots_;
    if (screen_ != nullptr) {
        std::string text = pc::format_snapshot(snapshots_, bells_, settings_.with_attributes);
        if (std::fwrite(text.data(), 1, text.size(), screen_) != text.size() ||
            std::fflush(screen_) != 0)
            std::fprintf(stderr, "vardek: cannot write the snapshot file '%s'\n",
                         settings_.screen_file.c_str());
    }
    // Cleared even when no text was written, so bells never carry over into a later snapshot.
    bells_ = 0;
    if (!settings_.png_directory.empty()) {
        std::string path =
            settings_.png_directory + "/snapshot-" + std::to_string(snapshots_) + ".png";
        std::string error;
        if (!write_png(path, picture(), error)) std::fprintf(stderr, "vardek: %s\n", error.c_str());
    }
}

void SnapshotWriter::close() {
    if (screen_ != nullptr) std::fclose(screen_);
    // Lets close run again, as the destructor does after an explicit close, without closing the
    // file twice.
    screen_ = nullptr;
}

}  // namespace console
