#pragma once

#include "platform/Keyboard.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace orbel {

// The event types a monitor can ask for; the values are the bit positions in an EventMask.
enum class EventType { leftMouseDown = 1, rightMouseDown = 3, mouseMoved = 5, keyDown = 10, flagsChanged = 12 };

using EventMask = std::uint64_t;
constexpr EventMask maskFor(EventType type) { return EventMask{1} << static_cast<int>(type); }

// One keyboard or pointer event. "Mouse moved" means moved with no button held; a move with a button held is a
// drag, which is not one of these types. The pointer position is not part of the event: read it from Screens.
struct InputEvent {
    EventType type = EventType::mouseMoved;
    int keyCode = 0;                  // key down only
    ModifierFlags modifierFlags = 0;  // flags changed: the state after the change; otherwise the state held
};

using MonitorToken = int;

// Watching the user's input. Global monitors see the events sent to other applications and cannot change them;
// local monitors see the events sent to this application's own windows, before the windows do, and may swallow
// them. An event is delivered to one kind or the other, never both.
class EventMonitors {
public:
    virtual ~EventMonitors() = default;

    // The handler runs on the main loop. None when the platform delivers no global events.
    virtual std::optional<MonitorToken> addGlobalMonitor(EventMask mask,
                                                         std::function<void(const InputEvent&)> handler) = 0;
    // The handler answers true to swallow the event.
    virtual std::optional<MonitorToken> addLocalMonitor(EventMask mask,
                                                        std::function<bool(const InputEvent&)> handler) = 0;
    virtual void removeMonitor(MonitorToken token) = 0;
    // Whether the held gesture is wanted (circling is not paused). A desktop on which the gesture's key must be
    // claimed from the compositor lets it go while it is not; where the key is seen anyway there is nothing to do.
    virtual void setHeldGestureWanted(bool) {}
};

}  // namespace orbel
