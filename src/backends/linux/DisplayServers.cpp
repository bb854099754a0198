#include "backends/linux/DisplayServers.h"

#include "backends/wayland/WaylandDesktop.h"
#include "backends/x11/X11Desktop.h"

#include <gdk/gdkwayland.h>
#include <gtk/gtk.h>

namespace orbel {

std::unique_ptr<DisplayServer> DisplayServers::forSession(MainLoop& mainLoop, Application& application) {
    // The application starts the toolkit again later; a second start changes nothing.
    if (gtk_init_check(nullptr, nullptr) && GDK_IS_WAYLAND_DISPLAY(gdk_display_get_default()))
        return std::make_unique<WaylandDesktop>(mainLoop, application);
    return std::make_unique<X11Desktop>(mainLoop);
}

}  // namespace orbel
