/*
 * Checks the tray glyph's scale, offsets, line width and dots for several image sizes, then its
 * segments against the brand glyph they are taken from.
 */
#include "app/StatusGlyph.h"

#include "notch/OrbelBrandMark.h"

#include <gtest/gtest.h>

namespace orbel {
namespace {

TEST(StatusGlyph, ScalesTheGlyphIntoItsOwnDesignSpaceCentredAndNudgedLeft) {
    struct Case {
        double width, height, scale, lineWidth;
    };
    const Case cases[] = {
        {18, 18, 18.0 / 236, 22 * 18.0 / 236},
        {36, 24, 24.0 / 236, 22 * 24.0 / 236},  // the shorter side sets the scale
        {12, 12, 12.0 / 236, 1.65},             // a tiny image keeps a visible line
        {236, 236, 1, 22},
    };
    for (const Case& c : cases) {
        const GlyphDrawing d = StatusGlyph::drawing(c.width, c.height);
        // The expected offsets are worked out from literal numbers, not from the StatusGlyph
        // constants, so changing a constant fails the test.
        const double s = c.scale;
        const double dx = (c.width - 239 * s) / 2 - 4 * s;
        const double dy = (c.height - 256 * s) / 2;
        EXPECT_DOUBLE_EQ(d.start.x, dx + BrandGlyph::start().x * s) << c.width << "×" << c.height;
        EXPECT_DOUBLE_EQ(d.start.y, dy + BrandGlyph::start().y * s) << c.width << "×" << c.height;
        EXPECT_DOUBLE_EQ(d.lineWidth, c.lineWidth) << c.width << "×" << c.height;
        EXPECT_DOUBLE_EQ(d.dotRadius, 14.5 * s) << c.width << "×" << c.height;
        ASSERT_EQ(d.dotCentres.size(), 2u);
        // Exact equality holds because the first dot is a copy of the start point.
        EXPECT_EQ(d.dotCentres[0], d.start);
        EXPECT_DOUBLE_EQ(d.dotCentres[1].x, dx + BrandGlyph::end().x * s);
        EXPECT_DOUBLE_EQ(d.dotCentres[1].y, dy + BrandGlyph::end().y * s);
    }
}

TEST(StatusGlyph, StrokesTheBrandGlyphsSegmentsAndEndsWhereTheGlyphEnds) {
    const GlyphDrawing d = StatusGlyph::drawing(18, 18);
    const auto& brand = BrandGlyph::segments();
    // Equal counts are required before the loop indexes both lists.
    ASSERT_EQ(d.segments.size(), brand.size());
    for (std::size_t i = 0; i < brand.size(); ++i) {
        EXPECT_EQ(d.segments[i].curve, brand[i].kind == PathSegment::Kind::curveTo) << i;
    }
    // The last segment's end and the second dot go through the same mapping, so they match exactly
    // only if the brand path really ends at BrandGlyph::end().
    EXPECT_EQ(d.segments.back().to, d.dotCentres[1]);
}

}  // namespace
}  // namespace orbel
