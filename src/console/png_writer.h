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

// The entry of the png plugin library (which alone links libpng), and the frame written
// through it, the library opened on first use: false with `error` set when the library or the
// file cannot be had.
extern "C" bool vardek_write_png(const std::string* path, const Frame* frame, std::string* error);
using PngFrameWriter = bool (*)(const std::string* path, const Frame* frame, std::string* error);
constexpr const char* PNG_WRITER_ENTRY = "vardek_write_png";
bool write_png_through_plugin(const std::string& path, const Frame& frame, std::string& error);

}  // namespace console
