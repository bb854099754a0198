/*
 * Builds one concrete object for each role of the Linux desktop and hands them out together
 * through platform(). Most roles are members of a fixed kind, while placement, event monitors, hot
 * keys, permissions and screen capture come from the display server chosen at construction.
 * Control runs down the member list: the main loop and the running copies lead to the application,
 * the application to the display server, and the server's placement to the screens and windows.
 * That list is therefore the start-up sequence, and its reverse is the shutdown sequence. Moving a
 * member can hand a constructor something that does not exist yet.
 */
#pragma once

#include "hud/TranslateHudPanel.h"
#include "platform/Platform.h"
#include "backends/icu/IcuUnicodeText.h"
#include "backends/freedesktop/AyatanaStatusBar.h"
#include "backends/gtk/CairoImaging.h"
#include "backends/freedesktop/CommandScreenshotTool.h"
#include "backends/freedesktop/DBusRunningCopies.h"
#include "backends/gtk/GdkScreens.h"
#include "backends/freedesktop/GioWorkspace.h"
#include "backends/freedesktop/GlibCodecs.h"
#include "backends/freedesktop/GlibMainLoop.h"
#include "backends/gtk/GtkAlerts.h"
#include "backends/gtk/GtkApplicationHost.h"
#include "backends/gtk/WebKitModule.h"
#include "backends/gtk/hud/GtkHudWindows.h"
#include "backends/gtk/onboarding/GtkOnboardingWindow.h"
#include "backends/gtk/ask/GtkAskPanelWindow.h"
#include "backends/gtk/notch/GtkNotchWindows.h"
#include "backends/gtk/trail/GtkTrailSurface.h"
#include "backends/freedesktop/KeyFileDefaults.h"
#include "backends/freedesktop/LinuxPlatformTerms.h"
#include "backends/freedesktop/SecretServiceStore.h"
#include "backends/linux/SilentHaptics.h"
#include "backends/freedesktop/SoupHttpClient.h"
#include "backends/freedesktop/RefusedKeyboardEventTap.h"
#include "backends/linux/DisplayServers.h"
#include "backends/freedesktop/XdgAutostartEntry.h"

namespace orbel {

// Every role of the desktop, with the half of the display server the session runs on (X11 or Wayland, as GDK
// opens the display). Construct once in main, before the controller.
class LinuxPlatform {
public:
    // Members are built in the order of their declaration, whatever this list says. The main loop
    // is thus ready for runningCopies_, and takesOver() has its answer before the application is
    // built with it.
    LinuxPlatform(int argc, char** argv)
        : runningCopies_(argc, argv, mainLoop_), application_(argc, argv, runningCopies_.takesOver()) {
        // The body runs after all members are built, so platformTerms_ exists although it is
        // declared well below server_. The callback keeps this, so the object has to stay at one
        // address for as long as the server may report a key.
        server_->followGestureKey([this](const std::string& key) { platformTerms_.setGestureKey(key); });
    }

    Platform platform() {
        // C++20 wants designators in the order the struct declares its fields, so a new role goes
        // at the matching place in its group, not at the end.
        return Platform{
            .system =
                {
                    .application = application_,
                    .mainLoop = mainLoop_,
                    .runningCopies = runningCopies_,
                    .defaults = defaults_,
                    .codecs = codecs_,
                    .alerts = alerts_,
                    .workspace = workspace_,
                    .haptics = haptics_,
                    .platformTerms = platformTerms_,
                    .unicodeText = unicodeText_,
                },
            .input =
                {
                    .eventMonitors = server_->eventMonitors(),
                    .hotKeys = server_->hotKeys(),
                    .keyboardEventTap = keyboardEventTap_,
                    .permissions = server_->permissions(),
                },
            .display =
                {
                    .screens = screens_,
                    .screenCapture = server_->screenCapture(),
                    .screenshotTool = screenshotTool_,
                    .imaging = imaging_,
                },
            .network =
                {
                    .http = http_,
                    .secureStore = secureStore_,
                },
            .windows =
                {
                    .askPanelWindow = askPanelWindow_,
                    .trailSurfaces = trailSurfaces_,
                    .hudWindows = hudWindows_,
                    .notchWindows = notchWindows_,
                    .onboardingWindow = onboardingWindow_,
                },
            .shell =
                {
                    .statusBar = statusBar_,
                    .loginItem = loginItem_,
                },
        };
    }
    // The same object that platform() gives as system.application.
    Application& application() { return application_; }

private:
    // The copies come first: the running copy is learned before the application takes its name over.
    GlibMainLoop mainLoop_;
    DBusRunningCopies runningCopies_;
    GtkApplicationHost application_;
    // Never null, since every branch of forSession() returns a new object; the uses of server_ in
    // this class therefore need no check. It needs application_ and mainLoop_ above it.
    std::unique_ptr<DisplayServer> server_ = DisplayServers::forSession(mainLoop_, application_);
    // Refers to something the server gave out, so server_ must not be reset or replaced while a
    // window exists. Being declared before the windows, server_ is also destroyed after them.
    WindowPlacement& placement_ = server_->placement();
    GdkScreens screens_{placement_};
    GtkAlerts alerts_;
    GlibCodecs codecs_;
    KeyFileDefaults defaults_;
    // The service hands out the session as a cookie too; the Secret Service alone keeps it.
    SoupHttpClient http_{SoupHttpClient::defaultCookieJarPath(), {TranslateHudPanel::kSessionCookieName}};
    SecretServiceStore secureStore_;
    CommandScreenshotTool screenshotTool_;
    CairoImaging imaging_;
    GtkAskPanelWindow askPanelWindow_{placement_};
    RefusedKeyboardEventTap keyboardEventTap_;
    GtkTrailSurfaces trailSurfaces_{placement_};
    // WebKit is loaded when the first web view is made, after the application has taken its name.
    WebKitModule webKit_;
    // Takes webKit_, which has to stay declared above it; notchWindows_ in turn takes these HUD
    // windows and has to stay below.
    GtkHudWindows hudWindows_{placement_, webKit_};
    GtkNotchWindows notchWindows_{placement_, hudWindows_};
    GioWorkspace workspace_;
    SilentHaptics haptics_;
    // The session and the extension state are read from the server once, here; the gesture key
    // comes later, through the callback set in the constructor.
    LinuxPlatformTerms platformTerms_{server_->termsSession(), server_->shellExtensionState()};
    IcuUnicodeText unicodeText_;
    GtkOnboardingWindow onboardingWindow_{placement_, haptics_};
    AyatanaStatusBar statusBar_;
    XdgAutostartEntry loginItem_ = XdgAutostartEntry::forThisProgram();
};

}  // namespace orbel
