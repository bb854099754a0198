#pragma once

#include "platform/ScreenCapture.h"

#include <optional>
#include <vector>

typedef struct xcb_connection_t xcb_connection_t;

namespace orbel {

// The desktop's windows, read over an X connection of its own, on which the questions about all windows go out
// together and cost one round trip, not one each.
class XcbWindowQueries {
public:
    // On the display GDK uses.
    XcbWindowQueries();
    ~XcbWindowQueries();
    XcbWindowQueries(const XcbWindowQueries&) = delete;
    XcbWindowQueries& operator=(const XcbWindowQueries&) = delete;

    bool connected() const { return connection_ != nullptr; }
    // The window manager's clients (_NET_CLIENT_LIST) with the process each claims (_NET_WM_PID), in the list's
    // order; empty without a window manager or a connection.
    std::vector<ShareableWindow> clients() const;

    // A window on the root: where it is in root pixels (border included) and how deep its pixels are.
    struct StackedWindow {
        std::uint32_t window = 0;
        int x = 0, y = 0, width = 0, height = 0;
        int depth = 0;
    };
    // The root's viewable input-output children, bottom first; none without a connection.
    std::optional<std::vector<StackedWindow>> viewableStack() const;

private:
    xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0;
    std::uint32_t clientListAtom_ = 0;
    std::uint32_t pidAtom_ = 0;
};

}  // namespace orbel
