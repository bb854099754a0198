/*
 * Words a capture error for the user; the stored message is quoted for captureFailed only.
 */
#include "capture/ScreenCaptureError.h"

namespace orbel {

std::string ScreenCaptureError::description() const {
    if (kind == Kind::noDisplay) return "Could not find the active macOS display.";
    return "Screen capture failed (" + message + "). Enable Screen Recording for Orbel Zizeriv in System Settings.";
}

}  // namespace orbel
