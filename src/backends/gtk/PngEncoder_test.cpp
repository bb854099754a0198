/*
 * Checks the PNG encoder by decoding what it writes and comparing the pixels with the picture that
 * went in. Two generators build premultiplied pictures, and two readers take the output: libpng
 * directly for the large ones, giving straight RGBA that is premultiplied again before comparing,
 * and the Cairo decoder for the small ones, whose pixels compare directly. Other checks read the
 * colour type straight from the header, or compare encodings byte for byte, as equal pixels would
 * not show a compressor setting that varies between calls.
 */
#include "backends/gtk/PngEncoder.h"

#include "backends/gtk/CairoImaging.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <vector>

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

// The byte at offset 25: 8 of signature, 8 of chunk length and type, then 4 of width, 4 of height
// and 1 of bit depth. It is 2 for RGB and 6 for RGBA. The caller must pass a finished encoding, as
// the length is not checked here.
int colourType(const std::string& png) { return static_cast<unsigned char>(png[8 + 8 + 9]); }

// A screen-like picture: smooth gradients with grain, so that stripes compress like real ones. Translucent ones run
// through every alpha, 0 and 255 included.
Bitmap grainyPicture(int width, int height, bool translucent) {
    Bitmap image(width, height);
    std::uint32_t seed = 7;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The fixed seed and the wrap of unsigned 32-bit arithmetic give the same picture on
            // every run; the top three bits serve as grain from 0 to 7.
            seed = seed * 1664525 + 1013904223;
            const std::uint32_t grain = seed >> 29;
            const std::uint32_t a = translucent ? (x * 5 + y * 3) & 0xFF : 0xFF;
            const std::uint32_t r = (x / 3 + grain) & 0xFF, g = (y / 2 + grain) & 0xFF, b = (x + y) / 4 & 0xFF;
            auto premultiplied = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            image.at(x, y) = a << 24 | premultiplied(r) << 16 | premultiplied(g) << 8 | premultiplied(b);
        }
    }
    return image;
}

// Straight 8-bit RGBA rows as libpng reads the file, checksums verified; empty if it refuses it.
std::vector<std::uint8_t> decodeWithLibpng(const std::string& png, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return {};
    // Set after the header is read, which fills in the file's own format. Asking for RGBA makes
    // libpng add an alpha of 255 to RGB files, so both colour types compare the same way; the
    // buffer size below depends on it.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    width = int(image.width);
    height = int(image.height);
    return pixels;
}

// Premultiplying the straight colour that was written, rounding to nearest, gives back exactly the pixel encoded.
std::uint32_t premultipliedPixel(const std::uint8_t* rgba) {
    const std::uint32_t a = rgba[3];
    // Integer rounding of c * a / 255. For 0x80402010 the red 64 at alpha 128 is written as (64 *
    // 255 + 64) / 128 = 128, and comes back as (2 * 128 * 128 + 255) / 510 = 64.
    auto premultiplied = [a](std::uint32_t c) { return (2 * c * a + 255) / 510; };
    return a << 24 | premultiplied(rgba[0]) << 16 | premultiplied(rgba[1]) << 8 | premultiplied(rgba[2]);
}

struct LargePicture {
    const char* name;
    int width;
    int height;  // 997 and 1009 are primes: no stripe count divides them
    bool translucent;
    bool striped;  // whether the rows can be shared among threads at all
};

TEST(PngEncoder, LargePicturesEncodedInStripesOnManyThreadsDecodePixelExactWithLibpng) {
    const LargePicture cases[] = {
        {"opaque", 1021, 997, false, true},
        {"translucent", 1300, 1009, true, true},
        {"one row", 200000, 1, false, false},
    };
    for (const LargePicture& c : cases) {
        SCOPED_TRACE(c.name);
        const Bitmap image = grainyPicture(c.width, c.height, c.translucent);
        const auto striped = encodePng(image, 7);
        const auto single = encodePng(image, 1);
        ASSERT_TRUE(striped && single);
        EXPECT_EQ(colourType(*striped), c.translucent ? 6 : 2);
        // A single row cannot be split, since the stripe count is capped by the height, so both
        // calls give the same bytes there.
        EXPECT_EQ(*striped != *single, c.striped) << "the stripes change the stream, never the pixels";

        for (const std::string* png : {&*striped, &*single}) {
            int width = 0, height = 0;
            const std::vector<std::uint8_t> rgba = decodeWithLibpng(*png, width, height);
            ASSERT_FALSE(rgba.empty());
            ASSERT_EQ(width, c.width);
            ASSERT_EQ(height, c.height);
            std::size_t mismatches = 0;
            for (std::size_t i = 0; i < image.pixels.size(); ++i) {
                mismatches += premultipliedPixel(&rgba[4 * i]) != image.pixels[i];
            }
            EXPECT_EQ(mismatches, 0u);
        }
    }
}

TEST(PngEncoder, OneTranslucentPixelInTheLastStripeMakesTheWholePictureRgba) {
    Bitmap image = grainyPicture(1021, 997, false);
    // The bottom right pixel, so the RGB attempt fails only in the last stripe, and every stripe
    // has to be filtered again with alpha.
    image.at(1020, 996) = 0x80402010;
    const auto png = encodePng(image);
    ASSERT_TRUE(png);
    EXPECT_EQ(colourType(*png), 6);
    int width = 0, height = 0;
    const std::vector<std::uint8_t> rgba = decodeWithLibpng(*png, width, height);
    // Stops here if libpng refused the file, because the loop indexes the decoded pixels.
    ASSERT_EQ(rgba.size(), image.pixels.size() * 4);
    std::size_t mismatches = 0;
    for (std::size_t i = 0; i < image.pixels.size(); ++i) mismatches += premultipliedPixel(&rgba[4 * i]) != image.pixels[i];
    EXPECT_EQ(mismatches, 0u);
}

// Leaves the given 16-bit word all over the stack below the caller, where the encoder's own frames will lie: a
// compressor setting that nobody set then takes that value.
[[gnu::noinline]] void litterTheStack(std::uint16_t word) {
    // Volatile, or the compiler could drop writes that nothing reads.
    volatile std::uint16_t litter[128 * 1024];
    for (std::size_t i = 0; i < sizeof litter / sizeof litter[0]; ++i) litter[i] = word;
}

TEST(PngEncoder, ThePictureAloneDecidesTheBytes) {
    const Bitmap image = grainyPicture(400, 300, false);
    std::vector<std::string> encodings;
    for (const std::uint16_t word : {0, 9, 12, 0xFFFF}) {
        litterTheStack(word);
        const auto png = encodePng(image, 1);  // on this thread, over the litter
        ASSERT_TRUE(png);
        encodings.push_back(*png);
    }
    for (const std::string& png : encodings) {
        // A plain truth check, so a failure prints the two sizes and not the binary contents.
        EXPECT_TRUE(png == encodings.front()) << png.size() << " bytes, not " << encodings.front().size();
    }
}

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
        // The file holds straight colour, here 128, 64 and 32, so premultiplying again may round
        // by one.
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
