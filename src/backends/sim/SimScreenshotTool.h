#pragma once

#include "platform/ScreenshotTool.h"

#include <vector>

namespace orbel {

// A scripted screenshot tool: writes `fileBytes` (when set) to the path it is given and exits with `exitStatus`,
// or cannot be started at all. Records each run.
class SimScreenshotTool final : public ScreenshotTool {
public:
    struct Run {
        std::string rectangle;
        std::string path;
    };

    std::optional<int> captureRectangle(const std::string& rectangle, const std::string& path) override;

    bool launches = true;
    int exitStatus = 0;
    std::optional<std::string> fileBytes;
    std::vector<Run> runs;
};

}  // namespace orbel
