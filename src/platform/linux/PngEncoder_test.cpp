/*
 * Checks the encoder by round trip: a synthetic picture is encoded, the colour type is read from
 * the PNG's own bytes, and CairoImaging decodes the result for comparison with the source pixels.
 * An opaque picture must come back identical; in a translucent one the half-transparent pixel may
 * be slightly off.
 */
#include "platform/linux/PngEncoder.h"

#include "platform/linux/CairoImaging.h"

#include <gtest/gtest.h>

namespace orbel {
namespace {

Bitmap gradient(int width, int height, std::uint32_t alpha) {
    Bitmap image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t r = (x * 7 + y) & 0xFF, g = (y * 3) & 0xFF, b = (x ^ y) & 0xFF;
            // Premultiplied: no component above the alpha.
            image.at(x, y) = alpha << 24 | (r * alpha / 255) << 16 | (g * alpha / 255) << 8 | (b * alpha / 255);
        }
    }
    return image;
}

// Byte 25: 8 of signature, 8 of chunk length and name, then 9 into IHDR, past width, height and
// bit depth. 2 stands for RGB, 6 for RGBA.
int colourType(const std::string& png) { return static_cast<unsigned char>(png[8 + 8 + 9]); }

TEST(PngEncoder, AnOpaquePictureRoundTripsExactlyAsRgb) {
    const Bitmap image = gradient(301, 97, 0xFF);
    const auto png = encodePng(image);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->substr(0, 8), std::string("\x89PNG\r\n\x1A\n", 8));
    EXPECT_EQ(colourType(*png), 2);
    const auto decoded = CairoImaging().decodePng(*png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 301);
    EXPECT_EQ(decoded->height, 97);
    EXPECT_EQ(decoded->pixels, image.pixels);
}

TEST(PngEncoder, TranslucentPixelsKeepTheirAlpha) {
    Bitmap image = gradient(64, 40, 0xFF);
    image.at(3, 4) = 0x80402010;  // half transparent, premultiplied
    image.at(5, 6) = 0;           // fully transparent
    const auto png = encodePng(image);
    ASSERT_TRUE(png);
    EXPECT_EQ(colourType(*png), 6);
    const auto decoded = CairoImaging().decodePng(*png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->at(5, 6), 0u);
    EXPECT_EQ(decoded->at(3, 4) >> 24, 0x80u);
    for (int shift : {16, 8, 0}) {
        // Straight alpha rounds: 0x40 under alpha 0x80 is 64 * 255 / 128 = 127.5, so multiplying
        // back can miss by one.
        EXPECT_NEAR(int(decoded->at(3, 4) >> shift & 0xFF), int(image.at(3, 4) >> shift & 0xFF), 1);
    }
    EXPECT_EQ(decoded->at(10, 10), image.at(10, 10));
}

TEST(PngEncoder, AnEmptyPictureHasNoPng) {
    EXPECT_FALSE(encodePng(Bitmap{}));
    EXPECT_FALSE(CairoImaging().decodePng("not a png"));
}

}  // namespace
}  // namespace orbel
