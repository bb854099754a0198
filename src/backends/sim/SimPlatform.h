/*
 * Builds a complete set of platform roles around one virtual main loop and bundles them for the
 * code under test. The roles that take the loop share its clock and queue, so a single advance()
 * on mainLoop drives HTTP answers, picture encodings, HUD animations and launch completions
 * together. A test hands over platform() and then works on the members themselves.
 */
#pragma once

#include "platform/Platform.h"
#include "backends/icu/IcuUnicodeText.h"
#include "backends/sim/SimAlerts.h"
#include "backends/sim/SimApplication.h"
#include "backends/sim/SimAskPanelWindow.h"
#include "backends/sim/SimCodecs.h"
#include "backends/sim/SimDefaults.h"
#include "backends/sim/SimEventMonitors.h"
#include "backends/sim/SimHaptics.h"
#include "backends/sim/SimHotKeys.h"
#include "backends/sim/SimHttpClient.h"
#include "backends/sim/SimHudWindow.h"
#include "backends/sim/SimImaging.h"
#include "backends/sim/SimKeyboardEventTap.h"
#include "backends/sim/SimMainLoop.h"
#include "backends/sim/SimNotchWindow.h"
#include "backends/sim/SimOnboardingWindow.h"
#include "backends/sim/SimPermissions.h"
#include "backends/sim/SimPlatformTerms.h"
#include "backends/sim/SimRunningCopies.h"
#include "backends/sim/SimScreenCapture.h"
#include "backends/sim/SimScreens.h"
#include "backends/sim/SimScreenshotTool.h"
#include "backends/sim/SimSecureStore.h"
#include "backends/sim/SimStatusBar.h"
#include "backends/sim/SimTrailSurfaces.h"
#include "backends/sim/SimWorkspace.h"

#include <cmath>
#include <numbers>

namespace orbel {

// Every simulated role in one place; tests reach each one directly to script it or read what happened.
struct SimPlatform {
    SimApplication application;
    // Declared ahead of the members that take it. Members are destroyed in reverse order, so the
    // loop outlives them. They refer to the loop inside this very object, which therefore has to
    // stay where it was built.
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
    // The one member taken from the ICU backend and not simulated.
    IcuUnicodeText unicodeText;
    SimNotchWindows notchWindows;
    SimOnboardingWindow onboardingWindow;
    SimStatusBar statusBar;
    SimLoginItem loginItem;

    Platform platform() {
        // Designated initialisers must follow the order in which Platform and its groups declare
        // their fields, so a new role has to be placed to match.
        return Platform{
            .system =
                {
                    .application = application,
                    .mainLoop = mainLoop,
                    .runningCopies = runningCopies,
                    .defaults = defaults,
                    .codecs = codecs,
                    .alerts = alerts,
                    .workspace = workspace,
                    .haptics = haptics,
                    .platformTerms = platformTerms,
                    .unicodeText = unicodeText,
                },
            .input =
                {
                    .eventMonitors = eventMonitors,
                    .hotKeys = hotKeys,
                    .keyboardEventTap = keyboardEventTap,
                    .permissions = permissions,
                },
            .display =
                {
                    .screens = screens,
                    .screenCapture = screenCapture,
                    .screenshotTool = screenshotTool,
                    .imaging = imaging,
                },
            .network =
                {
                    .http = http,
                    .secureStore = secureStore,
                },
            .windows =
                {
                    .askPanelWindow = askPanelWindow,
                    .trailSurfaces = trailSurfaces,
                    .hudWindows = hudWindows,
                    .notchWindows = notchWindows,
                    .onboardingWindow = onboardingWindow,
                },
            .shell =
                {
                    .statusBar = statusBar,
                    .loginItem = loginItem,
                },
        };
    }

    // The pointer taken once around a circle over one of our own windows, as the manual gesture is drawn.
    void circleOverOwnWindow(Point centre, double radius, int steps = 36) {
        // Both ends are included: the default 36 steps give 37 moves, 10 degrees apart, and the
        // last returns to the starting point and closes the circle. With centre (100, 100) and
        // radius 50, the path starts at (150, 100), reaches (100, 150) at i = 9 and ends at (150,
        // 100) again, up to rounding. `steps` must be at least 1, as it is the divisor below.
        for (int i = 0; i <= steps; ++i) {
            const double angle = 2 * std::numbers::pi * i / steps;
            // The pointer moves before the event is sent, so a handler that looks up the pointer
            // position during the event finds the new one.
            screens.movePointer({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
            eventMonitors.sendToOwnWindow({EventType::mouseMoved, 0, 0});
        }
    }
};

}  // namespace orbel
