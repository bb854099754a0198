/*
 * Makes HUD windows whose web view is given a folder for its data, and tracks the newest view by a
 * weak pointer that GObject nulls when the view goes.
 */
#include "backends/gtk/hud/GtkHudWindows.h"

#include "backends/gtk/WebKitViews.h"
#include "backends/gtk/hud/GtkHudWindow.h"

#include <glib-object.h>
#include <gtk/gtk.h>

namespace orbel {

GtkHudWindows::~GtkHudWindows() {
    if (lastWebView_) g_object_remove_weak_pointer(G_OBJECT(lastWebView_), reinterpret_cast<gpointer*>(&lastWebView_));
}

std::unique_ptr<HudWindow> GtkHudWindows::create() {
    gchar* folder = g_build_filename(g_get_user_data_dir(), "orbel", "web", nullptr);
    auto window = std::make_unique<GtkHudWindow>(placement_, webKit_.createHudView({"orbelHud", folder, {}}));
    g_free(folder);
    // Unregistered before the field changes: otherwise the earlier view's end would null it while
    // it names the new one.
    if (lastWebView_) g_object_remove_weak_pointer(G_OBJECT(lastWebView_), reinterpret_cast<gpointer*>(&lastWebView_));
    lastWebView_ = window->hudWebView().widget();
    g_object_add_weak_pointer(G_OBJECT(lastWebView_), reinterpret_cast<gpointer*>(&lastWebView_));
    return window;
}

}  // namespace orbel
