#pragma once

#include "platform/Geometry.h"
#include "platform/Screens.h"

#include <optional>
#include <vector>

namespace orbel {

// Where the HUD goes and how it moves; all in global coordinates.

constexpr double kHudPlacementMargin = 14;
constexpr double kHudNudgeMargin = 12;
constexpr double kHudNudgeStep = 88;

// Beside the loop (right, else left, else against the right edge), centred on it vertically, inside the visible
// frame.
Point hudOriginBesideLoop(const Rect& loop, Size panel, const Rect& visibleFrame);
// `origin` moved down until the panel stays a margin below `keepClear` (the island), where it would reach it;
// kept inside the visible frame, whose lower bound wins.
Point hudOriginClearOf(Point origin, Size panel, const Rect& visibleFrame, const Rect& keepClear);
// One step from `base`, or to the visible frame's edge in each direction given; kept inside the visible frame.
Point hudNudgeTarget(Point base, Size panel, const Rect& visibleFrame, bool toEdge, double dx, double dy);
// Whether a press at `location` (window coordinates, origin bottom-left) falls on the strip that moves the window:
// the top 50 points without the rightmost 275.
bool isInHudDragStrip(Point location, Size area);
// The display showing most of `frame`; none when it is on none of them.
std::optional<Screen> screenShowing(const Rect& frame, const std::vector<Screen>& screens);

}  // namespace orbel
