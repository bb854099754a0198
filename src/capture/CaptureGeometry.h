#pragma once

#include "platform/Geometry.h"

#include <cstdint>
#include <optional>
#include <string>

namespace orbel::capture {

inline constexpr double kMinimumCropSide = 30;       // points
inline constexpr int kLargestOutputSide = 920;       // pixels
inline constexpr int kSmallestOutputSide = 120;      // pixels
inline constexpr double kCircleMarkGrowth = 5;       // pixels
inline constexpr double kCircleMarkLineWidth = 3.5;  // pixels

struct PixelSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// Nearest integer, halves away from zero.
std::int64_t roundHalfAwayFromZero(double value);

// The loop rectangle relative to its screen: origin top-left of that screen, y down.
Rect displayLocalLoopRect(const Rect& loop, const Rect& screenFrame);
// The loop grown by the context margins on every side.
Rect contextRect(const Rect& displayLocalLoop);
// The context clipped to (0, 0, bounds); zero width and height when they do not overlap.
Rect cropRect(const Rect& displayLocalLoop, Size bounds);
bool isTooSmallToCapture(const Rect& crop);
// Where the loop lies inside the crop, as fractions of the crop, top-left origin.
Rect normalisedLoopRect(const Rect& displayLocalLoop, const Rect& crop);
// The crop for the screenshot tool: points from the top-left of the primary display, y down.
Rect toolRect(const Rect& crop, const Rect& screenFrame, const Rect& primaryFrame);
// "x,y,width,height", each rounded.
std::string toolRectangleText(const Rect& rect);

// The screenshot's pixel size: the crop at the backing scale, the longer side at most 920, each side at least 120.
PixelSize outputPixelSize(Size crop, double backingScale);
// The tool's picture scaled to 920 on its longer side, each side at least 120; none when it already fits.
std::optional<PixelSize> toolImageScaledSize(int width, int height);
// The ellipse's box in bitmap coordinates (origin bottom-left, y up), grown by the mark's growth.
Rect circleMarkBox(int width, int height, const Rect& normalisedLoop);

}  // namespace orbel::capture
