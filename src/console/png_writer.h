// Writes the displayed picture (pc::render_picture) as a PNG file, for the snapshots of the
// script console.
#pragma once

#include <string>

#include "pc/video.h"

namespace console {

// An 8-bit RGB PNG of `picture`, each pixel its palette colour. False with `error` set when the
// file cannot be written.
bool write_png(const std::string& path, const pc::Picture& picture, std::string& error);

}  // namespace console
