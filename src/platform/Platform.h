#pragma once

#include "platform/Alerts.h"
#include "platform/Application.h"
#include "platform/AskPanelWindow.h"
#include "platform/Codecs.h"
#include "platform/Defaults.h"
#include "platform/HttpClient.h"
#include "platform/Imaging.h"
#include "platform/MainLoop.h"
#include "platform/ScreenCapture.h"
#include "platform/Screens.h"
#include "platform/SecureStore.h"
#include "platform/ScreenshotTool.h"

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
};

}  // namespace orbel
