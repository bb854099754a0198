/*
 * Pins the outline point by point for a rectangle that limits neither radius, then checks the
 * limits one by one on rectangles that do.
 */
#include "notch/DynamicNotchShape.h"

#include <gtest/gtest.h>

namespace orbel {
namespace {

using K = NotchPathElement::Kind;

TEST(DynamicNotchShape, TheOutlineHangsFromAFullWidthTopEdgeWithEarsAndRoundedCorners) {
    const Rect r{0, 0, 254, 32};  // the collapsed island: 226 wide plus two ears of 14
    const auto path = DynamicNotchShape{14, 15}.path(r);
    // Ears of 14 put the sides at 14 and 240; corners of 15 start at 32 − 15 = 17 and end at 225
    // and 29.
    const std::vector<NotchPathElement> expected = {
        {K::moveTo, {0, 0}, {}},
        {K::lineTo, {254, 0}, {}},
        {K::quadCurveTo, {240, 14}, {240, 0}},
        {K::lineTo, {240, 17}, {}},
        {K::quadCurveTo, {225, 32}, {240, 32}},
        {K::lineTo, {29, 32}, {}},
        {K::quadCurveTo, {14, 17}, {14, 32}},
        {K::lineTo, {14, 14}, {}},
        {K::quadCurveTo, {0, 0}, {14, 0}},
        {K::close, {}, {}},
    };
    EXPECT_EQ(path, expected);
}

TEST(DynamicNotchShape, SmallRectanglesLimitBothRadii) {
    struct Case {
        Rect rect;
        double ear, corner;
    };
    // Each case makes a different limit the smallest. In 60 × 300 the ear is 0.12 × 60 = 7.2,
    // which leaves (60 − 14.4) / 2 = 22.8 for the corner.
    const std::vector<Case> cases = {
        {{0, 0, 100, 200}, 12, 26},  // ear: 0.12 × width
        {{0, 0, 600, 20}, 9, 11},    // ear: 0.45 × height; corner: height − ear
        {{0, 0, 60, 300}, 7.2, 22.8},  // corner: (width − 2 ear) / 2
    };
    for (const Case& c : cases) {
        const DynamicNotchShape shape{14, 26};
        EXPECT_DOUBLE_EQ(shape.earRadius(c.rect), c.ear) << c.rect.width << "×" << c.rect.height;
        EXPECT_DOUBLE_EQ(shape.cornerRadius(c.rect), c.corner) << c.rect.width << "×" << c.rect.height;
    }
}

}  // namespace
}  // namespace orbel
