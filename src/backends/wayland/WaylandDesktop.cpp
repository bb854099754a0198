#include "backends/wayland/WaylandDesktop.h"

namespace orbel {

WaylandDesktop::WaylandDesktop(MainLoop& mainLoop, Application& application)
    : eventMonitors_(application, sway_, placement_), screenCapture_(mainLoop, &placement_) {}

}  // namespace orbel
