#include "app/AppDelegate.h"

#include "app/ScreenRecordingAlert.h"
#include "app/ServerAddressPrompt.h"
#include "notch/ClipListRules.h"

namespace orbel {

AppDelegate::AppDelegate(Platform platform)
    : platform_(platform),
      settings_(platform.defaults),
      tokenStore_(platform.secureStore),
      transport_(platform.http, platform.codecs, tokenStore_),
      accountApi_(transport_),
      signInFlow_(accountApi_, tokenStore_, platform.mainLoop, platform.unicodeText),
      self_(std::make_shared<AppDelegate*>(this)),
      monitor_(std::make_shared<GlobalCircleMonitor>(
          GlobalCircleMonitor::Roles{platform.mainLoop, platform.screens, platform.eventMonitors, platform.hotKeys,
                                     platform.keyboardEventTap, platform.trailSurfaces})),
      askPanel_(
          CircleAskPanel::create(platform.askPanelWindow, platform.eventMonitors, platform.mainLoop, platform.screens)),
      regionCapture_(platform.screenCapture, platform.screenshotTool, platform.imaging, platform.codecs,
                     platform.screens) {}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching() {
    launched_ = true;
    createHudPanel();
    createNotchPanel();
    installMonitorCallbacks();
    installAskPanelCallbacks();
    publishActions();
    clipCalls_->sync();
    fetchUsage();
    monitor_->startMonitoring();
    refreshPermissionStatus();
}

// Reopening opens the island and keeps it open.
void AppDelegate::applicationShouldHandleReopen() {
    if (!notchPanel_) return;
    refreshPermissionStatus();
    notchPanel_->pinnedOpen = true;
    notchPanel_->expandPanel();
    notchPanel_->panel().makeKeyAndOrderFront(true);
}

void AppDelegate::applicationDidBecomeActive() {
    if (notchPanel_) refreshPermissionStatus();
}

void AppDelegate::promptServerURL() {
    const auto address = ServerAddressPrompt(platform_.alerts, settings_).run();
    if (!address) return;
    notchState().serverURL = *address;
    // The page and its session cookie move to the new service at once.
    hudPanel_->serverBaseURL = *address;
    hudPanel_->loadHud();
}

// The panel belongs to the controller and dies with it, so its callbacks may hold the controller directly.
void AppDelegate::createHudPanel() {
    const SessionTokenStore& tokens = tokenStore_;
    hudPanel_ = TranslateHudPanel::create({platform_.mainLoop, platform_.screens, platform_.codecs},
                                          platform_.hudWindows.create(), settings_.serverBaseURL(),
                                          [&tokens] { return tokens.readSessionToken(); });
    hudPanel_->onDismiss = [this] {
        hideTrail();
        notchState().overlayVisible = false;
    };
    hudPanel_->onVisibilityChanged = [this](bool visible) { hudVisibilityChanged(visible); };
    hudPanel_->onClipsFound = [this](const std::vector<NotchRagClip>& clips) { mergeFoundClips(clips); };
    hudPanel_->onUsageUpdated = [this](double remainingPct, const std::string& resetLabel) {
        notchState().usageRemainingPct = remainingPct;
        notchState().usageResetLabel = resetLabel;
    };
    // onOpenAccount stays empty until the account screen exists: the page's account button has nowhere to go yet.
}

// The island and its callbacks. What belongs to windows of other screens (the permission steps, the setup guide)
// is wired where those windows are made.
void AppDelegate::createNotchPanel() {
    notchPanel_ = NotchPanelController::create({platform_.mainLoop, platform_.screens, platform_.eventMonitors,
                                                platform_.haptics, platform_.platformTerms, platform_.unicodeText,
                                                signInFlow_},
                                               platform_.notchWindows.create(), settings_.playerOrigins());
    const std::weak_ptr<NotchPanelController> weakPanel = notchPanel_;
    const Settings& settings = settings_;
    clipCalls_.emplace(platform_.http, platform_.codecs, [&settings] { return settings.serverBaseURL(); }, weakPanel);
    NotchPanelController& notch = *notchPanel_;
    notch.state.serverURL = settings_.serverBaseURL();
    notch.onToggleOverlay = weakly(&AppDelegate::toggleOverlay);
    // The island has already flipped its own flag; the monitor follows.
    notch.onToggleCircling = [weak = std::weak_ptr<AppDelegate*>(self_)](bool on) {
        if (const auto self = weak.lock()) (*self)->setCirclingEnabled(on);
    };
    notch.onToggleSaveClip = [weak = std::weak_ptr<AppDelegate*>(self_)](const NotchRagClip& clip) {
        if (const auto self = weak.lock()) (*self)->clipCalls_->save(clip);
    };
    notch.onDeleteClip = [weak = std::weak_ptr<AppDelegate*>(self_)](const NotchRagClip& clip) {
        if (const auto self = weak.lock()) (*self)->clipCalls_->remove(clip);
    };
    notch.onClearClips = [weak = std::weak_ptr<AppDelegate*>(self_)] {
        if (const auto self = weak.lock()) (*self)->clipCalls_->clear();
    };
    notch.onWillExpand = [weak = std::weak_ptr<AppDelegate*>(self_)] {
        const auto self = weak.lock();
        if (!self) return;
        (*self)->refreshPermissionStatus();
        (*self)->clipCalls_->sync();
        (*self)->fetchUsage();
    };
    notch.onAuthChanged = [weak = std::weak_ptr<AppDelegate*>(self_)] {
        const auto self = weak.lock();
        if (!self) return;
        (*self)->hudPanel_->loadHud();
        (*self)->fetchUsage();
    };
    notch.onRefreshAccount = [weak = std::weak_ptr<AppDelegate*>(self_)] {
        const auto self = weak.lock();
        if (!self) return;
        (*self)->fetchUsage();
        (*self)->refreshPermissionStatus();
    };
    notch.onEditServer = weakly(&AppDelegate::promptServerURL);
    notch.onQuit = [&application = platform_.application] { application.terminate(); };
}

// The answer lands in the island without animation; one without an e-mail signs the island's pane out.
void AppDelegate::fetchUsage() {
    const std::weak_ptr<NotchPanelController> weakPanel = notchPanel_;
    accountApi_.fetchUsage(settings_.serverBaseURL(), [weakPanel](const UsageReport& report) {
        const auto panel = weakPanel.lock();
        if (!panel) return;
        panel->state.usageRemainingPct = report.remainingPct;
        panel->state.usageResetLabel = report.resetLabel;
        panel->state.accountEmail = report.email;
    });
}

// Permissions are read afresh every time, never stored. A key tap the desktop refused earlier is tried again.
void AppDelegate::refreshPermissionStatus() {
    const bool accessibility = platform_.permissions.accessibilityTrusted();
    const bool screenRecording = platform_.permissions.screenCapturePreflight();
    notchState().axGranted = accessibility;
    notchState().srGranted = screenRecording;
    if (accessibility && !monitor_->keyTapPort() && platform_.permissions.accessibilityTrusted()) {
        monitor_->installKeyTap();
    }
}

// The monitor and the panel belong to the controller and die with it, so their callbacks may hold it directly.
void AppDelegate::installMonitorCallbacks() {
    monitor_->onLoopCompleted = [this](const DetectedLoop& loop, const Screen& screen) {
        startCircleFlow(loop, screen);
    };
    monitor_->onNudgeOverlay = [this](bool toEdge, double dx, double dy) { return nudgeOverlay(toEdge, dx, dy); };
    monitor_->onToggleOverlay = [this] { toggleOverlay(); };
}

void AppDelegate::installAskPanelCallbacks() {
    askPanel_->onSubmit = [this](const std::string& question) { submit(question); };
    askPanel_->onDismiss = [this] { hideTrail(); };
}

void AppDelegate::publishActions() {
    platform_.application.addAction(kTriggerManualAction, weakly(&AppDelegate::triggerManual));
    platform_.application.addAction(kToggleCirclingAction, weakly(&AppDelegate::toggleCircling));
    platform_.application.addAction(kToggleHudAction, weakly(&AppDelegate::toggleOverlay));
    platform_.application.addAction(kPromptServerAction, weakly(&AppDelegate::promptServerURL));
}

// The monitor has drawn the finalized loop. The capture starts on the next turn of the loop, so the monitor gets
// its answer at once; overlapping captures each finish on their own and the last to finish wins.
void AppDelegate::startCircleFlow(const DetectedLoop& loop, const Screen& screen) {
    latestLoopRect_ = loop.boundingRect;
    latestScreen_ = screen;
    const std::weak_ptr<AppDelegate*> weak = self_;
    platform_.mainLoop.post([weak, loop, screen] {
        auto self = weak.lock();
        if (!self) return;
        // The trail must not be in the captured pixels.
        (*self)->hideTrail();
        (*self)->regionCapture_.captureCircledRegion(loop.boundingRect, screen,
                                                     [weak, loop, screen](CaptureResult result) {
                                                         if (auto alive = weak.lock())
                                                             (*alive)->captureFinished(loop, screen, result);
                                                     });
    });
}

void AppDelegate::captureFinished(const DetectedLoop& loop, const Screen& screen, const CaptureResult& result) {
    if (const auto* error = std::get_if<ScreenCaptureError>(&result)) {
        showScreenRecordingAlert(error->description());
        return;
    }
    latestCapturedImage_ = std::get<std::string>(result);
    if (!monitor_->trailWindow) {
        monitor_->trailWindow = std::make_unique<CircleTrailWindow>(platform_.trailSurfaces, screen);
    }
    monitor_->trailWindow->show(screen, loop.points, loop.points, true);
    askPanel_->showNearLoop(screen, loop.boundingRect);
}

// Hands the latest capture and the question on to the explanation panel.
void AppDelegate::submit(const std::string& question) {
    if (!latestCapturedImage_) return;
    const std::optional<Screen> screen = latestScreen_ ? latestScreen_ : platform_.screens.mainScreen();
    if (!screen) return;
    hideTrail();
    notchState().overlayVisible = true;
    // The image stays: another question from the same panel explains the same capture.
    hudPanel_->showExplanation(*latestCapturedImage_, question, latestLoopRect_, *screen);
}

// While the HUD shows, ⌘-arrows move it; without a key tap they are hot keys, held only meanwhile.
void AppDelegate::hudVisibilityChanged(bool visible) {
    if (visible != monitor_->arrowsActive) {
        monitor_->arrowsActive = visible;
        if (!monitor_->keyTapPort()) {
            if (visible) {
                monitor_->registerArrowHotKeys();
            } else {
                monitor_->unregisterArrowHotKeys();
            }
        }
    }
    notchState().overlayVisible = visible;
}

// Through the island's own replacement, so that a list with nothing saved leaves the Saved tab.
void AppDelegate::mergeFoundClips(const std::vector<NotchRagClip>& clips) {
    auto merged = orbel::mergeFoundClips(clips, notchState().recentClips.get());
    notchState().withAnimation(kClipListAnimation, [&] { notchPanel_->setRecentClips(std::move(merged)); });
}

// A hidden HUD has nothing to move, and the key goes on to the focused application.
bool AppDelegate::nudgeOverlay(bool toEdge, double dx, double dy) {
    if (!hudPanel_->isVisible()) return false;
    hudPanel_->nudgeHud(toEdge, dx, dy);
    return true;
}

void AppDelegate::hideTrail() {
    if (monitor_->trailWindow) monitor_->trailWindow->hide();
}

void AppDelegate::showScreenRecordingAlert(const std::string& description) {
    platform_.alerts.runModal(ScreenRecordingAlert::request(description));
}

// The menu, the island and ⌘\ all come here, so the island's flag always matches the HUD afterwards.
void AppDelegate::toggleOverlay() {
    if (hudPanel_->isVisible()) {
        hudPanel_->hideHud();
    } else {
        hudPanel_->revealHud();
    }
    notchState().overlayVisible = hudPanel_->isVisible();
}

void AppDelegate::triggerManual() { monitor_->beginManualGesture(); }

void AppDelegate::toggleCircling() { setCirclingEnabled(!monitor_->enabled); }

// Every way of pausing comes here, so the island's dot and texts always match the monitor.
void AppDelegate::setCirclingEnabled(bool on) {
    monitor_->enabled = on;
    if (!on) monitor_->cancelGesture();
    if (notchPanel_ && notchState().circlingEnabled != on) notchState().circlingEnabled = on;
}

}  // namespace orbel
