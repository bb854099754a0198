#pragma once

#include "platform/Geometry.h"
#include "platform/Observable.h"

#include <functional>

#include <optional>
#include <vector>

namespace orbel {

// One display as the core sees it. Rectangles are in global coordinates.
struct Screen {
    int displayNumber = 0;
    Rect frame;
    Rect visibleFrame;  // the frame less panels and docks
    double backingScaleFactor = 1;
    double safeAreaTopInset = 0;  // height of a camera housing at the top edge, 0 without one

    friend bool operator==(const Screen&, const Screen&) = default;
};

class Screens {
public:
    virtual ~Screens() = default;

    // Every display, primary first, in the platform's order.
    virtual std::vector<Screen> screens() const = 0;
    // The display holding the window with keyboard focus, else the primary; none when no display exists.
    virtual std::optional<Screen> mainScreen() const = 0;
    // Where the pointer is now, in global coordinates.
    virtual Point pointerLocation() const = 0;
    // Calls `handler` on the main loop after displays come, go or change their frames or visible frames, for as
    // long as the observation lives. A platform that cannot tell never calls it.
    [[nodiscard]] virtual Observation observeChanges(std::function<void()> handler) {
        (void)handler;
        return {};
    }
};

}  // namespace orbel
