#pragma once

#include "platform/KeyboardEventTap.h"

namespace orbel {

// X11 has no tap that can swallow key presses short of grabbing them: the tap is always refused, so the core
// takes its hot-key path. With no port ever handed out, the other operations have nothing to act on.
class X11KeyboardEventTap final : public KeyboardEventTap {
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
