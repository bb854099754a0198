#pragma once

#include "backends/x11/X11Keyboard.h"

#include <memory>

typedef struct _XDisplay Display;

namespace orbel {

// The X11 side of the GDK display the application runs on: its keyboard, and which windows are its own.
// Everything is looked up on first use, after the toolkit has opened the display.
class X11Session {
public:
    X11Session() = default;
    ~X11Session();
    X11Session(const X11Session&) = delete;
    X11Session& operator=(const X11Session&) = delete;

    // GDK's Xlib connection; null when the display is not an X11 one.
    Display* display() const;
    unsigned long rootWindow() const;
    // Read from the server's modifier mapping, and read again whenever the keyboard mapping changes.
    X11Keyboard& keyboard();

    // Where the server sends key events now: whether that is one of this process's windows.
    bool keyTargetIsOwn() const;
    // Whether the deepest window under the root position that takes input is one of this process's windows.
    bool pointerTargetIsOwn(int rootX, int rootY) const;

private:
    bool isOwnOrInsideOwn(unsigned long window) const;
    static X11Keyboard readKeyboard(Display* display);

    std::unique_ptr<X11Keyboard> keyboard_;
    unsigned long keysChangedHandler_ = 0;
};

}  // namespace orbel
