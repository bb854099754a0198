#pragma once

#include "platform/Geometry.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orbel {

struct WebCookie {
    std::string name;
    std::string value;
    std::string domain;
    std::string path;
    bool secure = false;    // sent over https only
    bool httpOnly = false;  // sent with requests but hidden from page script
    // Always a session cookie: it has no expiry.
};

struct WebLoadRequest {
    std::string url;
    double timeoutSeconds = 60;
    bool ignoreLocalCache = false;
};

// An embedded web view hosting one service page. Everything is delivered on the main loop.
//
// Script messages: the page posts to `window.webkit.messageHandlers.<handler>.postMessage(body)`. Only messages
// posted by the top frame while it shows a page of the trusted origin reach onScriptMessage; messages from frames
// of other origins and from pages elsewhere never do.
// Navigations: the top frame stays on the trusted origin; inner frames may also show pages of the embedded origins.
// A navigation the user started (a click or key press in the view) towards another origin, and every request for a
// new window, is not loaded; a web address among them opens in the user's browser instead, once per user action.
// What the page starts by itself, or while the native side calls into it, opens nothing.
class WebView {
public:
    virtual ~WebView() = default;

    // The page whose origin (scheme, host and port) is trusted from now on. Call before loading it.
    virtual void setTrustedPage(const std::string& url) = 0;
    // Origins (scheme, host and port) whose pages the trusted page may show in its inner frames, such as a video
    // player it embeds.
    virtual void setEmbeddedOrigins(const std::vector<std::string>& origins) = 0;
    virtual void load(const WebLoadRequest& request) = 0;
    // Shows a document of our own; it has no base address and no origin of the service.
    virtual void loadHtml(const std::string& html) = 0;
    // Evaluates a script in the top frame's page; its result and errors are dropped.
    virtual void evaluateScript(const std::string& script) = 0;
    // Stores a cookie for the pages of this view, then calls done. Answers false, without calling done, when no
    // such cookie can be made.
    virtual bool setCookie(const WebCookie& cookie, std::function<void()> done) = 0;
    // Removes the cookie stored for this view under the cookie's name, domain and path, if there is one, then calls
    // done. Answers false, without calling done, when no such cookie can be named.
    virtual bool removeCookie(const WebCookie& cookie, std::function<void()> done) = 0;
    // Takes a picture of `region` of the view (points, top-left origin), or of the whole view without one, scaled
    // to `width` points wide, and hands it over as JPEG bytes at `quality` (0 to 1); none when it fails. It holds
    // only what the trusted origin drew: inner frames of other origins are blanked out, and a page elsewhere in the
    // top frame gives none.
    virtual void snapshotJpeg(std::optional<Rect> region, double width, double quality,
                              std::function<void(std::optional<std::string>)> done) = 0;

    // The body of a trusted script message, as JSON text.
    std::function<void(const std::string& bodyJson)> onScriptMessage;
    // A load could not reach the page at all (no connection, unknown host, refused, timed out before a response).
    std::function<void()> onLoadFailedBeforeResponse;
    // The process running the page has ended: it crashed, or it stopped answering and was stopped. The view shows
    // nothing until the next load.
    std::function<void()> onPageProcessEnded;
};

}  // namespace orbel
