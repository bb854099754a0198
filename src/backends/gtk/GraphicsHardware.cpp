/*
 * Looks for a render node this process may open, unless the environment asks for software GL,
 * which overrides whatever hardware is there.
 */
#include "backends/gtk/GraphicsHardware.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>

namespace orbel {

namespace {

bool softwareRequested() {
    const char* value = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    // Unset, empty, "0" and "false" mean no; any other value asks for software.
    return value && *value && std::strcmp(value, "0") != 0 && std::strcmp(value, "false") != 0;
}

}  // namespace

bool GraphicsHardware::hasRenderer() const {
    if (softwareRequested()) return false;
    std::error_code error;
    // With the error code, a missing folder gives an empty loop instead of an exception, and the
    // answer is false.
    for (const auto& entry : std::filesystem::directory_iterator(deviceFolder_, error)) {
        const std::string name = entry.path().filename().string();
        // The node must be both readable and writable for this user; one that exists but is closed
        // to them does not count.
        if (std::string_view(name).starts_with("renderD") && access(entry.path().c_str(), R_OK | W_OK) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace orbel
