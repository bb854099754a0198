/*
 * Owns the Linux implementation of each platform role and hands them out together as one Platform
 * value. The objects depend on one another, and the order in which the fields are declared is what
 * makes this work: C++ builds them from top to bottom and destroys them from bottom to top,
 * whatever the constructor's list says. A field passed to another must therefore stand above it.
 * Moving a line in the private section can leave a constructor using an object that does not exist
 * yet.
 */
#pragma once

#include "hud/TranslateHudPanel.h"
#include "platform/Platform.h"
#include "platform/icu/IcuUnicodeText.h"
#include "platform/linux/AyatanaStatusBar.h"
#include "platform/linux/CairoImaging.h"
#include "platform/linux/CommandScreenshotTool.h"
#include "platform/linux/DBusRunningCopies.h"
#include "platform/linux/GdkScreens.h"
#include "platform/linux/GioWorkspace.h"
#include "platform/linux/GlibCodecs.h"
#include "platform/linux/GlibMainLoop.h"
#include "platform/linux/GtkAlerts.h"
#include "platform/linux/GtkApplicationHost.h"
#include "platform/linux/GtkHudWindows.h"
#include "platform/linux/GtkOnboardingWindow.h"
#include "platform/linux/GtkAskPanelWindow.h"
#include "platform/linux/GtkNotchWindows.h"
#include "platform/linux/GtkTrailSurface.h"
#include "platform/linux/KeyFileDefaults.h"
#include "platform/linux/LinuxPlatformTerms.h"
#include "platform/linux/SecretServiceStore.h"
#include "platform/linux/SilentHaptics.h"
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
    // The application's constructor needs the answer of takesOver(), so runningCopies_ must be
    // complete by then, and it in turn is given the main loop. The remaining fields use their own
    // initializers below.
    LinuxPlatform(int argc, char** argv)
        : runningCopies_(argc, argv, mainLoop_), application_(argc, argv, runningCopies_.takesOver()) {}

    Platform platform() {
        // Designated initializers have to follow the order in which Platform declares its fields,
        // so a new role goes at the matching place here, independent of the order of the private
        // fields.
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
            .workspace = workspace_,
            .haptics = haptics_,
            .runningCopies = runningCopies_,
            .platformTerms = platformTerms_,
            .unicodeText = unicodeText_,
            .notchWindows = notchWindows_,
            .onboardingWindow = onboardingWindow_,
            .statusBar = statusBar_,
            .loginItem = loginItem_,
        };
    }
    Application& application() { return application_; }

private:
    // The copies come first: the running copy is learned before the application takes its name over.
    GlibMainLoop mainLoop_;
    DBusRunningCopies runningCopies_;
    GtkApplicationHost application_;
    GdkScreens screens_;
    GtkAlerts alerts_;
    GlibCodecs codecs_;
    // Takes the default path, settings.ini in the user's configuration folder.
    KeyFileDefaults defaults_;
    // The service hands out the session as a cookie too; the Secret Service alone keeps it.
    SoupHttpClient http_{SoupHttpClient::defaultCookieJarPath(), {TranslateHudPanel::kSessionCookieName}};
    SecretServiceStore secureStore_;
    X11ScreenCapture screenCapture_{mainLoop_};
    CommandScreenshotTool screenshotTool_;
    CairoImaging imaging_;
    GtkAskPanelWindow askPanelWindow_;
    // The one X11 session that the event monitors, hot keys and permissions are built on. It
    // stands above all three, so it is there before them and goes after them.
    X11Session session_;
    X11EventMonitors eventMonitors_{session_};
    X11HotKeys hotKeys_{session_};
    X11KeyboardEventTap keyboardEventTap_;
    GtkTrailSurfaces trailSurfaces_;
    GtkHudWindows hudWindows_;
    // Asks the HUD factory for its latest web view whenever a notch window is created, so it must
    // be given the same factory object that makes the HUD windows.
    GtkNotchWindows notchWindows_{hudWindows_};
    X11Permissions permissions_{session_};
    GioWorkspace workspace_;
    SilentHaptics haptics_;
    LinuxPlatformTerms platformTerms_;
    IcuUnicodeText unicodeText_;
    // Built with the haptics object, which therefore has to stay above it.
    GtkOnboardingWindow onboardingWindow_{haptics_};
    AyatanaStatusBar statusBar_;
    // The entry is made by a factory function for the running program, not by a plain constructor
    // call.
    XdgAutostartEntry loginItem_ = XdgAutostartEntry::forThisProgram();
};

}  // namespace orbel
