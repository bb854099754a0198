#pragma once

#include "platform/Geometry.h"

#include <vector>

namespace orbel {

// One piece of the island's outline in a y-down rectangle: a line, or a quadratic curve through one control point.
struct NotchPathElement {
    enum class Kind { moveTo, lineTo, quadCurveTo, close };
    Kind kind = Kind::lineTo;
    Point to;
    Point control;  // quadCurveTo only

    friend bool operator==(const NotchPathElement&, const NotchPathElement&) = default;
};

// The outline of the island: a body hanging from a top edge that spans the whole rectangle, with ears of
// `topEarRadius` flaring into that edge and bottom corners of `bottomRadius`. Both radii animate as one pair.
struct DynamicNotchShape {
    double topEarRadius = 0;
    double bottomRadius = 0;

    // The radii actually used in `rect`, limited by its size.
    double earRadius(const Rect& rect) const;
    double cornerRadius(const Rect& rect) const;
    // The closed outline in `rect` (x right, y down, minY at the top).
    std::vector<NotchPathElement> path(const Rect& rect) const;
};

}  // namespace orbel
