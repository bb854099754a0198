/*
 * Builds each new island window with the HUD's web objects as they stand at the call.
 */
#include "backends/gtk/notch/GtkNotchWindows.h"

#include "backends/gtk/hud/GtkHudWindows.h"
#include "backends/gtk/notch/GtkNotchWindow.h"

namespace orbel {

std::unique_ptr<NotchWindow> GtkNotchWindows::create() {
    return std::make_unique<GtkNotchWindow>(placement_, hudWindows_.webKit(), hudWindows_.lastWebView());
}

}  // namespace orbel
