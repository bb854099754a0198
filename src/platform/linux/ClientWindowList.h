#pragma once

#include "platform/ScreenCapture.h"

#include <vector>

typedef struct xcb_connection_t xcb_connection_t;

namespace orbel {

// The window manager's clients (_NET_CLIENT_LIST) with the process each claims (_NET_WM_PID). Read over an X
// connection of its own, on which the questions for all clients go out together and cost one round trip, not one
// each.
class ClientWindowList {
public:
    // On the display GDK uses.
    ClientWindowList();
    ~ClientWindowList();
    ClientWindowList(const ClientWindowList&) = delete;
    ClientWindowList& operator=(const ClientWindowList&) = delete;

    bool connected() const { return connection_ != nullptr; }
    // In the list's order; empty without a window manager or a connection.
    std::vector<ShareableWindow> clients() const;

private:
    xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0;
    std::uint32_t clientListAtom_ = 0;
    std::uint32_t pidAtom_ = 0;
};

}  // namespace orbel
