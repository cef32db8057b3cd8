// Writes the displayed picture (pc::render_picture) or a console's frame as a PNG file, for the
// snapshots of the script and window consoles.
#pragma once

#include <string>

#include "console/frame.h"
#include "pc/video.h"

namespace console {

// An 8-bit RGB PNG of `frame`. False with `error` set when the file cannot be written.
bool write_png(const std::string& path, const Frame& frame, std::string& error);
// The same for a picture, each pixel its palette colour.
bool write_png(const std::string& path, const pc::Picture& picture, std::string& error);

}  // namespace console
