#pragma once

#include "platform/StatusItem.h"

namespace orbel {

// The tray's picture of the brand glyph: the glyph's path stroked in a 239 × 256 design space, scaled to fit the
// image and nudged left, with a dot on each end of the path.
struct StatusGlyph {
    static constexpr double kImagePoints = 18;
    static constexpr double kDesignWidth = 239;
    static constexpr double kDesignHeight = 256;
    static constexpr double kScaleDivisor = 236;
    static constexpr double kLeftNudge = 4;
    static constexpr double kLineWidth = 22;
    static constexpr double kMinimumLineWidth = 1.65;
    static constexpr double kDotRadius = 14.5;

    // For an image of width × height points, y down.
    static GlyphDrawing drawing(double width, double height);
};

}  // namespace orbel
