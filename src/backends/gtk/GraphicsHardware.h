#pragma once

#include <filesystem>

namespace orbel {

// Whether this machine can draw web pages with a GPU. Without a render node (a virtual display, a machine without
// a driver) or when the user asks for software GL, GL runs on the CPU, where compositing a page with it costs far
// more than drawing it without.
class GraphicsHardware {
public:
    explicit GraphicsHardware(std::filesystem::path deviceFolder = "/dev/dri") : deviceFolder_(std::move(deviceFolder)) {}

    bool hasRenderer() const;

private:
    std::filesystem::path deviceFolder_;
};

}  // namespace orbel
