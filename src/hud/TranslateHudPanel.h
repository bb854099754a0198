#pragma once

#include "hud/HudBridge.h"
#include "notch/NotchRagClip.h"
#include "platform/Codecs.h"
#include "platform/HudWindow.h"
#include "platform/MainLoop.h"
#include "platform/Screens.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orbel {

// The floating explanation panel: hosts the service's HUD page, hands it the capture payload once the page has
// announced itself, turns the page's messages into callbacks, and places and moves itself beside the circled loop.
class TranslateHudPanel final : public std::enable_shared_from_this<TranslateHudPanel> {
public:
    struct Roles {
        MainLoop& mainLoop;
        Screens& screens;
        Codecs& codecs;
    };
    // The stored session token for the server at this base address, read afresh for every page load; none when
    // signed out or when the token was issued by another server.
    using SessionTokenReader = std::function<std::optional<std::string>(const std::string& serverBaseURL)>;

    static constexpr Size kPanelSize{640, 690};
    static constexpr const char* kPagePath = "/translate/hud";
    static constexpr const char* kSessionCookieName = "orbel_tr_session";
    static constexpr double kRequestTimeout = 15;
    static constexpr double kNudgeChainingWindow = 0.28;
    static constexpr double kNudgeAnimation = 0.09;
    static constexpr double kSnapshotQuality = 0.82;

    // Builds the panel hidden at the origin and starts loading the page in the background.
    static std::shared_ptr<TranslateHudPanel> create(Roles roles, std::unique_ptr<HudWindow> window,
                                                     std::string serverBaseURL, SessionTokenReader readSessionToken);
    TranslateHudPanel(const TranslateHudPanel&) = delete;
    TranslateHudPanel& operator=(const TranslateHudPanel&) = delete;

    std::function<void()> onDismiss;
    std::function<void(bool visible)> onVisibilityChanged;
    std::function<void(const std::vector<NotchRagClip>&)> onClipsFound;
    std::function<void(double remainingPct, const std::string& resetLabel)> onUsageUpdated;
    std::function<void()> onOpenAccount;
    // Where the island is now, which the panel is placed clear of; none when there is no island.
    std::function<std::optional<Rect>()> keepClearOf;

    // Replaced by the controller when the user edits the address; the next loadHud uses it.
    std::string serverBaseURL;

    void showExplanation(const std::string& imageDataUrl, const std::string& question, const Rect& loopRect,
                         const Screen& screen);
    void loadHud();
    void hideHud();
    void revealHud();
    void nudgeHud(bool toEdge, double dx, double dy);

    bool performKeyEquivalent(const KeyStroke& key);
    void cancelOperation();

    // The bridge.
    void startTranslate(const std::string& payloadJson);
    void handleHudMessage(const std::string& bodyJson);
    void snapshotWebRegion(const Rect& rect);

    bool isVisible() const { return window_->isVisible(); }
    Rect frame() const { return window_->frame(); }
    bool hudLoaded() const { return hudLoaded_; }
    const std::optional<std::string>& pendingPayloadJSON() const { return pendingPayloadJSON_; }
    const std::optional<Point>& targetOrigin() const { return targetOrigin_; }
    HudWindow& window() { return *window_; }

private:
    TranslateHudPanel(Roles roles, std::unique_ptr<HudWindow> window, std::string serverBaseURL,
                      SessionTokenReader readSessionToken);
    void install();
    void requestPage(const std::string& pageUrl);
    // A load was started and has neither announced the page, failed, nor outlived the request's time-out.
    bool pageOnItsWay() const;
    void showOfflinePage();
    void pageProcessEnded();
    void handle(const hud::Message& message);

    Roles roles_;
    std::unique_ptr<HudWindow> window_;
    SessionTokenReader readSessionToken_;
    bool hudLoaded_ = false;
    std::optional<double> pageRequestedAt_;  // uptime of the load still on its way
    std::optional<std::string> pendingPayloadJSON_;
    std::optional<Point> targetOrigin_;
    double lastNudgeTime_ = 0;
    bool reloadedAfterProcessEnd_ = false;
    bool placed_ = false;  // shown beside a loop, or revealed, at least once
    std::optional<std::string> lastPayloadJSON_;
    // The question the page sent the user to sign in for, and the session there was then.
    struct AwaitingAccount {
        std::string payloadJSON;
        std::optional<std::string> token;
    };
    std::optional<AwaitingAccount> awaitingAccount_;
};

}  // namespace orbel
