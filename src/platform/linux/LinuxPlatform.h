#pragma once

#include "platform/Platform.h"
#include "platform/linux/AyatanaStatusBar.h"
#include "platform/linux/CairoImaging.h"
#include "platform/linux/CommandScreenshotTool.h"
#include "platform/linux/GdkScreens.h"
#include "platform/linux/GlibCodecs.h"
#include "platform/linux/GlibMainLoop.h"
#include "platform/linux/GtkAlerts.h"
#include "platform/linux/GtkApplicationHost.h"
#include "platform/linux/GtkHudWindows.h"
#include "platform/linux/LinuxPlatformTerms.h"
#include "platform/linux/GtkAskPanelWindow.h"
#include "platform/linux/GtkTrailSurface.h"
#include "platform/linux/KeyFileDefaults.h"
#include "platform/linux/SecretServiceStore.h"
#include "platform/linux/SoupHttpClient.h"
#include "platform/linux/X11EventMonitors.h"
#include "platform/linux/X11HotKeys.h"
#include "platform/linux/X11KeyboardEventTap.h"
#include "platform/linux/X11Permissions.h"
#include "platform/linux/X11ScreenCapture.h"
#include "platform/linux/X11Session.h"
#include "platform/linux/XdgAutostartEntry.h"

namespace orbel {

// Every role of the X11 desktop. Construct once in main, before the controller.
class LinuxPlatform {
public:
    LinuxPlatform(int argc, char** argv) : application_(argc, argv) {}

    Platform platform() {
        return Platform{
            .application = application_,
            .mainLoop = mainLoop_,
            .screens = screens_,
            .alerts = alerts_,
            .codecs = codecs_,
            .defaults = defaults_,
            .http = http_,
            .secureStore = secureStore_,
            .screenCapture = screenCapture_,
            .screenshotTool = screenshotTool_,
            .imaging = imaging_,
            .askPanelWindow = askPanelWindow_,
            .eventMonitors = eventMonitors_,
            .hotKeys = hotKeys_,
            .keyboardEventTap = keyboardEventTap_,
            .trailSurfaces = trailSurfaces_,
            .hudWindows = hudWindows_,
            .permissions = permissions_,
            .platformTerms = platformTerms_,
            .statusBar = statusBar_,
            .loginItem = loginItem_,
        };
    }
    Application& application() { return application_; }

private:
    GtkApplicationHost application_;
    GlibMainLoop mainLoop_;
    GdkScreens screens_;
    GtkAlerts alerts_;
    GlibCodecs codecs_;
    KeyFileDefaults defaults_;
    SoupHttpClient http_;
    SecretServiceStore secureStore_;
    X11ScreenCapture screenCapture_{mainLoop_};
    CommandScreenshotTool screenshotTool_;
    CairoImaging imaging_;
    GtkAskPanelWindow askPanelWindow_;
    X11Session session_;
    X11EventMonitors eventMonitors_{session_};
    X11HotKeys hotKeys_{session_};
    X11KeyboardEventTap keyboardEventTap_;
    GtkTrailSurfaces trailSurfaces_;
    GtkHudWindows hudWindows_;
    X11Permissions permissions_{session_};
    LinuxPlatformTerms platformTerms_;
    AyatanaStatusBar statusBar_;
    XdgAutostartEntry loginItem_ = XdgAutostartEntry::forThisProgram();
};

}  // namespace orbel
