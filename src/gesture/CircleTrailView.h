#pragma once

#include "platform/Color.h"
#include "platform/Geometry.h"
#include "platform/TrailSurface.h"

#include <optional>
#include <vector>

namespace orbel {

// What the trail overlay shows, in view coordinates (origin at the bottom-left of its screen, y up). The drawing
// rules live here so that the backend only paints the description.
class CircleTrailView {
public:
    static constexpr Color kGold{0.92, 0.76, 0.31, 1};
    static constexpr Color kDarkGold{0.58, 0.41, 0.06, 0.95};
    static constexpr Color kFaintTrail{0.52, 0.38, 0.06, 0.28};

    std::vector<Point> points;
    std::optional<std::vector<Point>> loopPoints;
    bool finalized = false;

    bool isOpaque() const { return false; }

    // Loop mode with at least 3 loop points: the faint raw trail while not finalized, then the filled, glowing
    // loop. Otherwise the live trail when there are at least 2 points. Otherwise nothing.
    TrailDrawing drawing() const;
};

}  // namespace orbel
