/*
 * Checks paintTransformed by its pixels, without any GTK widget. Each test paints one grey label
 * through the fixture and then samples alpha to find where the scaled edges fall, or blue to see
 * how bright the label became. The expected edges follow from the 100 × 40 label, the scale and
 * the anchor.
 */
#include "backends/gtk/notch/NotchLabelTransforms.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>

namespace orbel {
namespace {

// A 100 × 40 label filled with opaque grey 0.5, painted under a transform onto a clear surface.
class TransformedLabel : public ::testing::Test {
protected:
    void paint(NotchLabelTransform transform, NotchScaleAnchor anchor = NotchScaleAnchor::centre) {
        cairo_t* cr = cairo_create(surface_);
        notch_transforms::paintTransformed(cr, 100, 40, transform, anchor, [](cairo_t* label) {
            cairo_set_source_rgb(label, 0.5, 0.5, 0.5);
            cairo_rectangle(label, 0, 0, 100, 40);
            cairo_fill(label);
        });
        cairo_destroy(cr);
        // Cairo may hold back drawing, so the surface is flushed before the pixels are read
        // directly.
        cairo_surface_flush(surface_);
    }
    // Premultiplied ARGB.
    std::uint32_t pixel(int x, int y) const {
        // The stride is in bytes and can exceed the width times four, so the row is found in bytes
        // before the cast.
        const unsigned char* row =
            cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
        return reinterpret_cast<const std::uint32_t*>(row)[x];
    }
    int alpha(int x, int y) const { return int(pixel(x, y) >> 24); }
    int blue(int x, int y) const { return int(pixel(x, y) & 0xff); }

    ~TransformedLabel() override { cairo_surface_destroy(surface_); }
    // GoogleTest builds a new fixture for each test, so each one starts on a clear surface.
    cairo_surface_t* surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100, 40);
};

TEST_F(TransformedLabel, AtRestItIsPaintedAsItIs) {
    paint({});
    EXPECT_EQ(alpha(0, 0), 255);
    EXPECT_EQ(alpha(99, 39), 255);
    // 0.5 of 255 is 127.5, which is stored as 128.
    EXPECT_EQ(blue(50, 20), 128);
}

TEST_F(TransformedLabel, APressedLabelShrinksAboutItsCentreAndBrightens) {
    paint({0.9, 0.05});
    // 90 × 36, centred: 5 points clear on the left and right, 2 above and below.
    EXPECT_EQ(alpha(4, 20), 0);
    EXPECT_EQ(alpha(5, 20), 255);
    EXPECT_EQ(alpha(94, 20), 255);
    EXPECT_EQ(alpha(95, 20), 0);
    EXPECT_EQ(alpha(50, 1), 0);
    EXPECT_EQ(alpha(50, 2), 255);
    EXPECT_EQ(alpha(50, 38), 0);
    EXPECT_NEAR(blue(50, 20), 128 + 13, 1) << "0.05 of white added";
}

TEST_F(TransformedLabel, AnchoredAtTheTopItHangsFromItsTopEdge) {
    paint({0.9, 0}, NotchScaleAnchor::top);
    EXPECT_EQ(alpha(50, 0), 255);
    EXPECT_EQ(alpha(50, 35), 255);
    EXPECT_EQ(alpha(50, 36), 0);
    // The top anchor changes only the vertical fixed point; across, the label still shrinks about
    // its centre and leaves 5 points clear.
    EXPECT_EQ(alpha(4, 10), 0);
    EXPECT_EQ(alpha(5, 10), 255);
}

}  // namespace
}  // namespace orbel
