#pragma once

#include "backends/gtk/hud/HudWebView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orbel {

// A WebKitGTK web view for the service's page, with a transparent background and the page inspector enabled.
//
// Sender check: the native message handler lives in an isolated script world that page scripts cannot reach. The
// top frame's page gets a `window.webkit.messageHandlers.<name>` of our own that posts the body to its window; a
// relay in the isolated world forwards a posted body only when it comes from the top window itself and that
// window is at the trusted origin. Frames of any origin, and pages elsewhere, cannot reach the handler.
//
// User gestures: WebKit also counts the native side's own script calls as gestures, for a while after each. Only a
// button or key press that reached this view counts here, and each one lets at most one address out to the
// browser.
class WebKitHudView final : public HudWebView {
public:
    struct Options {
        std::string messageHandlerName;
        // Keeps cookies and site data across runs there; empty keeps them in memory for this run only.
        std::string dataDirectory;
        // Opens a web address in the user's browser; the desktop's default handler when empty.
        std::function<void(const std::string& url)> openInBrowser;
    };

    explicit WebKitHudView(Options options);
    ~WebKitHudView() override;
    WebKitHudView(const WebKitHudView&) = delete;
    WebKitHudView& operator=(const WebKitHudView&) = delete;

    GtkWidget* widget() const override;
    void setBackground(Color color) override;

    void setTrustedPage(const std::string& url) override;
    void setEmbeddedOrigins(const std::vector<std::string>& origins) override;
    void load(const WebLoadRequest& request) override;
    void loadHtml(const std::string& html) override;
    void evaluateScript(const std::string& script) override;
    bool setCookie(const WebCookie& cookie, std::function<void()> done) override;
    bool removeCookie(const WebCookie& cookie, std::function<void()> done) override;
    void snapshotJpeg(std::optional<Rect> region, double width, double quality,
                      std::function<void(std::optional<std::string>)> done) override;

    struct State;

private:
    bool storeCookie(const WebCookie& cookie, bool expired, std::function<void()> done);

    std::unique_ptr<State> state_;
};

}  // namespace orbel
