#pragma once

#include "platform/Permissions.h"
#include "platform/Workspace.h"

#include <string>
#include <string_view>

namespace orbel {

// Opens the system settings at a permission's list, from its deep link.
class SystemSettingsOpener {
public:
    static constexpr const char* kAccessibilityLink =
        "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";
    static constexpr const char* kScreenRecordingLink =
        "x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture";

    SystemSettingsOpener(Permissions& permissions, Workspace& workspace)
        : permissions_(permissions), workspace_(workspace) {}

    // Kind 1 is Accessibility; any other kind is Screen Recording.
    static const char* linkForKind(int kind) { return kind == 1 ? kAccessibilityLink : kScreenRecordingLink; }
    // A scheme, a colon and the rest, all of it printable ASCII without spaces.
    static bool isOpenableLink(std::string_view link);

    // A Screen Recording link first asks for screen-capture access; a link that is not a URL is skipped silently.
    void open(const std::string& link);
    void openForKind(int kind) { open(linkForKind(kind)); }

private:
    Permissions& permissions_;
    Workspace& workspace_;
};

}  // namespace orbel
