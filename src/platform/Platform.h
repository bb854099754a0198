#pragma once

#include "platform/Alerts.h"
#include "platform/Application.h"
#include "platform/AskPanelWindow.h"
#include "platform/Codecs.h"
#include "platform/Defaults.h"
#include "platform/EventMonitors.h"
#include "platform/Haptics.h"
#include "platform/HotKeys.h"
#include "platform/HttpClient.h"
#include "platform/HudWindow.h"
#include "platform/Imaging.h"
#include "platform/KeyboardEventTap.h"
#include "platform/LoginItem.h"
#include "platform/MainLoop.h"
#include "platform/NotchWindow.h"
#include "platform/OnboardingWindow.h"
#include "platform/Permissions.h"
#include "platform/PlatformTerms.h"
#include "platform/RunningCopies.h"
#include "platform/ScreenCapture.h"
#include "platform/Screens.h"
#include "platform/ScreenshotTool.h"
#include "platform/SecureStore.h"
#include "platform/StatusItem.h"
#include "platform/TrailSurface.h"
#include "platform/UnicodeText.h"
#include "platform/Workspace.h"

namespace orbel {

// The roles of one desktop, handed to the application controller, grouped by what they serve. The platform owns
// them and outlives the controller.
struct Platform {
    // The process and what every part of it shares.
    struct System {
        Application& application;
        MainLoop& mainLoop;
        RunningCopies& runningCopies;
        Defaults& defaults;
        Codecs& codecs;
        Alerts& alerts;
        Workspace& workspace;
        Haptics& haptics;
        PlatformTerms& platformTerms;
        UnicodeText& unicodeText;
    };
    // What the user does anywhere on the desktop, and whether we may see it.
    struct Input {
        EventMonitors& eventMonitors;
        HotKeys& hotKeys;
        KeyboardEventTap& keyboardEventTap;
        Permissions& permissions;
    };
    // The screens and their pixels.
    struct Display {
        Screens& screens;
        ScreenCapture& screenCapture;
        ScreenshotTool& screenshotTool;
        Imaging& imaging;
    };
    // The service: HTTP with its cookies, and where the session is kept.
    struct Network {
        HttpClient& http;
        SecureStore& secureStore;
    };
    // Our own windows.
    struct Windows {
        AskPanelWindow& askPanelWindow;
        TrailSurfaces& trailSurfaces;
        HudWindows& hudWindows;
        NotchWindows& notchWindows;
        OnboardingWindow& onboardingWindow;
    };
    // The tray and start at login.
    struct Shell {
        StatusBar& statusBar;
        LoginItem& loginItem;
    };

    System system;
    Input input;
    Display display;
    Network network;
    Windows windows;
    Shell shell;
};

}  // namespace orbel
