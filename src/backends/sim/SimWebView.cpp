/*
 * Holds cookie stores and snapshots in queues until the test completes them, oldest first, and
 * forwards simulated page events to whichever callbacks are set. Completing with nothing pending
 * does nothing.
 */
#include "backends/sim/SimWebView.h"

namespace orbel {

bool SimWebView::setCookie(const WebCookie& cookie, std::function<void()> done) {
    if (refuseCookies) return false;
    pendingCookies.push_back(PendingCookie{cookie, std::move(done)});
    return true;
}

// `done` runs before this returns, so the caller must be ready for it during the call.
bool SimWebView::removeCookie(const WebCookie& cookie, std::function<void()> done) {
    if (refuseCookies) return false;
    removedCookies.push_back(cookie);
    done();
    return true;
}

void SimWebView::post(const std::string& bodyJson) {
    if (onScriptMessage) onScriptMessage(bodyJson);
}

void SimWebView::endPageProcess() {
    if (onPageProcessEnded) onPageProcessEnded();
}

void SimWebView::failLoad() {
    if (onLoadFailedBeforeResponse) onLoadFailedBeforeResponse();
}

void SimWebView::completeCookie() {
    if (pendingCookies.empty()) return;
    // Moved out and popped before `done` runs, so the callback can start another store or complete
    // the next one without disturbing this entry.
    PendingCookie pending = std::move(pendingCookies.front());
    pendingCookies.pop_front();
    cookies.push_back(pending.cookie);
    pending.done();
}

void SimWebView::completeSnapshot(std::optional<std::string> jpeg) {
    if (snapshots.empty()) return;
    Snapshot snapshot = std::move(snapshots.front());
    snapshots.pop_front();
    snapshot.done(std::move(jpeg));
}

}  // namespace orbel
