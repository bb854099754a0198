#pragma once

#include "platform/Color.h"
#include "platform/Geometry.h"

#include <vector>

namespace orbel {

// One piece of a path in a y-down design space: a straight line, or a cubic Bézier curve through two controls.
struct PathSegment {
    enum class Kind { lineTo, curveTo };
    Kind kind = Kind::lineTo;
    Point control1;
    Point control2;
    Point to;
};

// The brand glyph: straight strokes joined by rounded bends, from its start at the lower left to its end at the
// upper right, inside a 256 × 256 design square (y grows downwards). Every mark of the brand strokes this one path.
struct BrandGlyph {
    static constexpr double kDesignSize = 256;

    static Point start();
    static Point end();
    // The segments after start(), the last one ending at end().
    static const std::vector<PathSegment>& segments();
};

// The brand mark as it is drawn into a size × size square: the glyph scaled uniformly and centred, stroked with
// round caps and joins, and a gold dot on each end of the path. Coordinates are y-down, in points.
struct OrbelBrandMark {
    static constexpr Color kIvory{1.0, 0.992, 0.969, 1};
    static constexpr Color kDeepInk{0.027, 0.063, 0.122, 1};
    static constexpr Color kGold{0.847, 0.659, 0.31, 1};

    double size = 0;
    bool inverse = false;
    Color ivory = kIvory;
    Color deepInk = kDeepInk;
    Color gold = kGold;

    struct Drawing {
        Point start;
        std::vector<PathSegment> segments;
        Color strokeColor;
        double lineWidth = 0;
        Color dotColor;
        double dotRadius = 0;
        Point dotCentres[2];
    };

    // Drawn into a width × height area; the glyph is scaled by min(width, height) / 256 and centred.
    Drawing drawing(double width, double height) const;
};

}  // namespace orbel
