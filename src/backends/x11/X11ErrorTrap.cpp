/*
 * Swaps Xlib's process-wide error handler for one that sets a flag; the handler takes no user
 * data, so the state is file-wide.
 */
#include "backends/x11/X11ErrorTrap.h"

#include <X11/Xlib.h>

namespace orbel {

namespace {

int (*previousHandler)(Display*, XErrorEvent*) = nullptr;
bool errorSeen = false;

int noteError(Display*, XErrorEvent*) {
    errorSeen = true;
    return 0;
}

}  // namespace

X11ErrorTrap::X11ErrorTrap(Display* display) : display_(display) {
    // Errors of earlier calls still reach the previous handler.
    XSync(display_, False);
    errorSeen = false;
    previousHandler = XSetErrorHandler(noteError);
}

X11ErrorTrap::~X11ErrorTrap() { XSetErrorHandler(previousHandler); }

bool X11ErrorTrap::failed() {
    XSync(display_, False);
    return errorSeen;
}

}  // namespace orbel
