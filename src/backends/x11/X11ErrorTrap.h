#pragma once

typedef struct _XDisplay Display;

namespace orbel {

// Collects X errors of the calls made while it lives instead of letting the default handler end the process.
// Main thread only; traps do not nest.
class X11ErrorTrap {
public:
    explicit X11ErrorTrap(Display* display);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Waits for the server's answers so far; true when any of them was an error.
    bool failed();

private:
    Display* display_;
};

}  // namespace orbel
