#include "app/AppDelegate.h"

#include "app/OnboardingGate.h"
#include "app/ScreenRecordingAlert.h"
#include "app/ServerAddressPrompt.h"
#include "notch/ClipListRules.h"

#include <utility>

namespace orbel {

AppDelegate::AppDelegate(Platform platform)
    : platform_(platform),
      settings_(platform.system.defaults),
      tokenStore_(platform.network.secureStore, [this] { return settings_.serverBaseURL(); }),
      transport_(platform.network.http, platform.system.codecs, tokenStore_),
      accountApi_(transport_),
      signInFlow_(accountApi_, tokenStore_, platform.system.mainLoop, platform.system.unicodeText),
      settingsOpener_(platform.input.permissions, platform.system.workspace),
      singleInstance_(platform.system.runningCopies, platform.system.application, platform.system.mainLoop),
      self_(std::make_shared<AppDelegate*>(this)),
      monitor_(std::make_shared<GlobalCircleMonitor>(GlobalCircleMonitor::Roles{
          platform.system.mainLoop, platform.display.screens, platform.input.eventMonitors, platform.input.hotKeys,
          platform.input.keyboardEventTap, platform.windows.trailSurfaces})),
      askPanel_(CircleAskPanel::create(platform.windows.askPanelWindow, platform.input.eventMonitors,
                                       platform.system.mainLoop, platform.display.screens)),
      regionCapture_(platform.display.screenCapture, platform.display.screenshotTool, platform.display.imaging,
                     platform.system.codecs, platform.display.screens),
      statusMenu_(platform.shell.statusBar, platform.system.platformTerms) {
    std::vector<std::string> names;
    for (const Command& command : commands()) names.emplace_back(command.name);
    platform_.system.application.describeCommands(names);
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching() {
    if (!singleInstance_.checkAtLaunch()) return;
    launched_ = true;
    createHudPanel();
    createNotchPanel();
    createOnboarding();
    buildStatusMenu();
    installMonitorCallbacks();
    installAskPanelCallbacks();
    publishActions();
    syncSessionCookie();
    clipCalls_->sync();
    fetchUsage();
    monitor_->startMonitoring();
    platform_.input.permissions.onChanged = weakly(&AppDelegate::permissionsChanged);
    platform_.system.platformTerms.onChanged = weakly(&AppDelegate::termsChanged);
    refreshPermissionStatus();
    scheduleOnboardingGate();
}

// Reopening opens the island and keeps it open.
void AppDelegate::applicationShouldHandleReopen() {
    if (!launched_) return;
    refreshPermissionStatus();
    notchPanel_->pinnedOpen = true;
    notchPanel_->expandPanel();
    notchPanel_->panel().makeKeyAndOrderFront(true);
}

// Coming back from the system settings updates the menu and the island at once.
void AppDelegate::applicationDidBecomeActive() {
    if (launched_) refreshPermissionStatus();
}

void AppDelegate::refreshPermissionStatus() {
    const bool accessibility = platform_.input.permissions.accessibilityTrusted();
    const bool screenRecording = platform_.input.permissions.screenCapturePreflight();
    statusMenu_.showPermissions(accessibility, screenRecording);
    notchState().axGranted = accessibility;
    notchState().srGranted = screenRecording;
    permissionsRead(accessibility);
}

// A key tap the desktop refused earlier is retried whenever Accessibility reads as granted.
void AppDelegate::permissionsRead(bool accessibility) {
    if (accessibility && !monitor_->keyTapPort() && platform_.input.permissions.accessibilityTrusted()) {
        monitor_->installKeyTap();
    }
}

// The desktop answered later than it was read: everything that shows a permission reads it again.
void AppDelegate::permissionsChanged() {
    refreshPermissionStatus();
    onboarding_->model().permissionsAnswered();
}

// The desktop bound the gesture to another key: every text that names it is made again.
void AppDelegate::termsChanged() {
    statusMenu_.showTerms();
    notchState().notify("platformTerms");
    onboarding_->model().notify("platformTerms");
}

void AppDelegate::fetchUsage() {
    accountApi_.fetchUsage(settings_.serverBaseURL(), [weak = std::weak_ptr<AppDelegate*>(self_)](
                                                          const UsageReport& usage) {
        auto self = weak.lock();
        if (!self) return;
        NotchPanelState& state = (*self)->notchState();
        state.usageRemainingPct = usage.remainingPct;
        state.usageResetLabel = usage.resetLabel;
        state.accountEmail = usage.email;
    });
}

void AppDelegate::relaunch() { singleInstance_.relaunch(); }

// Decided when the delay ends: a desktop whose permissions answer later has answered by then.
void AppDelegate::scheduleOnboardingGate() {
    platform_.system.mainLoop.runAfter(kOnboardingDelay, [weak = std::weak_ptr<AppDelegate*>(self_)] {
        auto self = weak.lock();
        if (!self) return;
        AppDelegate& app = **self;
        if (shouldShowOnboardingAtLaunch(app.settings_.onboardingCompleted(),
                                         app.tokenStore_.readSessionToken().has_value(),
                                         app.platform_.input.permissions)) {
            app.onboarding_->showOnboarding(false);
        }
    });
}

void AppDelegate::promptServerURL() {
    const auto address = ServerAddressPrompt(platform_.system.alerts, settings_).run();
    if (!address) return;
    statusMenu_.showServer(*address);
    notchState().serverURL = *address;
    onboarding_->model().serverBaseURL = *address;
    syncSessionCookie();
    // The page and its session cookie move to the new service at once.
    hudPanel_->serverBaseURL = *address;
    hudPanel_->loadHud();
}

// The panel belongs to the controller and dies with it, so its callbacks may hold the controller directly.
void AppDelegate::createHudPanel() {
    const SessionTokenStore& tokens = tokenStore_;
    auto window = platform_.windows.hudWindows.create();
    // The page plays clips in place with the same player as the island.
    window->webView().setEmbeddedOrigins({settings_.playerOrigins().embedOrigin});
    hudPanel_ =
        TranslateHudPanel::create({platform_.system.mainLoop, platform_.display.screens, platform_.system.codecs},
                                  std::move(window), settings_.serverBaseURL(),
                                  [&tokens](const std::string& base) { return tokens.readSessionTokenFor(base); });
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
    hudPanel_->onOpenAccount = [this] { onboarding_->showOnboarding(false); };
}

// The island and its callbacks.
void AppDelegate::createNotchPanel() {
    notchPanel_ = NotchPanelController::create(
        {platform_.system.mainLoop, platform_.display.screens, platform_.input.eventMonitors, platform_.system.haptics,
         platform_.system.platformTerms, platform_.system.unicodeText, signInFlow_},
        platform_.windows.notchWindows.create(), settings_.playerOrigins());
    const Settings& settings = settings_;
    clipCalls_.emplace(
        platform_.network.http, platform_.system.codecs, [&settings] { return settings.serverBaseURL(); },
        std::weak_ptr<NotchPanelController>(notchPanel_));
    NotchPanelController& notch = *notchPanel_;
    hudPanel_->keepClearOf = [weak = std::weak_ptr<NotchPanelController>(notchPanel_)] {
        const auto island = weak.lock();
        return island ? island->islandRect() : std::nullopt;
    };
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
    notch.onOpenAccessibility = weakly(&AppDelegate::openAccessibilitySettings);
    notch.onOpenScreenRecording = weakly(&AppDelegate::openScreenRecordingSettings);
    notch.onOpenAccount = weakly(&AppDelegate::showSetupGuide);
    // The page carries the session as its cookie; the onboarding window learns of the change from its account.
    notch.onAuthChanged = [weak = std::weak_ptr<AppDelegate*>(self_)] {
        const auto self = weak.lock();
        if (!self) return;
        (*self)->syncSessionCookie();
        (*self)->hudPanel_->loadHud();
        (*self)->fetchUsage();
        (*self)->onboarding_->model().refreshAccount(true, false);
    };
    notch.onRefreshAccount = [weak = std::weak_ptr<AppDelegate*>(self_)] {
        const auto self = weak.lock();
        if (!self) return;
        (*self)->fetchUsage();
        (*self)->refreshPermissionStatus();
    };
    notch.onEditServer = weakly(&AppDelegate::promptServerURL);
    notch.onQuit = weakly(&AppDelegate::quitApp);
}

// The controller and its model live as long as this controller; the model's callbacks may hold it directly.
void AppDelegate::createOnboarding() {
    onboarding_ = std::make_unique<OnboardingWindowController>(
        OnboardingWindowController::Roles{{platform_.system.mainLoop, platform_.input.permissions,
                                           platform_.system.haptics, settings_, tokenStore_, signInFlow_, accountApi_},
                                          platform_.windows.onboardingWindow,
                                          platform_.display.screens,
                                          settingsOpener_,
                                          platform_.system.platformTerms,
                                          platform_.system.unicodeText},
        settings_.serverBaseURL());
    OnboardingModel& model = onboarding_->model();
    // The page carries the session as its cookie, so it reloads with every sign-in and sign-out.
    model.onAuthenticated = [this](const std::string&, const std::string& email) {
        notchState().accountEmail = email;
        syncSessionCookie();
        hudPanel_->loadHud();
        fetchUsage();
    };
    model.onSignedOut = [this] {
        notchState().accountEmail = std::nullopt;
        syncSessionCookie();
        hudPanel_->loadHud();
        fetchUsage();
    };
    model.onRelaunch = [this] { relaunch(); };
    model.onComplete = [this] {
        refreshPermissionStatus();
        fetchUsage();
    };
    model.onPermissionsChanged = [this](bool accessibility, bool screenRecording) {
        notchState().axGranted = accessibility;
        notchState().srGranted = screenRecording;
        permissionsRead(accessibility);
    };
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

void AppDelegate::buildStatusMenu() {
    const StatusMenu::Commands commands{
        .toggleCircling = weakly(&AppDelegate::toggleCircling),
        .triggerManual = weakly(&AppDelegate::triggerManual),
        .toggleHud = weakly(&AppDelegate::toggleOverlay),
        .openAccessibilitySettings = weakly(&AppDelegate::openAccessibilitySettings),
        .openScreenRecordingSettings = weakly(&AppDelegate::openScreenRecordingSettings),
        .openSetupGuide = weakly(&AppDelegate::showSetupGuide),
        .openAccountWindow = weakly(&AppDelegate::showAccount),
        .promptServerURL = weakly(&AppDelegate::promptServerURL),
        .toggleOpenAtLogin = weakly(&AppDelegate::toggleOpenAtLogin),
        .relaunchApp = weakly(&AppDelegate::relaunch),
        .quitApp = weakly(&AppDelegate::quitApp),
    };
    statusMenu_.build(commands,
                      {.circlingEnabled = monitor_->enabled,
                       .serverURL = settings_.serverBaseURL(),
                       .openAtLogin = platform_.shell.loginItem.isEnabled()},
                      weakly(&AppDelegate::menuWillOpen));
}

std::span<const AppDelegate::Command> AppDelegate::commands() {
    static constexpr Command kCommands[] = {
        {kToggleCirclingAction, &AppDelegate::toggleCircling},
        {kTriggerManualAction, &AppDelegate::triggerManual},
        {kToggleHudAction, &AppDelegate::toggleOverlay},
        {kAccessibilitySettingsAction, &AppDelegate::openAccessibilitySettings},
        {kScreenRecordingSettingsAction, &AppDelegate::openScreenRecordingSettings},
        {kSetupGuideAction, &AppDelegate::showSetupGuide},
        {kAccountAction, &AppDelegate::showAccount},
        {kPromptServerAction, &AppDelegate::promptServerURL},
        {kToggleOpenAtLoginAction, &AppDelegate::toggleOpenAtLogin},
        {kRelaunchAction, &AppDelegate::relaunch},
        {kQuitAction, &AppDelegate::quitApp},
    };
    return kCommands;
}

void AppDelegate::publishActions() {
    for (const Command& command : commands()) {
        platform_.system.application.addAction(command.name, weakly(command.method));
    }
}

// The monitor has drawn the finalized loop. The capture starts on the next turn of the loop, so the monitor gets
// its answer at once; overlapping captures each finish on their own and the last to finish wins. The loop stays
// drawn: the capture leaves this application's windows out itself, whereas a trail hidden just before would stay
// on the screen until a compositor had repainted, and could be read back into the picture.
void AppDelegate::startCircleFlow(const DetectedLoop& loop, const Screen& screen) {
    latestLoopRect_ = loop.boundingRect;
    latestScreen_ = screen;
    const std::uint64_t capture = ++capturesStarted_;
    const std::weak_ptr<AppDelegate*> weak = self_;
    platform_.system.mainLoop.post([weak, capture, loop, screen] {
        auto self = weak.lock();
        if (!self) return;
        (*self)->regionCapture_.captureCircledRegion(
            loop.boundingRect, screen,
            [weak, capture](CaptureResult result) {
                if (auto alive = weak.lock()) (*alive)->captureFinished(capture, std::move(result));
            },
            [weak, capture, loop, screen] {
                if (auto alive = weak.lock()) (*alive)->pixelsTaken(capture, loop, screen);
            });
    });
}

// Nothing of ours can enter the picture any more: the loop and the panel show while it is encoded.
void AppDelegate::pixelsTaken(std::uint64_t capture, const DetectedLoop& loop, const Screen& screen) {
    pendingCapture_ = capture;
    waitingQuestion_.reset();
    if (!monitor_->trailWindow) {
        monitor_->trailWindow = std::make_unique<CircleTrailWindow>(platform_.windows.trailSurfaces, screen);
    }
    monitor_->trailWindow->show(screen, loop.points, loop.points, true);
    askPanel_->showNearLoop(screen, loop.boundingRect);
}

void AppDelegate::captureFinished(std::uint64_t capture, CaptureResult result) {
    const bool shown = pendingCapture_ == capture;
    if (shown) pendingCapture_.reset();
    if (const auto* error = std::get_if<ScreenCaptureError>(&result)) {
        if (shown) {
            // The panel went up for pixels that never became a picture.
            waitingQuestion_.reset();
            askPanel_->withdraw();
            hideTrail();
        }
        showScreenRecordingAlert(error->description());
        return;
    }
    latestCapturedImage_ = std::move(std::get<std::string>(result));
    if (shown && waitingQuestion_) {
        const std::string question = std::move(*waitingQuestion_);
        waitingQuestion_.reset();
        submit(question);
    }
}

// Hands the latest capture and the question on to the explanation panel.
void AppDelegate::submit(const std::string& question) {
    if (pendingCapture_) {
        waitingQuestion_ = question;
        return;
    }
    if (!latestCapturedImage_) return;
    const std::optional<Screen> screen = latestScreen_ ? latestScreen_ : platform_.display.screens.mainScreen();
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
    platform_.input.permissions.requestScreenCaptureAccess();
    const AlertResponse answer =
        platform_.system.alerts.runModal(ScreenRecordingAlert::request(description, platform_.system.platformTerms));
    if (answer.buttonIndex == ScreenRecordingAlert::kOpenSystemSettings) {
        openScreenRecordingSettings();
    } else if (answer.buttonIndex == ScreenRecordingAlert::kRelaunchApp) {
        relaunch();
    }
}

void AppDelegate::showAccount() { onboarding_->showOnboarding(false); }

void AppDelegate::showSetupGuide() { onboarding_->showOnboarding(true); }

void AppDelegate::openAccessibilitySettings() { onboarding_->openPermissionStep(1); }

void AppDelegate::openScreenRecordingSettings() { onboarding_->openPermissionStep(2); }

// The menu, the island and ⌘\ all come here, so the island's flag always matches the HUD afterwards.
void AppDelegate::toggleOverlay() {
    if (hudPanel_->isVisible()) {
        hudPanel_->hideHud();
    } else {
        hudPanel_->revealHud();
    }
    notchState().overlayVisible = hudPanel_->isVisible();
}

// Where nothing may follow the pointer across the desktop (GNOME without our shell extension), nothing could be
// circled: the menu's action reads the whole main screen instead.
void AppDelegate::triggerManual() {
    if (platform_.input.permissions.accessibilityTrusted()) return monitor_->beginManualGesture();
    const std::optional<Screen> screen = platform_.display.screens.mainScreen();
    if (!screen) return;
    const Rect f = screen->frame;
    std::vector<Point> edge;
    for (double t : {0.0, 0.5, 1.0}) edge.push_back({f.x + t * f.width, f.y});
    for (double t : {0.5, 1.0}) edge.push_back({f.maxX(), f.y + t * f.height});
    for (double t : {0.5, 0.0}) edge.push_back({f.x + t * f.width, f.maxY()});
    edge.push_back({f.x, f.y + 0.5 * f.height});
    startCircleFlow(DetectedLoop{edge, f}, *screen);
}

void AppDelegate::toggleCircling() { setCirclingEnabled(!monitor_->enabled); }

// Every way of pausing comes here, so the island's dot and texts always match the monitor.
void AppDelegate::setCirclingEnabled(bool on) {
    monitor_->enabled = on;
    if (!on) monitor_->cancelGesture();
    platform_.input.eventMonitors.setHeldGestureWanted(on);
    if (notchPanel_ && notchState().circlingEnabled != on) notchState().circlingEnabled = on;
    statusMenu_.showCircling(on);
}

// The clip library knows the user by the session cookie alone; the client keeps it in memory, so it is handed over
// from the secret store whenever the token or the server may have changed.
void AppDelegate::syncSessionCookie() {
    const std::string server = settings_.serverBaseURL();
    if (sessionCookieServer_ && *sessionCookieServer_ != server) {
        platform_.network.http.setSessionCookie(*sessionCookieServer_, TranslateHudPanel::kSessionCookieName,
                                                std::nullopt);
    }
    platform_.network.http.setSessionCookie(server, TranslateHudPanel::kSessionCookieName,
                                            tokenStore_.readSessionToken());
    sessionCookieServer_ = server;
}

void AppDelegate::toggleOpenAtLogin() {
    platform_.shell.loginItem.setEnabled(!platform_.shell.loginItem.isEnabled());
    // Whatever the desktop recorded, also when it refused.
    statusMenu_.showOpenAtLogin(platform_.shell.loginItem.isEnabled());
}

void AppDelegate::quitApp() { platform_.system.application.terminate(); }

void AppDelegate::menuWillOpen() { refreshPermissionStatus(); }

}  // namespace orbel
