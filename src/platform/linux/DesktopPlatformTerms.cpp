/*
 * Serves a constant table whose static storage keeps the returned span valid after the call.
 */
#include "platform/linux/DesktopPlatformTerms.h"

namespace orbel {

std::span<const PlatformTerm> DesktopPlatformTerms::table() const {
    static constexpr PlatformTerm kTable[] = {
        {"System Settings", "Settings"},
        {"macOS display", "display"},
        {"⌥", "Alt"},
        {"⌘", "Super"},
    };
    return kTable;
}

}  // namespace orbel
