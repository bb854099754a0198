#pragma once

#include "platform/KeyboardEventTap.h"

namespace orbel {

// Neither X11 nor Wayland lets a client swallow other clients' key presses short of grabbing or binding them: the
// tap is always refused, so the core takes its hot-key path. With no port ever handed out, the other operations
// have nothing to act on.
class RefusedKeyboardEventTap final : public KeyboardEventTap {
public:
    std::optional<KeyTapPort> createKeyDownTap(std::function<TapAnswer(const TapEvent&)>) override {
        return std::nullopt;
    }
    KeyTapSource addToMainLoop(KeyTapPort port) override { return port; }
    void removeFromMainLoop(KeyTapSource) override {}
    void setEnabled(KeyTapPort, bool) override {}
    void release(KeyTapPort) override {}
};

}  // namespace orbel
