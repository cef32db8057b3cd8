// The snapshot writer: text snapshots through pc::format_snapshot, pictures through the PNG
// writer of the png plugin, both numbered from 1 for the run.

#include "console/snapshot_writer.h"

#include "console/png_writer.h"
#include "pc/plugins.h"
#include "pc/video.h"

namespace console {

// Numbers each snapshot, appends its text to an open file and passes its picture to the PNG
// plugin. open() comes before the first take(), or no text is written. Failures while taking a
// snapshot are reported but don't stop the run.
bool write_png_through_plugin(const std::string& path, const Frame& frame, std::string& error) {
    auto write = reinterpret_cast<PngFrameWriter>(pc::plugin_symbol(pc::Plugin::png, PNG_WRITER_ENTRY, error));
    if (write == nullptr) {
        // The right side is built first, so the plugin's own reason is kept at the end of the
        // message.
        error = "cannot write '" + path + "': " + error;
        return false;
    }
    return write(&path, &frame, &error);
}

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
    // Counted even when nothing is written, so text and picture share one number.
    ++snapshots_;
    if (screen_ != nullptr) {
        std::string text = pc::format_snapshot(snapshots_, bells_, settings_.with_attributes);
        if (std::fwrite(text.data(), 1, text.size(), screen_) != text.size() ||
            std::fflush(screen_) != 0)
            std::fprintf(stderr, "vardek: cannot write the snapshot file '%s'\n",
                         settings_.screen_file.c_str());
    }
    // Reset with or without a file, so bells never carry over into the next snapshot.
    bells_ = 0;
    if (!settings_.png_directory.empty()) {
        std::string path =
            settings_.png_directory + "/snapshot-" + std::to_string(snapshots_) + ".png";
        std::string error;
        if (!write_png_through_plugin(path, picture(), error)) std::fprintf(stderr, "vardek: %s\n", error.c_str());
    }
}

void SnapshotWriter::close() {
    if (screen_ != nullptr) std::fclose(screen_);
    // Clearing the pointer lets the destructor call close() again after an explicit one.
    screen_ = nullptr;
}

}  // namespace console
