#pragma once

#include <optional>
#include <string>

namespace orbel {

// The desktop's command-line screenshot tool, the fallback when the screenshot service fails.
class ScreenshotTool {
public:
    virtual ~ScreenshotTool() = default;

    // Writes a PNG of `rectangle` to `path` and waits for the tool to exit. The rectangle text is
    // "x,y,width,height" in whole points from the top-left of the primary display, y down. Answers the tool's exit
    // status, or none when it could not be started.
    virtual std::optional<int> captureRectangle(const std::string& rectangle, const std::string& path) = 0;
};

}  // namespace orbel
