/*
 * Turns two wished-for radii into a closed outline that fits the rectangle. The ear is limited
 * first, and the bottom corner gets what the ear leaves.
 */
#include "notch/DynamicNotchShape.h"

#include <algorithm>

namespace orbel {

double DynamicNotchShape::earRadius(const Rect& rect) const {
    return std::min({topEarRadius, 0.12 * rect.width, 0.45 * rect.height});
}

double DynamicNotchShape::cornerRadius(const Rect& rect) const {
    // Uses the limited ear: in 600 × 20 the ear is 9, so a corner of 26 shrinks to 20 − 9 = 11.
    const double r = earRadius(rect);
    return std::min({bottomRadius, rect.height - r, (rect.width - 2 * r) / 2});
}

std::vector<NotchPathElement> DynamicNotchShape::path(const Rect& rect) const {
    using K = NotchPathElement::Kind;
    const double r = earRadius(rect);
    const double b = cornerRadius(rect);
    const double minX = rect.minX(), maxX = rect.maxX(), minY = rect.minY(), maxY = rect.maxY();
    // Runs along the top to the right, down, back along the bottom and up. The limits keep the
    // straight sides from running backwards.
    return {
        {K::moveTo, {minX, minY}, {}},
        {K::lineTo, {maxX, minY}, {}},
        {K::quadCurveTo, {maxX - r, minY + r}, {maxX - r, minY}},
        {K::lineTo, {maxX - r, maxY - b}, {}},
        {K::quadCurveTo, {maxX - r - b, maxY}, {maxX - r, maxY}},
        {K::lineTo, {minX + r + b, maxY}, {}},
        {K::quadCurveTo, {minX + r, maxY - b}, {minX + r, maxY}},
        {K::lineTo, {minX + r, minY + r}, {}},
        {K::quadCurveTo, {minX, minY}, {minX + r, minY}},
        {K::close, {}, {}},
    };
}

}  // namespace orbel
