// PNG output through libpng's simplified API (no setjmp error handling to mix with C++).

#include "console/png_writer.h"

#include <png.h>

#include <cassert>
#include <cstdint>
#include <vector>

namespace console {

bool write_png(const std::string& path, const pc::Picture& picture, std::string& error) {
    assert(picture.width > 0 && picture.height > 0);
    assert(picture.pixels.size() ==
           static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));

    std::vector<uint8_t> rgb(picture.pixels.size() * 3);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        uint32_t colour = picture.palette[picture.pixels[i] & 0x0F];
        rgb[3 * i] = static_cast<uint8_t>(colour >> 16);
        rgb[3 * i + 1] = static_cast<uint8_t>(colour >> 8);
        rgb[3 * i + 2] = static_cast<uint8_t>(colour);
    }

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr)) {
        error = "cannot write '" + path + "': " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

}  // namespace console
