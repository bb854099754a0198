#pragma once

#include "platform/Geometry.h"

#include <optional>
#include <vector>

namespace orbel {

struct DetectedLoop {
    std::vector<Point> points;  // reduced samples forming the loop, drawing order, implicitly closed; at least 7
    Rect boundingRect;          // axis-aligned bounds of `points`
};

// Finds the closed stretch of a drawn path: the run with the largest enclosed area that is big enough, closes well
// enough and is filled enough, then trimmed to where its ends meet most closely. Pure; any thread.
std::optional<DetectedLoop> detectLoop(const std::vector<Point>& samples);

// The detector's downsampling: every m-th sample with m = max(1, ⌈n / 140⌉), then the last sample once.
std::vector<Point> reduceSamplePath(const std::vector<Point>& samples);

}  // namespace orbel
