#include "notch/OrbelBrandMark.h"

#include <algorithm>
#include <cmath>

namespace orbel {

namespace {

// The glyph's corners: a rising stroke, a short fall and a last rise, like a "Z" tipped onto its side.
constexpr Point kCorners[] = {{54, 202}, {104, 78}, {152, 178}, {202, 54}};
// How far before and after each inner corner its bend begins, in design units.
constexpr double kBend = 26;

Point towards(Point from, Point to, double length) {
    const double d = distance(from, to);
    return {from.x + (to.x - from.x) * length / d, from.y + (to.y - from.y) * length / d};
}

std::vector<PathSegment> makeSegments() {
    std::vector<PathSegment> segments;
    constexpr std::size_t count = std::size(kCorners);
    for (std::size_t i = 1; i + 1 < count; ++i) {
        const Point corner = kCorners[i];
        const Point before = towards(corner, kCorners[i - 1], kBend);
        const Point after = towards(corner, kCorners[i + 1], kBend);
        segments.push_back({PathSegment::Kind::lineTo, {}, {}, before});
        // A cubic with both controls two thirds of the way to the corner follows the quadratic bend through it.
        const Point c1{before.x + (corner.x - before.x) * 2 / 3, before.y + (corner.y - before.y) * 2 / 3};
        const Point c2{after.x + (corner.x - after.x) * 2 / 3, after.y + (corner.y - after.y) * 2 / 3};
        segments.push_back({PathSegment::Kind::curveTo, c1, c2, after});
    }
    segments.push_back({PathSegment::Kind::lineTo, {}, {}, kCorners[count - 1]});
    return segments;
}

Point placed(Point p, double scale, double dx, double dy) { return {dx + p.x * scale, dy + p.y * scale}; }

}  // namespace

Point BrandGlyph::start() { return kCorners[0]; }

Point BrandGlyph::end() { return kCorners[std::size(kCorners) - 1]; }

const std::vector<PathSegment>& BrandGlyph::segments() {
    static const std::vector<PathSegment> segments = makeSegments();
    return segments;
}

OrbelBrandMark::Drawing OrbelBrandMark::drawing(double width, double height) const {
    const double s = std::min(width, height) / BrandGlyph::kDesignSize;
    const double dx = (width - BrandGlyph::kDesignSize * s) / 2;
    const double dy = (height - BrandGlyph::kDesignSize * s) / 2;
    // Small marks get a heavier stroke and larger dots, so that they still read.
    const bool small = size <= 18;

    Drawing d;
    d.start = placed(BrandGlyph::start(), s, dx, dy);
    for (const PathSegment& segment : BrandGlyph::segments()) {
        d.segments.push_back({segment.kind, placed(segment.control1, s, dx, dy), placed(segment.control2, s, dx, dy),
                              placed(segment.to, s, dx, dy)});
    }
    d.strokeColor = inverse ? ivory : deepInk;
    d.lineWidth = (small ? 23 : 20.5) * s;
    d.dotColor = gold;
    d.dotRadius = (small ? 15 : 13.5) * s;
    d.dotCentres[0] = d.start;
    d.dotCentres[1] = placed(BrandGlyph::end(), s, dx, dy);
    return d;
}

}  // namespace orbel
