#pragma once

#include "backends/x11/SharedImage.h"
#include "backends/x11/XcbWindowQueries.h"

#include <cstdint>
#include <vector>

typedef struct _XDisplay Display;

namespace orbel {

// What the screen would show without some of its windows, where a compositing manager runs. Under one, every
// top-level window keeps its whole content in a pixmap of its own, and the screen is those pixmaps stacked; so
// what lies beneath a window can be read without unmapping it (which would make it blink), by stacking the other
// windows' pixmaps in their order. The desktop's own background is the compositor's to paint and cannot be read:
// where it would show, the answer is that it cannot be known.
class CompositedWindowStack {
public:
    // The stack of windows comes from `windows`. Their pixels are read through the shared images, for opaque (the
    // root's depth) and translucent (32-bit) windows, where given; else through the X connection.
    CompositedWindowStack(Display* display, const XcbWindowQueries& windows, SharedImage* opaque,
                          SharedImage* translucent)
        : display_(display), windows_(windows), opaque_(opaque), translucent_(translucent) {}

    // `pixels` holds the root window's pixels from (x, y), `width` × `height` 32-bit words in rows `width` apart, the
    // top byte of each undefined. Repaints, in place, every pixel that one of `windows` (client or top-level windows)
    // covers with what the windows beneath it show, opaque. False, with `pixels` untouched, when that cannot be done
    // exactly: no redirected windows, a shaped window, the background beneath, or a window gone meanwhile.
    bool removeWindows(std::uint32_t* pixels, int width, int height, int x, int y,
                       const std::vector<unsigned long>& windows);

private:
    Display* display_;
    const XcbWindowQueries& windows_;
    SharedImage* opaque_;
    SharedImage* translucent_;
};

}  // namespace orbel
