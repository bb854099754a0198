#pragma once

#include "platform/ScreenCapture.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

namespace orbel {

// A rectangle of KWin's layout (logical coordinates) as KWin's ScreenShot2 D-Bus interface reads it: at the
// outputs' own scale, without the cursor, written by KWin into a pipe after its next frame. KWin answers only the
// programs whose desktop file lists org.kde.KWin.ScreenShot2 in X-KDE-DBUS-Restricted-Interfaces (ours does).
class KWinScreenShot {
public:
    // Premultiplied 32-bit pixels, the byte order of WL_SHM_FORMAT_ARGB8888.
    struct Pixels {
        std::vector<std::uint32_t> data;
        int width = 0, height = 0;
    };
    using Result = std::variant<Pixels, PlatformError>;

    // Whether KWin offers the interface on the session bus.
    static bool offered();
    // `done` runs on the main loop once the pixels are in.
    static void capture(int x, int y, int width, int height, std::function<void(Result)> done);
    // The same, waiting for them.
    static Result captureNow(int x, int y, int width, int height);
};

}  // namespace orbel
