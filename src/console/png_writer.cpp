// PNG output through libpng's simplified API (no setjmp error handling to mix with C++).

#include "console/png_writer.h"

#include <png.h>

#include <cassert>
#include <cstdint>
#include <vector>

namespace console {

// Unpacks a frame's pixels into a byte buffer and has libpng write it in one call. The picture
// overload converts to a frame first, and the C entry passes its pointers straight on, so both
// share the same checks and error text.
bool write_png(const std::string& path, const Frame& frame, std::string& error) {
    assert(frame.width > 0 && frame.height > 0);
    assert(frame.pixels.size() ==
           static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height));

    std::vector<uint8_t> rgb(frame.pixels.size() * 3);
    for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
        uint32_t colour = frame.pixels[i];
        // 0x00AA5500 becomes the bytes AA, 55, 00; the top eight bits are dropped.
        rgb[3 * i] = static_cast<uint8_t>(colour >> 16);
        rgb[3 * i + 1] = static_cast<uint8_t>(colour >> 8);
        rgb[3 * i + 2] = static_cast<uint8_t>(colour);
    }

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(frame.width);
    image.height = static_cast<png_uint_32>(frame.height);
    image.format = PNG_FORMAT_RGB;
    // A row stride of 0 tells libpng that rows are packed without padding, as the buffer above is.
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr)) {
        error = "cannot write '" + path + "': " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

bool write_png(const std::string& path, const pc::Picture& picture, std::string& error) {
    return write_png(path, to_frame(picture), error);
}

// C linkage keeps the symbol unmangled, so it can be looked up by name.
extern "C" bool vardek_write_png(const std::string* path, const Frame* frame, std::string* error) {
    return write_png(*path, *frame, *error);
}

}  // namespace console
