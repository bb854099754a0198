#pragma once

#include "platform/ScreenshotTool.h"

#include <string>
#include <vector>

namespace orbel {

// The fallback screenshot: runs `scrot` (found on PATH) without a shell, its arguments a list:
// scrot --silent --overwrite --autoselect X,Y,W,H <path>. scrot speaks root pixels, so the rectangle's points are
// multiplied by GDK's scale and moved by the primary monitor's place on the root window.
class CommandScreenshotTool final : public ScreenshotTool {
public:
    std::optional<int> captureRectangle(const std::string& rectangle, const std::string& path) override;

    // The command line for a rectangle already in root pixels; empty when the text is not four integers.
    static std::vector<std::string> commandLine(const std::string& rectangle, double scale, int originX, int originY,
                                                const std::string& path);
};

}  // namespace orbel
