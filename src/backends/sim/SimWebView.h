#pragma once

#include "platform/WebView.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace orbel {

// Records what the core asks of a web view; tests play the page's part by posting messages, failing loads and
// completing cookie stores and snapshots when they choose.
class SimWebView final : public WebView {
public:
    struct Snapshot {
        std::optional<Rect> region;
        double width = 0;
        double quality = 0;
        std::function<void(std::optional<std::string>)> done;
    };
    struct PendingCookie {
        WebCookie cookie;
        std::function<void()> done;
    };

    void setTrustedPage(const std::string& url) override { trustedPages.push_back(url); }
    void setEmbeddedOrigins(const std::vector<std::string>& origins) override { embeddedOrigins = origins; }
    void load(const WebLoadRequest& request) override { loads.push_back(request); }
    void loadHtml(const std::string& html) override { htmlLoads.push_back(html); }
    void evaluateScript(const std::string& script) override { scripts.push_back(script); }
    bool setCookie(const WebCookie& cookie, std::function<void()> done) override;
    // Done at once: removing a cookie that is not there changes nothing.
    bool removeCookie(const WebCookie& cookie, std::function<void()> done) override;
    void snapshotJpeg(std::optional<Rect> region, double width, double quality,
                      std::function<void(std::optional<std::string>)> done) override {
        snapshots.push_back(Snapshot{region, width, quality, std::move(done)});
    }

    // The page posts a message body (JSON text).
    void post(const std::string& bodyJson);
    // The load cannot reach the page.
    void failLoad();
    // The page's process ends (crashed, or stopped for not answering).
    void endPageProcess();
    // The cookie store finishes its oldest pending store.
    void completeCookie();
    // The oldest snapshot finishes with these JPEG bytes, or with none.
    void completeSnapshot(std::optional<std::string> jpeg);

    bool refuseCookies = false;
    std::vector<std::string> trustedPages;
    std::vector<std::string> embeddedOrigins;
    std::vector<WebLoadRequest> loads;
    std::vector<std::string> htmlLoads;
    std::vector<std::string> scripts;
    std::vector<WebCookie> cookies;         // every cookie stored, in order
    std::vector<WebCookie> removedCookies;  // every cookie removed, in order
    std::deque<PendingCookie> pendingCookies;
    std::deque<Snapshot> snapshots;
};

}  // namespace orbel
