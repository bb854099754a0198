/*
 * Maps the brand glyph's path from its design space into an image of a given size.
 */
#include "app/StatusGlyph.h"

#include "notch/OrbelBrandMark.h"

#include <algorithm>

namespace orbel {

GlyphDrawing StatusGlyph::drawing(double width, double height) {
    const double s = std::min(width, height) / kScaleDivisor;
    const double dx = (width - kDesignWidth * s) / 2 - kLeftNudge * s;
    // The design is taller than the divisor, so dy is negative for a square image: about -0.76 at
    // 18 points.
    const double dy = (height - kDesignHeight * s) / 2;
    const auto place = [&](Point p) { return Point{dx + p.x * s, dy + p.y * s}; };

    GlyphDrawing d;
    d.start = place(BrandGlyph::start());
    for (const PathSegment& segment : BrandGlyph::segments()) {
        d.segments.push_back({segment.kind == PathSegment::Kind::curveTo, place(segment.control1),
                              place(segment.control2), place(segment.to)});
    }
    // At 18 points the line is about 1.68 wide; at 12 it would be 1.12 and is raised to 1.65.
    d.lineWidth = std::max(kLineWidth * s, kMinimumLineWidth);
    d.dotRadius = kDotRadius * s;
    d.dotCentres = {d.start, place(BrandGlyph::end())};
    return d;
}

}  // namespace orbel
