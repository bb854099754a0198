#pragma once

#include "platform/Geometry.h"
#include "platform/Keyboard.h"
#include "platform/WebView.h"

#include <functional>
#include <memory>

namespace orbel {

// The floating explanation window: above normal windows, on every workspace, out of the task bar, with a rounded
// translucent backdrop and a web view filling it. Frames are in global coordinates.
class HudWindow {
public:
    virtual ~HudWindow() = default;

    virtual WebView& webView() = 0;

    virtual Rect frame() const = 0;
    virtual void setFrame(const Rect& frame) = 0;
    // Moves the window to `frame` over `seconds` with ease-out timing; a later move replaces a running one.
    virtual void animateFrame(const Rect& frame, double seconds) = 0;
    virtual bool isVisible() const = 0;
    // Shows the window in front with keyboard focus; `activateApplication` also brings the application forward.
    virtual void makeKeyAndOrderFront(bool activateApplication) = 0;
    virtual void orderOut() = 0;

    // A key pressed with a modifier while the window has focus; answer whether it was handled.
    std::function<bool(const KeyStroke&)> onKeyEquivalent;
    // Escape while the window has focus.
    std::function<void()> onCancel;
    // A primary-button press on the web view at `location` (window coordinates, origin bottom-left) in a content
    // area of `area`. Answer true to let the window follow the pointer until the button is released, false to hand
    // the press to the page.
    std::function<bool(Point location, Size area)> onMouseDown;
    // The window has stopped following the pointer.
    std::function<void()> onDragFinished;
};

// Makes the HUD's window; the application makes one for its whole run.
class HudWindows {
public:
    virtual ~HudWindows() = default;
    virtual std::unique_ptr<HudWindow> create() = 0;
};

}  // namespace orbel
