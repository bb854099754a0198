#include "backends/gtk/CairoImaging.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace orbel {
namespace {

// Fine grain, so that any pixel sampled from a different place would differ.
Bitmap grainyOpaquePicture(int width, int height) {
    Bitmap image(width, height);
    std::uint32_t seed = 11;
    for (std::uint32_t& pixel : image.pixels) pixel = 0xFF000000u | ((seed = seed * 1664525 + 1013904223) >> 8);
    return image;
}

// The picture drawn scaled in one piece, as cairo draws it.
Bitmap scaledWhole(Bitmap source, int width, int height) {
    Bitmap result(width, height);
    auto surface = [](Bitmap& image) {
        return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image.pixels.data()),
                                                   CAIRO_FORMAT_ARGB32, image.width, image.height, image.width * 4);
    };
    cairo_surface_t* from = surface(source);
    cairo_surface_t* to = surface(result);
    cairo_t* cr = cairo_create(to);
    cairo_scale(cr, double(width) / source.width, double(height) / source.height);
    cairo_set_source_surface(cr, from, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(to);
    cairo_surface_destroy(from);
    return result;
}

// The largest difference of one channel between two pictures of one size.
int largestDifference(const Bitmap& a, const Bitmap& b) {
    int largest = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        for (int shift = 0; shift < 32; shift += 8) {
            largest = std::max(largest, std::abs(int(a.pixels[i] >> shift & 0xFF) - int(b.pixels[i] >> shift & 0xFF)));
        }
    }
    return largest;
}

// A capture is scaled in bands on several threads; every band must be the whole picture's, seams included. Cairo
// steps its filter's phase from the top of what it draws, so a band's rows may round a level or two apart; a band
// drawn from the wrong rows would differ by far more on this grain.
TEST(CairoImaging, ScalingInBandsGivesThePixelsOfScalingInOnePiece) {
    struct Case {
        int fromWidth, fromHeight, toWidth, toHeight;
    };
    for (const Case c : {Case{1040, 720, 920, 637}, Case{2080, 1440, 920, 637}, Case{700, 500, 920, 657},
                         Case{300, 200, 150, 100}}) {
        SCOPED_TRACE(testing::Message() << c.fromWidth << "x" << c.fromHeight << " to " << c.toWidth << "x" << c.toHeight);
        const Bitmap source = grainyOpaquePicture(c.fromWidth, c.fromHeight);
        const Bitmap expected = scaledWhole(source, c.toWidth, c.toHeight);
        const auto scaled = CairoImaging().scaled(source, c.toWidth, c.toHeight);
        ASSERT_TRUE(scaled);
        EXPECT_LE(largestDifference(*scaled, expected), 2);
        // The screen's words carry an undefined top byte, which must not show.
        Bitmap screenWords = source;
        for (std::uint32_t& pixel : screenWords.pixels) pixel ^= 0x5A000000u;
        Bitmap opaque(c.toWidth, c.toHeight);
        ASSERT_TRUE(CairoImaging::scaleOpaque(screenWords.pixels.data(), c.fromWidth, c.fromHeight, opaque));
        EXPECT_LE(largestDifference(opaque, expected), 2);
        EXPECT_EQ(opaque.pixels, scaled->pixels);
    }
}

}  // namespace
}  // namespace orbel
