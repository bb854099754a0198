#include "app/AppDelegate.h"

namespace orbel {

AppDelegate::AppDelegate(Platform platform)
    : platform_(platform),
      self_(std::make_shared<AppDelegate*>(this)),
      monitor_(std::make_shared<GlobalCircleMonitor>(
          GlobalCircleMonitor::Roles{platform.mainLoop, platform.screens, platform.eventMonitors, platform.hotKeys,
                                     platform.keyboardEventTap, platform.trailSurfaces})) {}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching() {
    launched_ = true;
    installMonitorCallbacks();
    publishActions();
    monitor_->startMonitoring();
}

void AppDelegate::applicationShouldHandleReopen() {}

void AppDelegate::applicationDidBecomeActive() {}

// The monitor belongs to the controller and dies with it, so its callbacks may hold the controller directly.
void AppDelegate::installMonitorCallbacks() {
    monitor_->onLoopCompleted = [this](const DetectedLoop& loop, const Screen& screen) {
        startCircleFlow(loop, screen);
    };
    // Without a visible HUD there is nothing to move, and the key goes on to the focused application.
    monitor_->onNudgeOverlay = [](bool, double, double) { return false; };
    monitor_->onToggleOverlay = [this] { toggleOverlay(); };
}

void AppDelegate::publishActions() {
    const std::weak_ptr<AppDelegate*> weak = self_;
    auto command = [weak](void (AppDelegate::*method)()) {
        return [weak, method] {
            if (auto self = weak.lock()) ((*self)->*method)();
        };
    };
    platform_.application.addAction(kTriggerManualAction, command(&AppDelegate::triggerManual));
    platform_.application.addAction(kToggleCirclingAction, command(&AppDelegate::toggleCircling));
    platform_.application.addAction(kToggleHudAction, command(&AppDelegate::toggleOverlay));
}

// The monitor has drawn the finalized loop; it stays on screen as the mark of what was circled.
void AppDelegate::startCircleFlow(const DetectedLoop& loop, const Screen& screen) {
    latestLoopRect_ = loop.boundingRect;
    latestScreen_ = screen;
}

// Shows or hides the HUD; until the HUD panel exists there is nothing to show.
void AppDelegate::toggleOverlay() {}

void AppDelegate::triggerManual() { monitor_->beginManualGesture(); }

void AppDelegate::toggleCircling() { setCirclingEnabled(!monitor_->enabled); }

void AppDelegate::setCirclingEnabled(bool on) {
    monitor_->enabled = on;
    if (!on) monitor_->cancelGesture();
}

}  // namespace orbel
