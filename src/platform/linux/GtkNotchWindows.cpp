/*
 * Creates notch windows around the web view that the HUD window factory reports last.
 */
#include "platform/linux/GtkNotchWindows.h"

#include "platform/linux/GtkHudWindows.h"
#include "platform/linux/GtkNotchWindow.h"

namespace orbel {

std::unique_ptr<NotchWindow> GtkNotchWindows::create() {
    return std::make_unique<GtkNotchWindow>(hudWindows_.lastWebView());
}

}  // namespace orbel
