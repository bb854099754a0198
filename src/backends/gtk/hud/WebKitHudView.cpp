#include "backends/gtk/hud/WebKitHudView.h"

#include "backends/gtk/GraphicsHardware.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace orbel {

namespace {

constexpr const char* kBridgeWorld = "orbel-bridge";
constexpr const char* kEnvelopeKey = "__orbelHudBridge";
// How long a press of the user in the view stands behind what the page does next.
constexpr gint64 kUserActivationMicroseconds = G_USEC_PER_SEC;

std::string jsonText(const std::string& text) { return nlohmann::json(text).dump(); }

// The page-world stand-in for the native handler: it only posts the body to the page's own window.
std::string shimScript(const std::string& handler) {
    return "(function () {\n"
           "  var key = " +
           jsonText(kEnvelopeKey) + ", name = " + jsonText(handler) +
           ";\n"
           "  var shim = { postMessage: function (body) { var m = {}; m[key] = body; window.postMessage(m, '*'); } };\n"
           "  var ns = window.webkit;\n"
           "  if (!ns || typeof ns !== 'object') {\n"
           "    ns = {};\n"
           "    Object.defineProperty(window, 'webkit', { value: ns, configurable: false, writable: false });\n"
           "  }\n"
           "  var handlers = ns.messageHandlers;\n"
           "  if (!handlers || typeof handlers !== 'object') {\n"
           "    handlers = {};\n"
           "    Object.defineProperty(ns, 'messageHandlers', { value: handlers, configurable: false, writable: false "
           "});\n"
           "  }\n"
           "  Object.defineProperty(handlers, name, { value: shim, configurable: false, writable: false });\n"
           "})();\n";
}

// Runs in the isolated world of the top frame: forwards what the top window posted to itself while at the trusted
// origin, and nothing else.
std::string relayScript(const std::string& handler, const std::string& trustedPage) {
    return "(function () {\n"
           "  var key = " +
           jsonText(kEnvelopeKey) +
           ";\n"
           "  var trusted;\n"
           "  try { trusted = new URL(" +
           jsonText(trustedPage) +
           ").origin; } catch (e) { return; }\n"
           "  var native = window.webkit.messageHandlers[" +
           jsonText(handler) +
           "];\n"
           "  window.addEventListener('message', function (event) {\n"
           "    if (event.source !== window || event.origin !== trusted || trusted === 'null') return;\n"
           "    var data = event.data;\n"
           "    if (!data || typeof data !== 'object' || !Object.prototype.hasOwnProperty.call(data, key)) return;\n"
           "    native.postMessage(data[key]);\n"
           "  }, true);\n"
           "})();\n";
}

// Runs in the isolated world of the top frame, so the page cannot stand in for the DOM calls: the rectangles (view
// points) of every inner frame whose document is not of the trusted origin, frames nested in frames of that origin
// included; null when the top frame itself is elsewhere.
std::string foreignFramesScript(const std::string& trustedOrigin) {
    return "(function () {\n"
           "  var trusted = " +
           jsonText(trustedOrigin) +
           ", out = [];\n"
           "  function own(doc) { try { return !!doc && doc.location.origin === trusted; } catch (e) { return false; } }\n"
           "  if (!own(document)) return 'null';\n"
           "  (function walk(doc, dx, dy) {\n"
           "    var frames = doc.querySelectorAll('iframe, frame, embed, object');\n"
           "    for (var i = 0; i < frames.length; ++i) {\n"
           "      var f = frames[i], r = f.getBoundingClientRect(), inner = null;\n"
           "      try { inner = f.contentDocument; } catch (e) {}\n"
           "      if (own(inner)) walk(inner, dx + r.left + f.clientLeft, dy + r.top + f.clientTop);\n"
           "      else out.push([dx + r.left, dy + r.top, r.width, r.height]);\n"
           "    }\n"
           "  })(document, 0, 0);\n"
           "  return JSON.stringify(out);\n"
           "})()";
}

std::string originOf(const std::string& uri) {
    WebKitSecurityOrigin* origin = webkit_security_origin_new_for_uri(uri.c_str());
    if (!origin) return {};
    gchar* text = webkit_security_origin_to_string(origin);
    std::string out = text ? text : "";
    g_free(text);
    webkit_security_origin_unref(origin);
    return out;
}

bool isWebAddress(const std::string& uri) {
    return g_str_has_prefix(uri.c_str(), "http://") || g_str_has_prefix(uri.c_str(), "https://");
}

// Fills in white (JPEG has no alpha), crops to `crop` (device pixels), blanks `blanks` (device pixels) and scales
// to `width` device pixels.
std::optional<std::string> encodeJpeg(cairo_surface_t* snapshot, const Rect& crop, const std::vector<Rect>& blanks,
                                      double width, double quality) {
    const int outWidth = std::max(1, static_cast<int>(std::lround(width)));
    const int outHeight = std::max(1, static_cast<int>(std::lround(crop.height * outWidth / crop.width)));
    cairo_surface_t* flat = cairo_image_surface_create(CAIRO_FORMAT_RGB24, outWidth, outHeight);
    cairo_t* cr = cairo_create(flat);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, outWidth / crop.width, outHeight / crop.height);
    cairo_translate(cr, -crop.x, -crop.y);
    cairo_set_source_surface(cr, snapshot, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    for (const Rect& r : blanks) cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    cairo_fill(cr);
    cairo_destroy(cr);
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_surface(flat, 0, 0, outWidth, outHeight);
    cairo_surface_destroy(flat);
    if (!pixbuf) return std::nullopt;
    const std::string level = std::to_string(std::clamp(static_cast<int>(std::lround(quality * 100)), 0, 100));
    gchar* buffer = nullptr;
    gsize size = 0;
    const gboolean saved =
        gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "jpeg", nullptr, "quality", level.c_str(), nullptr);
    g_object_unref(pixbuf);
    if (!saved) return std::nullopt;
    std::string bytes(buffer, size);
    g_free(buffer);
    return bytes;
}

}  // namespace

struct WebKitHudView::State {
    WebKitHudView* owner = nullptr;
    Options options;
    WebKitWebView* view = nullptr;
    WebKitUserContentManager* content = nullptr;
    std::string trustedOrigin;
    std::vector<std::string> embeddedOrigins;
    std::string requestedUri;  // the last load we started ourselves
    gint64 lastUserPress = 0;  // monotonic time of the last button or key press in the view
    bool userPressSpent = true;
    guint loadTimeout = 0;
    // Completions that arrive after the view is gone find this expired.
    std::shared_ptr<int> life = std::make_shared<int>(0);

    void openExternally(const std::string& uri) const {
        if (!isWebAddress(uri)) return;
        if (options.openInBrowser) {
            options.openInBrowser(uri);
        } else {
            g_app_info_launch_default_for_uri(uri.c_str(), nullptr, nullptr);
        }
    }

    bool mayShow(const std::string& uri) const {
        return uri == requestedUri || (!trustedOrigin.empty() && originOf(uri) == trustedOrigin);
    }

    // An inner frame of the page may show it; the top frame that goes there is sent away on commit.
    bool mayFrame(const std::string& uri) const {
        const std::string origin = originOf(uri);
        return !origin.empty() &&
               std::find(embeddedOrigins.begin(), embeddedOrigins.end(), origin) != embeddedOrigins.end();
    }

    // Whether this action follows a press of the user that has not yet let an address out; it then has.
    bool spendUserPress(WebKitNavigationAction* action) {
        if (!webkit_navigation_action_is_user_gesture(action) || userPressSpent ||
            g_get_monotonic_time() - lastUserPress > kUserActivationMicroseconds)
            return false;
        userPressSpent = true;
        return true;
    }

    void stopLoadTimeout() {
        if (loadTimeout) g_source_remove(std::exchange(loadTimeout, 0));
    }

    void reportUnreachable() {
        if (owner->onLoadFailedBeforeResponse) owner->onLoadFailedBeforeResponse();
    }
};

namespace {

using State = WebKitHudView::State;

void deliverScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    auto* state = static_cast<State*>(data);
    gchar* json = jsc_value_to_json(webkit_javascript_result_get_js_value(result), 0);
    if (!json) return;
    const std::string body = json;
    g_free(json);
    if (state->owner->onScriptMessage) state->owner->onScriptMessage(body);
}

gboolean onUserPress(GtkWidget*, GdkEvent* event, gpointer data) {
    auto* state = static_cast<State*>(data);
    if (event->type == GDK_BUTTON_PRESS || event->type == GDK_KEY_PRESS) {
        state->lastUserPress = g_get_monotonic_time();
        state->userPressSpent = false;
    }
    return FALSE;  // the page gets it as always
}

gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data) {
    auto* state = static_cast<State*>(data);
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const bool navigation = type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION;
    // WebKitGTK asks the same for the top frame and for inner frames and does not say which; a top frame that
    // arrives elsewhere is sent away on commit (onLoadChanged).
    if (navigation && (state->mayShow(uri) || state->mayFrame(uri))) {
        webkit_policy_decision_use(decision);
        return TRUE;
    }
    const bool byUser = state->spendUserPress(action);
    if (navigation && !byUser) {
        webkit_policy_decision_use(decision);
        return TRUE;
    }
    // What the user chose towards another origin, or into a new window, opens in the browser instead.
    webkit_policy_decision_ignore(decision);
    if (byUser) state->openExternally(uri);
    return TRUE;
}

GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
    auto* state = static_cast<State*>(data);
    if (state->spendUserPress(action))
        state->openExternally(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
    return nullptr;
}

gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent event, gchar*, GError* error, gpointer data) {
    auto* state = static_cast<State*>(data);
    // A load we replaced or refused is no sign of an unreachable service.
    const bool superseded =
        g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
        g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE);
    if (event == WEBKIT_LOAD_STARTED && !superseded) {
        state->stopLoadTimeout();
        state->reportUnreachable();
    }
    return TRUE;  // never WebKit's own error page
}

void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    auto* state = static_cast<State*>(data);
    // Only an answer ends the wait. A load we replaced still reports that it finished, after the new one started,
    // and must not take the new load's time-out with it.
    if (event != WEBKIT_LOAD_COMMITTED) return;
    state->stopLoadTimeout();
    // The page took the top frame elsewhere by itself: it may not stay there.
    const char* uri = webkit_web_view_get_uri(view);
    if (uri && !state->mayShow(uri)) {
        webkit_web_view_stop_loading(view);
        state->requestedUri = "about:blank";
        webkit_web_view_load_html(view, "", nullptr);
    }
}

// A page that keeps its process busy (a huge unbroken text, a script that never yields) would leave the view dead
// for the whole run: the process is stopped, which WebKit then reports as terminated.
void onResponsivenessChanged(WebKitWebView* view, GParamSpec*, gpointer) {
    if (!webkit_web_view_get_is_web_process_responsive(view)) webkit_web_view_terminate_web_process(view);
}

void onWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
    auto* state = static_cast<State*>(data);
    state->stopLoadTimeout();
    if (state->owner->onPageProcessEnded) state->owner->onPageProcessEnded();
}

gboolean onLoadTimedOut(gpointer data) {
    auto* state = static_cast<State*>(data);
    state->loadTimeout = 0;
    webkit_web_view_stop_loading(state->view);
    state->reportUnreachable();
    return G_SOURCE_REMOVE;
}

struct CookieStore {
    std::weak_ptr<int> life;
    std::function<void()> done;
};

void onCookieAdded(GObject* manager, GAsyncResult* result, gpointer data) {
    std::unique_ptr<CookieStore> store(static_cast<CookieStore*>(data));
    webkit_cookie_manager_add_cookie_finish(WEBKIT_COOKIE_MANAGER(manager), result, nullptr);
    if (!store->life.expired()) store->done();
}

// A snapshot between two looks at where the foreign frames are: whatever they covered at either look is blanked.
// The snapshot itself is WebKit's and read-only; the blanks go onto the copy that is encoded.
struct SnapshotTask {
    std::weak_ptr<int> life;
    WebKitWebView* view;
    std::string foreignFrames;  // the script that finds them
    std::optional<Rect> region;
    double width;
    double quality;
    double scale;
    std::function<void(std::optional<std::string>)> done;
    std::vector<Rect> blanks;
    cairo_surface_t* surface = nullptr;

    ~SnapshotTask() {
        if (surface) cairo_surface_destroy(surface);
    }
};

void lookForForeignFrames(std::unique_ptr<SnapshotTask> task);

void finishSnapshot(std::unique_ptr<SnapshotTask> task) {
    std::optional<std::string> jpeg;
    cairo_surface_t* surface = task->surface;
    // The snapshot is in device pixels; the page speaks points.
    const Rect whole{0, 0, double(cairo_image_surface_get_width(surface)),
                     double(cairo_image_surface_get_height(surface))};
    std::vector<Rect> blanks;
    for (const Rect& r : task->blanks)
        blanks.push_back(Rect{r.x * task->scale, r.y * task->scale, r.width * task->scale, r.height * task->scale});
    Rect crop = whole;
    if (task->region) {
        const Rect& r = *task->region;
        const double left = std::clamp(r.x * task->scale, 0.0, whole.width);
        const double top = std::clamp(r.y * task->scale, 0.0, whole.height);
        crop = {left, top, std::clamp(r.width * task->scale, 0.0, whole.width - left),
                std::clamp(r.height * task->scale, 0.0, whole.height - top)};
    }
    if (crop.width >= 1 && crop.height >= 1)
        jpeg = encodeJpeg(surface, crop, blanks, task->width * task->scale, task->quality);
    task->done(std::move(jpeg));
}

void onSnapshot(GObject* view, GAsyncResult* result, gpointer data) {
    std::unique_ptr<SnapshotTask> task(static_cast<SnapshotTask*>(data));
    task->surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
    if (task->life.expired()) return;
    if (!task->surface) return task->done(std::nullopt);
    lookForForeignFrames(std::move(task));
}

void onForeignFrames(GObject* view, GAsyncResult* result, gpointer data) {
    std::unique_ptr<SnapshotTask> task(static_cast<SnapshotTask*>(data));
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
    if (task->life.expired()) {
        if (value) g_object_unref(value);
        return;
    }
    gchar* text = value && jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr;
    if (value) g_object_unref(value);
    const nlohmann::json found = nlohmann::json::parse(text ? text : "", nullptr, false);
    g_free(text);
    // No answer, or a page elsewhere: nothing of it may leave.
    if (!found.is_array()) return task->done(std::nullopt);
    for (const auto& r : found) {
        if (r.is_array() && r.size() == 4 && std::all_of(r.begin(), r.end(), [](const auto& n) { return n.is_number(); }))
            task->blanks.push_back(Rect{r[0].get<double>(), r[1].get<double>(), r[2].get<double>(), r[3].get<double>()});
    }
    if (!task->surface) {
        SnapshotTask* pending = task.release();
        webkit_web_view_get_snapshot(pending->view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE,
                                     nullptr, onSnapshot, pending);
        return;
    }
    finishSnapshot(std::move(task));
}

void lookForForeignFrames(std::unique_ptr<SnapshotTask> task) {
    SnapshotTask* pending = task.release();
    webkit_web_view_evaluate_javascript(pending->view, pending->foreignFrames.c_str(), -1, kBridgeWorld, nullptr,
                                        nullptr, onForeignFrames, pending);
}

}  // namespace

WebKitHudView::WebKitHudView(Options options) : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.owner = this;
    s.options = std::move(options);

    // WebKit's memory monitor in this process reads the system's memory figures every second, all day, even with
    // nothing shown; without it each web process still watches its own memory, now and then. Read when the first
    // context starts; a value the user set stands.
    g_setenv("WEBKIT_DISABLE_MEMORY_PRESSURE_MONITOR", "1", FALSE);
    WebKitWebsiteDataManager* data = nullptr;
    if (s.options.dataDirectory.empty()) {
        data = webkit_website_data_manager_new_ephemeral();
    } else {
        const std::string cache = s.options.dataDirectory + "/cache";
        data = webkit_website_data_manager_new("base-data-directory", s.options.dataDirectory.c_str(),
                                               "base-cache-directory", cache.c_str(), nullptr);
        const std::string cookies = s.options.dataDirectory + "/cookies.sqlite";
        webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(data),
                                                     cookies.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    }
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
    g_object_unref(data);
    // One page, loaded afresh each time: a browser's caches would keep every capture it was handed (each an image
    // of its own address) and the pages it left, growing with every circle. This model keeps only what is shown.
    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);

    s.content = webkit_user_content_manager_new();
    webkit_user_content_manager_register_script_message_handler_in_world(
        s.content, s.options.messageHandlerName.c_str(), kBridgeWorld);
    const std::string signal = "script-message-received::" + s.options.messageHandlerName;
    g_signal_connect(s.content, signal.c_str(), G_CALLBACK(deliverScriptMessage), &s);

    s.view = WEBKIT_WEB_VIEW(g_object_ref_sink(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", s.content, nullptr)));
    g_object_unref(context);
    WebKitSettings* settings = webkit_web_view_get_settings(s.view);
    webkit_settings_set_enable_developer_extras(settings, TRUE);
    // GL compositing on a software renderer costs seconds of CPU per showing; without it the page draws in a tenth.
    webkit_settings_set_hardware_acceleration_policy(settings, GraphicsHardware().hasRenderer()
                                                                   ? WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS
                                                                   : WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    const GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(s.view, &clear);

    g_signal_connect(s.view, "button-press-event", G_CALLBACK(onUserPress), &s);
    g_signal_connect(s.view, "key-press-event", G_CALLBACK(onUserPress), &s);
    g_signal_connect(s.view, "decide-policy", G_CALLBACK(onDecidePolicy), &s);
    g_signal_connect(s.view, "create", G_CALLBACK(onCreate), &s);
    g_signal_connect(s.view, "load-failed", G_CALLBACK(onLoadFailed), &s);
    g_signal_connect(s.view, "load-changed", G_CALLBACK(onLoadChanged), &s);
    g_signal_connect(s.view, "notify::is-web-process-responsive", G_CALLBACK(onResponsivenessChanged), &s);
    g_signal_connect(s.view, "web-process-terminated", G_CALLBACK(onWebProcessTerminated), &s);
}

WebKitHudView::~WebKitHudView() {
    State& s = *state_;
    s.stopLoadTimeout();
    g_signal_handlers_disconnect_by_data(s.view, &s);
    g_signal_handlers_disconnect_by_data(s.content, &s);
    webkit_web_view_stop_loading(s.view);
    // A busy page process would otherwise be waited for before the program may end.
    webkit_web_view_terminate_web_process(s.view);
    g_object_unref(s.view);
    g_object_unref(s.content);
}

GtkWidget* WebKitHudView::widget() const { return GTK_WIDGET(state_->view); }

void WebKitHudView::setBackground(Color color) {
    const GdkRGBA rgba{color.red, color.green, color.blue, color.alpha};
    webkit_web_view_set_background_color(state_->view, &rgba);
}

void WebKitHudView::setTrustedPage(const std::string& url) {
    State& s = *state_;
    s.trustedOrigin = originOf(url);
    webkit_user_content_manager_remove_all_scripts(s.content);
    const std::string handler = s.options.messageHandlerName;
    WebKitUserScript* shim = webkit_user_script_new(shimScript(handler).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    WebKitUserScript* relay =
        webkit_user_script_new_for_world(relayScript(handler, url).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                         WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kBridgeWorld, nullptr, nullptr);
    webkit_user_content_manager_add_script(s.content, relay);
    webkit_user_content_manager_add_script(s.content, shim);
    webkit_user_script_unref(relay);
    webkit_user_script_unref(shim);
}

void WebKitHudView::setEmbeddedOrigins(const std::vector<std::string>& origins) {
    state_->embeddedOrigins.clear();
    for (const std::string& origin : origins) {
        if (std::string normal = originOf(origin); isWebAddress(normal)) state_->embeddedOrigins.push_back(normal);
    }
}

void WebKitHudView::load(const WebLoadRequest& request) {
    State& s = *state_;
    WebKitURIRequest* uriRequest = webkit_uri_request_new(request.url.c_str());
    if (request.ignoreLocalCache) {
        // No cached copy may answer: the service itself is asked again.
        if (SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(uriRequest)) {
            soup_message_headers_replace(headers, "Cache-Control", "no-cache");
            soup_message_headers_replace(headers, "Pragma", "no-cache");
        }
    }
    s.requestedUri = webkit_uri_request_get_uri(uriRequest);
    s.stopLoadTimeout();
    webkit_web_view_load_request(s.view, uriRequest);
    g_object_unref(uriRequest);
    if (request.timeoutSeconds > 0)
        s.loadTimeout =
            g_timeout_add(static_cast<guint>(std::lround(request.timeoutSeconds * 1000)), onLoadTimedOut, &s);
}

void WebKitHudView::loadHtml(const std::string& html) {
    State& s = *state_;
    s.stopLoadTimeout();
    s.requestedUri = "about:blank";
    webkit_web_view_load_html(s.view, html.c_str(), nullptr);
}

void WebKitHudView::evaluateScript(const std::string& script) {
    webkit_web_view_evaluate_javascript(state_->view, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
}

// Stores the cookie; one that has already expired removes the stored cookie of its name, domain and path.
bool WebKitHudView::storeCookie(const WebCookie& cookie, bool expired, std::function<void()> done) {
    if (cookie.name.empty() || cookie.domain.empty()) return false;
    SoupCookie* soup = soup_cookie_new(cookie.name.c_str(), cookie.value.c_str(), cookie.domain.c_str(),
                                       cookie.path.empty() ? "/" : cookie.path.c_str(), -1);
    if (!soup) return false;
    soup_cookie_set_secure(soup, cookie.secure);
    soup_cookie_set_http_only(soup, cookie.httpOnly);
    if (expired) {
        GDateTime* past = g_date_time_new_from_unix_utc(0);
        soup_cookie_set_expires(soup, past);
        g_date_time_unref(past);
    }
    WebKitCookieManager* manager =
        webkit_website_data_manager_get_cookie_manager(webkit_web_view_get_website_data_manager(state_->view));
    webkit_cookie_manager_add_cookie(manager, soup, nullptr, onCookieAdded,
                                     new CookieStore{state_->life, std::move(done)});
    soup_cookie_free(soup);
    return true;
}

bool WebKitHudView::setCookie(const WebCookie& cookie, std::function<void()> done) {
    return storeCookie(cookie, false, std::move(done));
}

bool WebKitHudView::removeCookie(const WebCookie& cookie, std::function<void()> done) {
    return storeCookie(cookie, true, std::move(done));
}

void WebKitHudView::snapshotJpeg(std::optional<Rect> region, double width, double quality,
                                 std::function<void(std::optional<std::string>)> done) {
    State& s = *state_;
    const double scale = gtk_widget_get_scale_factor(GTK_WIDGET(s.view));
    if (s.trustedOrigin.empty()) return done(std::nullopt);
    lookForForeignFrames(std::unique_ptr<SnapshotTask>(new SnapshotTask{
        s.life, s.view, foreignFramesScript(s.trustedOrigin), region, width, quality, scale, std::move(done), {}}));
}

}  // namespace orbel
