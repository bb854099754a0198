#include "backends/gtk/WebKitLibraryViews.h"

#include <gio/gio.h>
#include <webkit2/webkit2.h>

namespace orbel {

namespace {

// Links the embed page opens go to the browser; the player itself stays on its page.
gboolean onPlayerPolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const gchar* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (uri && (g_str_has_prefix(uri, "https://") || g_str_has_prefix(uri, "http://")))
        g_app_info_launch_default_for_uri(uri, nullptr, nullptr);
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

}  // namespace

std::unique_ptr<HudWebView> WebKitLibraryViews::createHudView(WebKitHudView::Options options) {
    return std::make_unique<WebKitHudView>(std::move(options));
}

GtkWidget* WebKitLibraryViews::createPlayer(GtkWidget* related) {
    WebKitWebsitePolicies* policies =
        webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_media_playback_requires_user_gesture(settings, FALSE);
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    GtkWidget* player = related ? GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related,
                                                          "website-policies", policies, "settings", settings,
                                                          "user-content-manager", content, nullptr))
                                : GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "website-policies", policies,
                                                          "settings", settings, "user-content-manager", content,
                                                          nullptr));
    g_object_unref(policies);
    g_object_unref(settings);
    g_object_unref(content);
    g_object_ref_sink(player);
    const GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(WEBKIT_WEB_VIEW(player), &clear);
    g_signal_connect(player, "decide-policy", G_CALLBACK(onPlayerPolicy), nullptr);
    return player;
}

void WebKitLibraryViews::loadPlayerPage(GtkWidget* player, const std::string& html,
                                        const std::optional<std::string>& baseURL) {
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(player), html.c_str(), baseURL ? baseURL->c_str() : nullptr);
}

void WebKitLibraryViews::closePlayer(GtkWidget* player) { webkit_web_view_try_close(WEBKIT_WEB_VIEW(player)); }

}  // namespace orbel

orbel::WebKitViews* orbel_webkit_views() {
    static orbel::WebKitLibraryViews views;
    return &views;
}
