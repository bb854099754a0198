/*
 * Builds the HUD view and the player's web view, and reports when the frame inside a player page
 * fails to load. Loading a page first attaches a record of the frame's address and callback to the
 * player; each resource that starts is compared with that record, and only the matching one gets a
 * failure handler. The handler looks the record up again, so closing the player, which removes the
 * record, silences it.
 */
#include "backends/gtk/WebKitLibraryViews.h"

#include <gio/gio.h>
#include <webkit2/webkit2.h>

namespace orbel {

namespace {

// Links the embed page opens go to the browser; the player itself stays on its page.
gboolean onPlayerPolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
    // FALSE leaves the other decisions to WebKit's default handling.
    if (type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const gchar* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (uri && (g_str_has_prefix(uri, "https://") || g_str_has_prefix(uri, "http://")))
        g_app_info_launch_default_for_uri(uri, nullptr, nullptr);
    // Ignored whatever the scheme, so the request opens no second web view; TRUE tells WebKit that
    // the decision has been made here.
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

// What the player's page frames, and who hears when it cannot load.
struct PlayerFrame {
    // Compared character by character with the addresses WebKit reports, so it has to be spelled
    // the same way.
    std::string address;
    std::function<void(const std::string&)> onFailed;
};
constexpr const char* kPlayerFrameKey = "orbel-player-frame";

// Null before the first page is loaded and again once the player is closed.
PlayerFrame* playerFrame(gpointer player) {
    return static_cast<PlayerFrame*>(g_object_get_data(G_OBJECT(player), kPlayerFrameKey));
}

// A frame the page holds fails without a word from the web view: its own resource says so.
void onPlayerResourceFailed(WebKitWebResource* resource, GError* error, gpointer player) {
    // A page replaced meanwhile (replay, the next clip) cancels what it was still loading.
    if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) return;
    // Read now rather than when the load began: a newer page may have replaced the record, and a
    // late failure of another address then goes unreported.
    PlayerFrame* frame = playerFrame(player);
    const gchar* uri = webkit_web_resource_get_uri(resource);
    if (!frame || !uri || frame->address != uri || !frame->onFailed) return;
    frame->onFailed(uri);
}

// Of all the page loads, only the framed address is followed.
void onPlayerResourceStarted(WebKitWebView* player, WebKitWebResource* resource, WebKitURIRequest* request,
                             gpointer) {
    PlayerFrame* frame = playerFrame(player);
    const gchar* uri = webkit_uri_request_get_uri(request);
    if (!frame || !uri || frame->address != uri) return;
    // Ties the handler to the player's life, so a resource that outlives the player does not call
    // back with a dead pointer.
    g_signal_connect_object(resource, "failed", G_CALLBACK(onPlayerResourceFailed), player, G_CONNECT_DEFAULT);
}

}  // namespace

std::unique_ptr<HudWebView> WebKitLibraryViews::createHudView(WebKitHudView::Options options) {
    return std::make_unique<WebKitHudView>(std::move(options));
}

GtkWidget* WebKitLibraryViews::createPlayer(GtkWidget* related) {
    WebKitWebsitePolicies* policies =
        webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
    WebKitSettings* settings = webkit_settings_new();
    // The autoplay policy above admits media with sound; this setting drops the need for a click.
    webkit_settings_set_media_playback_requires_user_gesture(settings, FALSE);
    // A content manager of its own keeps the player's user scripts and message handlers apart from
    // those of `related`.
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    // The related view, the policies and the content manager can only be given at construction,
    // hence g_object_new with properties.
    GtkWidget* player = related ? GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related,
                                                          "website-policies", policies, "settings", settings,
                                                          "user-content-manager", content, nullptr))
                                : GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "website-policies", policies,
                                                          "settings", settings, "user-content-manager", content,
                                                          nullptr));
    // The view holds its own references, so the ones from creation are dropped.
    g_object_unref(policies);
    g_object_unref(settings);
    g_object_unref(content);
    // A new widget's reference is floating; sinking it makes it the one the caller owns and must
    // drop.
    g_object_ref_sink(player);
    const GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(WEBKIT_WEB_VIEW(player), &clear);
    g_signal_connect(player, "decide-policy", G_CALLBACK(onPlayerPolicy), nullptr);
    g_signal_connect(player, "resource-load-started", G_CALLBACK(onPlayerResourceStarted), nullptr);
    return player;
}

void WebKitLibraryViews::loadPlayerPage(GtkWidget* player, const std::string& html,
                                        const std::optional<std::string>& baseURL, const std::string& frameAddress,
                                        std::function<void(const std::string&)> onFrameFailed) {
    // Attached before the load starts, so that the page's first resources already find it. Setting
    // the key again deletes the previous record.
    g_object_set_data_full(G_OBJECT(player), kPlayerFrameKey, new PlayerFrame{frameAddress, std::move(onFrameFailed)},
                           [](gpointer frame) { delete static_cast<PlayerFrame*>(frame); });
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(player), html.c_str(), baseURL ? baseURL->c_str() : nullptr);
}

void WebKitLibraryViews::closePlayer(GtkWidget* player) {
    // Nothing of a closing page reaches its owner any more.
    g_object_set_data(G_OBJECT(player), kPlayerFrameKey, nullptr);
    webkit_web_view_try_close(WEBKIT_WEB_VIEW(player));
}

}  // namespace orbel

// The object is built on the first call and lasts until the process ends; callers share it and
// must not delete it.
orbel::WebKitViews* orbel_webkit_views() {
    static orbel::WebKitLibraryViews views;
    return &views;
}
