#include "backends/linux/DisplayServers.h"

#include "backends/gnome/GnomeShellDesktop.h"
#include "backends/wayland/WaylandDesktop.h"
#include "backends/x11/X11Desktop.h"

#include <gdk/gdkwayland.h>
#include <gtk/gtk.h>

namespace orbel {

std::unique_ptr<DisplayServer> DisplayServers::forSession(MainLoop& mainLoop, Application& application) {
    // The application starts the toolkit again later; a second start changes nothing.
    if (gtk_init_check(nullptr, nullptr) && GDK_IS_WAYLAND_DISPLAY(gdk_display_get_default())) {
        // Mutter offers a client neither layer shell nor screencopy: on GNOME our shell extension does it all.
        if (GnomeShellDesktop::isSession()) return std::make_unique<GnomeShellDesktop>(mainLoop);
        return std::make_unique<WaylandDesktop>(mainLoop, application);
    }
    return std::make_unique<X11Desktop>(mainLoop);
}

}  // namespace orbel
