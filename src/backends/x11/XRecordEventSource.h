#pragma once

#include "backends/x11/X11Keyboard.h"

#include <functional>
#include <memory>

namespace orbel {

// Every key, button and motion event of the X server, from all clients (synthetic ones included), as the server
// processes it. Recorded on a second connection of its own and handed over on the GLib main loop.
class XRecordEventSource {
public:
    struct Recorded {
        X11DeviceEvent event;
        int rootX = 0;
        int rootY = 0;
    };

    // None when the server offers no RECORD extension.
    static std::unique_ptr<XRecordEventSource> start(std::function<void(const Recorded&)> deliver);
    ~XRecordEventSource();
    XRecordEventSource(const XRecordEventSource&) = delete;
    XRecordEventSource& operator=(const XRecordEventSource&) = delete;

    struct State;  // what the recording's callbacks reach

private:
    explicit XRecordEventSource(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace orbel
