/*
 * Opens the sway connection and its bindings on first need and keeps them; while connecting fails,
 * the next call tries again.
 */
#include "backends/wayland/SwaySession.h"

#include <glib.h>

namespace orbel {

SwayIpc* SwaySession::ipc() {
    if (!ipc_) {
        const char* socket = g_getenv("SWAYSOCK");
        if (socket) ipc_ = SwayIpc::connect(socket);
    }
    return ipc_.get();
}

bool SwaySession::answers() {
    SwayIpc* connection = ipc();
    // The kept connection may have died since it was made, so ask anew.
    return connection && connection->request(SwayIpc::kGetVersion, "");
}

SwayBindings* SwaySession::bindings() {
    if (!bindings_ && ipc()) bindings_ = std::make_unique<SwayBindings>(*ipc_);
    return bindings_.get();
}

}  // namespace orbel
