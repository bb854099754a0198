#include "backends/wayland/WaylandPermissions.h"

namespace orbel {

// One pixel of the main screen: enough to learn whether the compositor hands its pixels out. A check under way
// answers for every read made meanwhile.
bool WaylandPermissions::screenCapturePreflight() {
    if (!checking_) {
        checking_ = true;
        capture_.captureImage(ScreenshotRequest{0, {0, 0, 1, 1}, 1, 1, {}}, [] {},
                              [this, alive = std::weak_ptr<int>(life_)](std::variant<Bitmap, PlatformError> image) {
                                  if (!alive.expired()) readableAnswered(std::holds_alternative<Bitmap>(image));
                              });
    }
    return readable_;
}

void WaylandPermissions::readableAnswered(bool readable) {
    checking_ = false;
    if (readable == readable_) return;
    readable_ = readable;
    if (onChanged) onChanged();
}

}  // namespace orbel
