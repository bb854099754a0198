#include "backends/wayland/WaylandPermissions.h"

namespace orbel {

// One pixel of the main screen: enough to learn whether the compositor hands its pixels out.
bool WaylandPermissions::screenCapturePreflight() {
    return std::holds_alternative<Bitmap>(capture_.grab(ScreenshotRequest{0, {0, 0, 1, 1}, 1, 1, {}}));
}

}  // namespace orbel
