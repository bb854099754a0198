#pragma once

#include "backends/wayland/SwayBindings.h"
#include "backends/wayland/SwayIpc.h"

#include <memory>

namespace orbel {

// The sway this session runs on, reached on first use through $SWAYSOCK; nothing when the compositor is another.
class SwaySession {
public:
    // Whether sway answers on its socket now.
    bool answers();
    // Our bindings on it; null without sway.
    SwayBindings* bindings();

private:
    SwayIpc* ipc();

    std::unique_ptr<SwayIpc> ipc_;
    std::unique_ptr<SwayBindings> bindings_;
};

}  // namespace orbel
