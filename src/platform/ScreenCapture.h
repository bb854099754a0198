#pragma once

#include "platform/Bitmap.h"
#include "platform/Geometry.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace orbel {

// Why the platform could not do what was asked, in words the user can read.
struct PlatformError {
    std::string description;
};

struct ShareableDisplay {
    std::uint32_t displayID = 0;  // equals the display number of the matching Screen
    double width = 0;             // points
    double height = 0;            // points
};

struct ShareableWindow {
    std::uint64_t windowID = 0;
    std::optional<std::int64_t> owningProcessID;  // none for windows no application claims
};

// What can be captured now: displays and on-screen windows, in the platform's order.
struct ShareableContent {
    std::vector<ShareableDisplay> displays;
    std::vector<ShareableWindow> windows;
};

// One screenshot: a display-local source rectangle (points, top-left origin, y down) delivered at exactly
// width × height pixels, without the cursor and without the listed windows.
struct ScreenshotRequest {
    std::uint32_t displayID = 0;
    Rect sourceRect;
    int width = 0;
    int height = 0;
    std::vector<std::uint64_t> excludedWindowIDs;
};

// The one-shot screenshot service. Completions always run later on the main loop, never inside the call.
class ScreenCapture {
public:
    using ContentCompletion = std::function<void(std::variant<ShareableContent, PlatformError>)>;
    using ImageCompletion = std::function<void(std::variant<Bitmap, PlatformError>)>;

    virtual ~ScreenCapture() = default;

    virtual void shareableContent(ContentCompletion done) = 0;
    // `taken` runs once the screen's pixels are read, before `done`: what appears on screen afterwards is not in
    // the picture, and the screenshot no longer fails. A screenshot that fails never calls it.
    virtual void captureImage(const ScreenshotRequest& request, std::function<void()> taken, ImageCompletion done) = 0;
    virtual std::int64_t processIdentifier() const = 0;
};

}  // namespace orbel
