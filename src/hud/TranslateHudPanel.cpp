/*
 * Drives a floating window around a web page: a captured question becomes a JSON payload, and the
 * page gets it as a script call once it has announced itself. Until then one pending slot holds
 * the payload, and the uptime of the last request decides whether another load is started.
 * Messages from the page come back through the window's web view and turn into callbacks, script
 * calls or visibility changes. Placement shares one remembered target origin between showing,
 * dragging, revealing and nudging. The window's and web view's handlers are installed before the
 * first load.
 */
#include "hud/TranslateHudPanel.h"

#include "hud/HudOfflinePage.h"
#include "hud/HudPlacement.h"
#include "service/ServiceTransport.h"

#include <type_traits>
#include <utility>

namespace orbel {

// The constructor is private, so the object is made with new rather than make_shared. It must
// belong to a shared_ptr before install() and loadHud() run, because both take weak_from_this(),
// which is empty until then.
std::shared_ptr<TranslateHudPanel> TranslateHudPanel::create(Roles roles, std::unique_ptr<HudWindow> window,
                                                             std::string serverBaseURL,
                                                             SessionTokenReader readSessionToken) {
    std::shared_ptr<TranslateHudPanel> panel(
        new TranslateHudPanel(roles, std::move(window), std::move(serverBaseURL), std::move(readSessionToken)));
    panel->install();
    panel->loadHud();
    return panel;
}

TranslateHudPanel::TranslateHudPanel(Roles roles, std::unique_ptr<HudWindow> window, std::string baseURL,
                                     SessionTokenReader readSessionToken)
    : serverBaseURL(std::move(baseURL)),
      roles_(roles),
      window_(std::move(window)),
      readSessionToken_(std::move(readSessionToken)) {}

// The window belongs to the panel and keeps these handlers, so a handler holding a shared_ptr
// would keep the panel alive through itself. Each one that needs the panel takes a weak pointer
// and does nothing once the panel is gone.
void TranslateHudPanel::install() {
    window_->setFrame(Rect{0, 0, kPanelSize.width, kPanelSize.height});
    const std::weak_ptr<TranslateHudPanel> weak = weak_from_this();
    window_->onKeyEquivalent = [weak](const KeyStroke& key) {
        const auto self = weak.lock();
        return self && self->performKeyEquivalent(key);
    };
    window_->onCancel = [weak] {
        if (const auto self = weak.lock()) self->cancelOperation();
    };
    window_->onMouseDown = [](Point location, Size area) { return isInHudDragStrip(location, area); };
    // The dropped position becomes the target, so a nudge that still counts as chained starts from
    // there and does not jump back to the old target.
    window_->onDragFinished = [weak] {
        if (const auto self = weak.lock()) self->targetOrigin_ = self->window_->frame().origin();
    };
    WebView& web = window_->webView();
    web.onScriptMessage = [weak](const std::string& body) {
        if (const auto self = weak.lock()) self->handleHudMessage(body);
    };
    web.onLoadFailedBeforeResponse = [weak] {
        if (const auto self = weak.lock()) self->showOfflinePage();
    };
    web.onPageProcessEnded = [weak] {
        if (const auto self = weak.lock()) self->pageProcessEnded();
    };
}

void TranslateHudPanel::showExplanation(const std::string& imageDataUrl, const std::string& question,
                                        const Rect& loopRect, const Screen& screen) {
    // A new question gets its own single reload after a process end. The question held back for a
    // sign-in is dropped before loadHud() can run below; otherwise a changed token would put it in
    // the pending slot over the new one.
    reloadedAfterProcessEnd_ = false;
    awaitingAccount_.reset();
    const Size size = window_->frame().size();
    Point origin = hudOriginBesideLoop(loopRect, size, screen.visibleFrame);
    if (const auto island = keepClearOf ? keepClearOf() : std::nullopt) {
        origin = hudOriginClearOf(origin, size, screen.visibleFrame, *island);
    }
    targetOrigin_ = origin;
    placed_ = true;
    window_->setFrame(Rect{origin.x, origin.y, size.width, size.height});

    // No payload means the question could not be written as JSON; the panel is still placed and
    // shown.
    if (auto payload = capturePayloadJson(imageDataUrl, question)) {
        if (hudLoaded_) {
            startTranslate(*payload);
        } else {
            // Stored before loadHud(), so the page's ready message finds it. The slot holds one
            // payload, and a later question replaces an earlier one.
            pendingPayloadJSON_ = std::move(*payload);
            // Starting again a page that is still on its way only throws away the time it has had.
            if (!pageOnItsWay()) loadHud();
        }
    }
    window_->makeKeyAndOrderFront(true);
    if (onVisibilityChanged) onVisibilityChanged(true);
}

bool TranslateHudPanel::pageOnItsWay() const {
    // With the 15 second time-out, a page asked for 14.9 seconds ago is still awaited, while after
    // 15.1 seconds the next question loads again.
    return pageRequestedAt_ && roles_.mainLoop.uptime() - *pageRequestedAt_ < kRequestTimeout;
}

// Marks the page as not ready, settles the session cookie and only then requests the page. An
// address that gives no URL ends here without a request, and a pending payload stays pending.
void TranslateHudPanel::loadHud() {
    hudLoaded_ = false;
    const auto address = ServiceTransport::serviceURL(roles_.codecs, serverBaseURL, kPagePath);
    if (!address) return;
    const std::string& pageUrl = *address;
    const auto parts = roles_.codecs.parseUrl(pageUrl);
    if (!parts) return;
    pageRequestedAt_ = roles_.mainLoop.uptime();
    WebView& web = window_->webView();
    web.setTrustedPage(pageUrl);

    const auto token = readSessionToken_ ? readSessionToken_(serverBaseURL) : std::nullopt;
    // A new session answers the page's request for an account: the panel comes back and asks the question it
    // held back again.
    if (awaitingAccount_ && token && token != awaitingAccount_->token) {
        // The exchange empties awaitingAccount_ as it hands over the payload, so further loads do
        // not ask the question again. It is sent when the reloaded page reports ready.
        pendingPayloadJSON_ = std::move(std::exchange(awaitingAccount_, std::nullopt)->payloadJSON);
        revealHud();
    }
    const std::weak_ptr<TranslateHudPanel> weak = weak_from_this();
    const auto request = [weak, pageUrl] {
        if (const auto self = weak.lock()) self->requestPage(pageUrl);
    };
    // The page never needs to read its session: script sees no trace of it.
    WebCookie cookie{kSessionCookieName, token.value_or(""), parts->host, "/", parts->scheme == "https", true};
    // Cookies do not tell ports apart: without a token of this server, one left by another server on the same
    // host is removed first, or it would go along.
    if (token ? web.setCookie(cookie, request) : web.removeCookie(cookie, request)) return;
    // Reached when the cookie call returned false and so will not run the callback; the page is
    // then requested directly.
    requestPage(pageUrl);
}

void TranslateHudPanel::requestPage(const std::string& pageUrl) {
    window_->webView().load(WebLoadRequest{pageUrl, kRequestTimeout, true});
}

// Clearing the request time lets the next question load at once instead of waiting out the
// time-out. A pending payload is left in place.
void TranslateHudPanel::showOfflinePage() {
    hudLoaded_ = false;
    pageRequestedAt_.reset();
    window_->webView().loadHtml(hudOfflinePageHtml(serverBaseURL));
}

// A question that was waiting for the page gets one fresh load; the page may well be what stopped the process,
// so a second end shows the notice, and the next question tries again.
void TranslateHudPanel::pageProcessEnded() {
    hudLoaded_ = false;
    pageRequestedAt_.reset();
    if (pendingPayloadJSON_ && !reloadedAfterProcessEnd_) {
        // Set before the reload and cleared only by showExplanation(), which limits each question
        // to one automatic reload.
        reloadedAfterProcessEnd_ = true;
        loadHud();
    } else {
        showOfflinePage();
    }
}

void TranslateHudPanel::hideHud() {
    // Without a target, a nudge soon after the panel is shown again cannot chain from a position
    // it had before hiding.
    targetOrigin_.reset();
    window_->orderOut();
    if (onVisibilityChanged) onVisibilityChanged(false);
    if (onDismiss) onDismiss();
}

void TranslateHudPanel::revealHud() {
    // Never placed beside a loop or moved by the user, it would sit flush in the screen's corner: the middle of
    // the main screen is where it is looked for.
    if (!placed_) {
        if (const auto main = roles_.screens.mainScreen()) {
            const Rect v = main->visibleFrame;
            const Size size = window_->frame().size();
            // On a visible frame of 1440 by 875 the 640 by 690 panel lands at (400, 92.5).
            window_->setFrame(Rect{v.midX() - size.width / 2, v.midY() - size.height / 2, size.width, size.height});
        }
    }
    placed_ = true;
    targetOrigin_ = window_->frame().origin();
    window_->makeKeyAndOrderFront(false);
    if (onVisibilityChanged) onVisibilityChanged(true);
}

// Moves the panel one step, or to an edge, on the screen showing most of it. If no screen shows
// it, the main screen is used, then the first one listed; with no screens nothing changes.
void TranslateHudPanel::nudgeHud(bool toEdge, double dx, double dy) {
    if (!window_->isVisible()) return;
    const Rect frame = window_->frame();
    auto screen = screenShowing(frame, roles_.screens.screens());
    if (!screen) screen = roles_.screens.mainScreen();
    if (!screen) {
        const auto all = roles_.screens.screens();
        if (all.empty()) return;
        screen = all.front();
    }
    const double now = roles_.mainLoop.uptime();
    // Quick presses add up from where the last one is heading, even while its animation still runs.
    const bool chained = now - lastNudgeTime_ < kNudgeChainingWindow && targetOrigin_;
    const Point base = chained ? *targetOrigin_ : frame.origin();
    // Updated only after the chaining test above, which would otherwise compare the time with
    // itself and count each press as quick.
    lastNudgeTime_ = now;
    const Point target = hudNudgeTarget(base, frame.size(), screen->visibleFrame, toEdge, dx, dy);
    // The target is recorded at once while the frame follows over 0.09 seconds. Three quick steps
    // of 88 from x 314 therefore end at 578, wherever the animation had got to.
    targetOrigin_ = target;
    window_->animateFrame(Rect{target.x, target.y, frame.width, frame.height}, kNudgeAnimation);
}

// True means the key was used, false leaves it to others. Command is required, and control or
// option rules the key out. The arrows count as used even when nudgeHud() finds the panel hidden
// and moves nothing.
bool TranslateHudPanel::performKeyEquivalent(const KeyStroke& key) {
    const auto flags = key.modifierFlags;
    if (!(flags & Modifier::command) || (flags & (Modifier::control | Modifier::option))) return false;
    const bool shift = flags & Modifier::shift;
    switch (key.keyCode) {
        case KeyCode::leftArrow:
            nudgeHud(shift, -1, 0);
            return true;
        case KeyCode::rightArrow:
            nudgeHud(shift, +1, 0);
            return true;
        case KeyCode::downArrow:
            nudgeHud(shift, 0, -1);
            return true;
        case KeyCode::upArrow:
            nudgeHud(shift, 0, +1);
            return true;
        case KeyCode::backslash:
            if (shift) return false;
            if (isVisible()) {
                hideHud();
            } else {
                revealHud();
            }
            return true;
        default:
            return false;
    }
}

void TranslateHudPanel::cancelOperation() { hideHud(); }

void TranslateHudPanel::startTranslate(const std::string& payloadJson) {
    // Kept after sending, because the page may answer with a request for an account and the
    // question must then be held for asking again.
    lastPayloadJSON_ = payloadJson;
    window_->webView().evaluateScript(startCallScript(payloadJson));
}

void TranslateHudPanel::handleHudMessage(const std::string& bodyJson) {
    if (const auto message = parseHudMessage(bodyJson)) handle(*message);
}

void TranslateHudPanel::handle(const hud::Message& message) {
    // Dispatches on the message's type at compile time. A type without a branch here would still
    // compile and be ignored.
    std::visit(
        [this](const auto& m) {
            using M = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<M, hud::Ready>) {
                hudLoaded_ = true;
                pageRequestedAt_.reset();
                // The slot is emptied before the script runs, so a page that announces itself
                // twice gets the question once.
                if (pendingPayloadJSON_) startTranslate(*std::exchange(pendingPayloadJSON_, std::nullopt));
            } else if constexpr (std::is_same_v<M, hud::Close>) {
                hideHud();
            } else if constexpr (std::is_same_v<M, hud::Clips>) {
                // An empty list is passed on only when the message asks for that, so a search
                // without results does not clear what the listener has.
                if ((!m.clips.empty() || m.reportWhenEmpty) && onClipsFound) onClipsFound(m.clips);
            } else if constexpr (std::is_same_v<M, hud::SnapVideoFrame>) {
                snapshotWebRegion(m.rect);
            } else if constexpr (std::is_same_v<M, hud::UsageUpdated>) {
                if (onUsageUpdated) onUsageUpdated(m.remainingPct, m.resetLabel);
            } else if constexpr (std::is_same_v<M, hud::OpenAccount>) {
                // The panel floats above every window of ours, the sign-in window too: it steps aside for the
                // sign-in, keeping the question it could not answer.
                if (lastPayloadJSON_ && isVisible()) {
                    hideHud();
                    // The token of this moment is the baseline loadHud() compares with: none now
                    // and one later counts as a new session, the same token again does not.
                    awaitingAccount_ = AwaitingAccount{
                        *lastPayloadJSON_, readSessionToken_ ? readSessionToken_(serverBaseURL) : std::nullopt};
                }
                // Called last, so the question is already held if the listener reloads the page.
                // It also runs when there was no question to hold.
                if (onOpenAccount) onOpenAccount();
            }
        },
        message);
}

// The picture arrives later through a callback, by which time the panel may be gone. A failed or
// empty picture is still answered, with an empty string, so the page hears back for each request.
void TranslateHudPanel::snapshotWebRegion(const Rect& rect) {
    const hud::SnapshotRequest request = snapshotRequestFor(rect);
    const std::weak_ptr<TranslateHudPanel> weak = weak_from_this();
    window_->webView().snapshotJpeg(
        request.region, request.width, kSnapshotQuality, [weak](std::optional<std::string> jpeg) {
            const auto self = weak.lock();
            if (!self) return;
            std::string dataUrl;
            if (jpeg && !jpeg->empty()) {
                dataUrl = "data:image/jpeg;base64,";
                self->roles_.codecs.appendBase64(dataUrl, *jpeg);
            }
            self->window_->webView().evaluateScript(frameSnapCallScript(dataUrl));
        });
}

}  // namespace orbel
