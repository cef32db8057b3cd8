// The sixel encoder through libsixel: palette-indexed pixels in, the escape sequence out. Built
// into the sixel plugin library, so that only a run that shows sixel pictures loads libsixel.

#include <sixel.h>

#include <cstdint>

#include "console/sixel.h"

namespace console {
namespace {

constexpr int PALETTE_SIZE = 16;

int append_output(char* data, int size, void* priv) {
    static_cast<std::string*>(priv)->append(data, static_cast<std::size_t>(size));
    return size;
}

}  // namespace

std::string encode_sixel(const pc::Picture& picture) {
    std::string out;
    sixel_output_t* output = nullptr;
    sixel_dither_t* dither = nullptr;
    if (SIXEL_FAILED(sixel_output_new(&output, append_output, &out, nullptr))) return {};
    if (SIXEL_FAILED(sixel_dither_new(&dither, PALETTE_SIZE, nullptr))) {
        sixel_output_unref(output);
        return {};
    }
    unsigned char palette[PALETTE_SIZE * 3];
    for (int i = 0; i < PALETTE_SIZE; ++i) {
        const uint32_t rgb = picture.palette[static_cast<std::size_t>(i)];
        palette[3 * i] = static_cast<unsigned char>(rgb >> 16);
        palette[3 * i + 1] = static_cast<unsigned char>(rgb >> 8);
        palette[3 * i + 2] = static_cast<unsigned char>(rgb);
    }
    sixel_output_set_encode_policy(output, SIXEL_ENCODEPOLICY_SIZE);
    sixel_dither_set_palette(dither, palette);
    sixel_dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
    // libsixel reads the pixels only; its interface is not const.
    auto* pixels = const_cast<unsigned char*>(picture.pixels.data());
    const bool ok = !SIXEL_FAILED(sixel_encode(pixels, picture.width, picture.height, 8, dither, output));
    sixel_dither_unref(dither);
    sixel_output_unref(output);
    return ok ? out : std::string();
}

extern "C" bool vardek_sixel_encode(const pc::Picture* picture, std::string* image) {
    *image = encode_sixel(*picture);
    return !image->empty();
}

}  // namespace console
