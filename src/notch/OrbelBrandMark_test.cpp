/*
 * Checks the numbers that drawing() returns rather than rendered pixels. One test pins how stroke,
 * dots and colour follow size and inverse; the other pins the placement of the glyph in an area
 * that is not square.
 */
#include "notch/OrbelBrandMark.h"

#include <gtest/gtest.h>

namespace orbel {
namespace {

TEST(OrbelBrandMark, StrokeAndDotsFollowTheMarkSize) {
    struct Case {
        double size;
        bool inverse;
        double lineWidth;
        double dotRadius;
        Color stroke;
    };
    // Sizes 18 and 19 sit on either side of a change in proportions: 23 and 15 design units at 18,
    // 20.5 and 13.5 at 19 and 38.
    const Case cases[] = {
        {18, true, 23 * 18 / 256.0, 15 * 18 / 256.0, OrbelBrandMark::kIvory},
        {19, false, 20.5 * 19 / 256.0, 13.5 * 19 / 256.0, OrbelBrandMark::kDeepInk},
        {38, true, 20.5 * 38 / 256.0, 13.5 * 38 / 256.0, OrbelBrandMark::kIvory},
    };
    for (const Case& c : cases) {
        const auto d = OrbelBrandMark{.size = c.size, .inverse = c.inverse}.drawing(c.size, c.size);
        EXPECT_DOUBLE_EQ(d.lineWidth, c.lineWidth) << c.size;
        EXPECT_DOUBLE_EQ(d.dotRadius, c.dotRadius) << c.size;
        EXPECT_EQ(d.strokeColor, c.stroke) << c.size;
        EXPECT_EQ(d.dotColor, OrbelBrandMark::kGold);
    }
}

TEST(OrbelBrandMark, TheGlyphIsScaledUniformlyAndCentredWithDotsOnItsEnds) {
    // A wide area: the glyph takes the height and is centred across.
    const auto d = OrbelBrandMark{.size = 40}.drawing(80, 40);
    // One design unit is 0.15625 points, so the glyph spans 40 of the 80 points and leaves 20 on
    // each side.
    const double s = 40 / 256.0;
    EXPECT_DOUBLE_EQ(d.start.x, 20 + BrandGlyph::start().x * s);
    EXPECT_DOUBLE_EQ(d.start.y, BrandGlyph::start().y * s);
    EXPECT_EQ(d.dotCentres[0], d.start);
    EXPECT_EQ(d.dotCentres[1], d.segments.back().to);
    // From the lower left to the upper right, in y-down space.
    EXPECT_LT(d.dotCentres[0].x, d.dotCentres[1].x);
    EXPECT_GT(d.dotCentres[0].y, d.dotCentres[1].y);
}

}  // namespace
}  // namespace orbel
