#pragma once

#include "platform/Platform.h"
#include "platform/linux/GdkScreens.h"
#include "platform/linux/GlibCodecs.h"
#include "platform/linux/GlibMainLoop.h"
#include "platform/linux/GtkAlerts.h"
#include "platform/linux/GtkApplicationHost.h"
#include "platform/linux/GtkTrailSurface.h"
#include "platform/linux/X11EventMonitors.h"
#include "platform/linux/X11HotKeys.h"
#include "platform/linux/X11KeyboardEventTap.h"
#include "platform/linux/X11Session.h"

namespace orbel {

// Every role of the X11 desktop. Construct once in main, before the controller.
class LinuxPlatform {
public:
    LinuxPlatform(int argc, char** argv) : application_(argc, argv) {}

    Platform platform() {
        return Platform{application_, mainLoop_, screens_, alerts_, codecs_,
                        eventMonitors_, hotKeys_, keyboardEventTap_, trailSurfaces_};
    }
    Application& application() { return application_; }

private:
    GtkApplicationHost application_;
    GlibMainLoop mainLoop_;
    GdkScreens screens_;
    GtkAlerts alerts_;
    GlibCodecs codecs_;
    X11Session session_;
    X11EventMonitors eventMonitors_{session_};
    X11HotKeys hotKeys_{session_};
    X11KeyboardEventTap keyboardEventTap_;
    GtkTrailSurfaces trailSurfaces_;
};

}  // namespace orbel
