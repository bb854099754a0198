#pragma once

#include "platform/Keyboard.h"

#include <functional>
#include <optional>

namespace orbel {

enum class TapEventType { keyDown, disabledByTimeout, disabledByUserInput, other };

struct TapEvent {
    TapEventType type = TapEventType::keyDown;
    ModifierFlags flags = 0;
    int keyCode = 0;
};

enum class TapAnswer { pass, swallow };

using KeyTapPort = int;
using KeyTapSource = int;

// An active tap at the head of the session's key-down events: it sees every key press before any application and
// may swallow it. The platform may refuse it (no permission, or no such facility).
class KeyboardEventTap {
public:
    virtual ~KeyboardEventTap() = default;

    // The callback runs on the thread of the loop the tap's source is added to. None when refused.
    virtual std::optional<KeyTapPort> createKeyDownTap(std::function<TapAnswer(const TapEvent&)> callback) = 0;
    virtual KeyTapSource addToMainLoop(KeyTapPort port) = 0;
    virtual void removeFromMainLoop(KeyTapSource source) = 0;
    virtual void setEnabled(KeyTapPort port, bool enabled) = 0;
    // Lets the port go; it delivers nothing afterwards.
    virtual void release(KeyTapPort port) = 0;
};

}  // namespace orbel
