/*
 * Bundles one object per platform role and joins them into a Platform, while the same members stay
 * open for a test to script. Several roles are built on the one mainLoop; the screen capture, for
 * example, posts its answers there instead of calling back directly. circleOverOwnWindow() drives
 * two roles together, the pointer and the event monitors, to act out a gesture.
 */
#pragma once

#include "platform/Platform.h"
#include "platform/icu/IcuUnicodeText.h"
#include "platform/sim/SimAlerts.h"
#include "platform/sim/SimApplication.h"
#include "platform/sim/SimAskPanelWindow.h"
#include "platform/sim/SimCodecs.h"
#include "platform/sim/SimDefaults.h"
#include "platform/sim/SimEventMonitors.h"
#include "platform/sim/SimHaptics.h"
#include "platform/sim/SimHotKeys.h"
#include "platform/sim/SimHttpClient.h"
#include "platform/sim/SimHudWindow.h"
#include "platform/sim/SimImaging.h"
#include "platform/sim/SimKeyboardEventTap.h"
#include "platform/sim/SimMainLoop.h"
#include "platform/sim/SimNotchWindow.h"
#include "platform/sim/SimOnboardingWindow.h"
#include "platform/sim/SimPermissions.h"
#include "platform/sim/SimPlatformTerms.h"
#include "platform/sim/SimRunningCopies.h"
#include "platform/sim/SimScreenCapture.h"
#include "platform/sim/SimScreens.h"
#include "platform/sim/SimScreenshotTool.h"
#include "platform/sim/SimSecureStore.h"
#include "platform/sim/SimStatusBar.h"
#include "platform/sim/SimTrailSurfaces.h"
#include "platform/sim/SimWorkspace.h"

#include <cmath>
#include <numbers>

namespace orbel {

// Every simulated role in one place; tests reach each one directly to script it or read what happened.
struct SimPlatform {
    SimApplication application;
    // Declared ahead of the roles that take it: members are built in this order and destroyed in
    // reverse, so the loop exists before them and goes after them.
    SimMainLoop mainLoop;
    SimScreens screens;
    SimAlerts alerts;
    SimCodecs codecs;
    SimDefaults defaults;
    SimHttpClient http{mainLoop};
    SimSecureStore secureStore;
    SimScreenCapture screenCapture{mainLoop};
    SimScreenshotTool screenshotTool;
    SimImaging imaging{mainLoop};
    SimAskPanelWindow askPanelWindow;
    SimEventMonitors eventMonitors;
    SimHotKeys hotKeys;
    SimKeyboardEventTap keyboardEventTap;
    SimTrailSurfaces trailSurfaces;
    SimHudWindows hudWindows{mainLoop};
    SimPermissions permissions;
    SimWorkspace workspace;
    SimHaptics haptics;
    SimRunningCopies runningCopies{mainLoop};
    SimPlatformTerms platformTerms;
    // The ICU implementation itself, not a simulated one.
    IcuUnicodeText unicodeText;
    SimNotchWindows notchWindows;
    SimOnboardingWindow onboardingWindow;
    SimStatusBar statusBar;
    SimLoginItem loginItem;

    // Designated initialisers must keep the order in which Platform declares its members, so a new
    // role needs the matching place here.
    Platform platform() {
        return Platform{
            .application = application,
            .mainLoop = mainLoop,
            .screens = screens,
            .alerts = alerts,
            .codecs = codecs,
            .defaults = defaults,
            .http = http,
            .secureStore = secureStore,
            .screenCapture = screenCapture,
            .screenshotTool = screenshotTool,
            .imaging = imaging,
            .askPanelWindow = askPanelWindow,
            .eventMonitors = eventMonitors,
            .hotKeys = hotKeys,
            .keyboardEventTap = keyboardEventTap,
            .trailSurfaces = trailSurfaces,
            .hudWindows = hudWindows,
            .permissions = permissions,
            .workspace = workspace,
            .haptics = haptics,
            .runningCopies = runningCopies,
            .platformTerms = platformTerms,
            .unicodeText = unicodeText,
            .notchWindows = notchWindows,
            .onboardingWindow = onboardingWindow,
            .statusBar = statusBar,
            .loginItem = loginItem,
        };
    }

    // The pointer taken once around a circle over one of our own windows, as the manual gesture is drawn.
    void circleOverOwnWindow(Point centre, double radius, int steps = 36) {
        // Both ends are included, so the last point falls back on the first and closes the circle:
        // 36 steps make 37 moves, 10 degrees apart. steps must not be 0, which would divide by
        // zero.
        for (int i = 0; i <= steps; ++i) {
            const double angle = 2 * std::numbers::pi * i / steps;
            // The pointer moves before the event is sent, so that a handler reading the position
            // finds the new point. At step 9 of 36 the angle is a quarter turn, giving centre.y +
            // radius.
            screens.movePointer({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
            eventMonitors.sendToOwnWindow({EventType::mouseMoved, 0, 0});
        }
    }
};

}  // namespace orbel
