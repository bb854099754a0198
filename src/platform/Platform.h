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

// The roles of one desktop, handed to the application controller. The platform owns them and outlives it.
struct Platform {
    Application& application;
    MainLoop& mainLoop;
    Screens& screens;
    Alerts& alerts;
    Codecs& codecs;
    Defaults& defaults;
    HttpClient& http;
    SecureStore& secureStore;
    ScreenCapture& screenCapture;
    ScreenshotTool& screenshotTool;
    Imaging& imaging;
    AskPanelWindow& askPanelWindow;
    EventMonitors& eventMonitors;
    HotKeys& hotKeys;
    KeyboardEventTap& keyboardEventTap;
    TrailSurfaces& trailSurfaces;
    HudWindows& hudWindows;
    Permissions& permissions;
    Workspace& workspace;
    Haptics& haptics;
    RunningCopies& runningCopies;
    PlatformTerms& platformTerms;
    UnicodeText& unicodeText;
    NotchWindows& notchWindows;
    OnboardingWindow& onboardingWindow;
    // The tray and start at login.
    StatusBar& statusBar;
    LoginItem& loginItem;
};

}  // namespace orbel
