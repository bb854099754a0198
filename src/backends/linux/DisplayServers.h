#pragma once

#include "backends/gtk/DisplayServer.h"
#include "platform/Application.h"
#include "platform/MainLoop.h"

#include <memory>

namespace orbel {

// Which display server the session runs on, as GDK sees it: GDK opens the display here, as it would at the start
// of the run, so that the half that speaks to it is known before any window is built. On GNOME's Wayland session
// that half speaks through our shell extension. GDK_BACKEND=x11 on a Wayland session gives the X11 half; without
// any display the X11 half answers that there is none.
class DisplayServers {
public:
    static std::unique_ptr<DisplayServer> forSession(MainLoop& mainLoop, Application& application);
};

}  // namespace orbel
