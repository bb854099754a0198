/*
 * Picks the main simulated screen, falling back to the first when the index is out of range, and
 * builds screens.
 */
#include "platform/sim/SimScreens.h"

namespace orbel {

std::optional<Screen> SimScreens::mainScreen() const {
    if (screens_.empty()) return std::nullopt;
    return mainIndex_ < screens_.size() ? screens_[mainIndex_] : screens_.front();
}

Screen SimScreens::makeScreen(int displayNumber, Rect frame, double scale) {
    constexpr double kMenuBar = 25;
    // The second rectangle is the frame less the menu bar: a height of 900 becomes 875.
    return Screen{displayNumber, frame, Rect{frame.x, frame.y, frame.width, frame.height - kMenuBar}, scale, 0};
}

}  // namespace orbel
