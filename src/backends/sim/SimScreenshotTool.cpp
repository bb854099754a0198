/*
 * Logs a run before deciding its outcome, so failed launches are recorded too, and writes the file
 * whatever the exit status.
 */
#include "backends/sim/SimScreenshotTool.h"

#include <fstream>

namespace orbel {

std::optional<int> SimScreenshotTool::captureRectangle(const std::string& rectangle, const std::string& path) {
    runs.push_back({rectangle, path});
    if (!launches) return std::nullopt;
    if (fileBytes) std::ofstream(path, std::ios::binary) << *fileBytes;
    return exitStatus;
}

}  // namespace orbel
