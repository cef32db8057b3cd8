// The PNG writer: the file decodes, with the picture's size and each pixel's palette colour.

#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <vector>

#include "console/png_writer.h"

namespace {

TEST(PngWriter, WritesADecodablePictureOfTheRightSize) {
    pc::Picture picture;
    picture.width = 37;  // not a multiple of 8 or 4: rows must not be padded
    picture.height = 5;
    picture.pixels.resize(37 * 5);
    // 37 leaves 5 over when divided by 16, so each row starts five colours further on than the one
    // above. A shifted or padded row would therefore not match.
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = static_cast<uint8_t>(i % 16);
    // Entry 0 is 0x010203, entry 1 is 0x112233 and entry 15 is 0xF2E4D3. All fit in 24 bits, and
    // red, green and blue differ, so exchanged channels would be noticed.
    for (int i = 0; i < 16; ++i)
        picture.palette[i] = 0x102030u * static_cast<uint32_t>(i) + 0x010203u;

    std::string path = testing::TempDir() + "/png_writer_test.png";
    std::string error;
    ASSERT_TRUE(console::write_png(path, picture, error)) << error;

    png_image image{};
    // libpng's simplified reader refuses an image whose version is not set.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << image.message;
    EXPECT_EQ(image.width, 37u);
    EXPECT_EQ(image.height, 5u);
    // The format has to be chosen between the two read calls: it fixes the buffer size, here 37 *
    // 5 * 3 = 555 bytes, and the conversion done by the second call. A row stride of 0 there means
    // rows without padding.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << image.message;
    std::remove(path.c_str());

    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        uint32_t expected = picture.palette[picture.pixels[i]];
        uint32_t got = (uint32_t{rgb[3 * i]} << 16) | (uint32_t{rgb[3 * i + 1]} << 8) | rgb[3 * i + 2];
        ASSERT_EQ(got, expected) << "pixel " << i;
    }
}

TEST(PngWriter, ReportsAFileItCannotWrite) {
    pc::Picture picture;
    picture.width = picture.height = 1;
    picture.pixels.assign(1, 0);
    std::string error;
    // The picture itself is valid, so the failure comes from the missing directory.
    EXPECT_FALSE(console::write_png("/nonexistent-directory/x.png", picture, error));
    EXPECT_NE(error.find("/nonexistent-directory/x.png"), std::string::npos) << error;
}

}  // namespace
