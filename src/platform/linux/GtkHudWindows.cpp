/*
 * Builds HUD windows whose web view is given the folder orbel/web under GLib's user data
 * directory.
 */
#include "platform/linux/GtkHudWindows.h"

#include "platform/linux/GtkHudWindow.h"

#include <glib.h>

namespace orbel {

std::unique_ptr<HudWindow> GtkHudWindows::create() {
    gchar* folder = g_build_filename(g_get_user_data_dir(), "orbel", "web", nullptr);
    auto window = std::make_unique<GtkHudWindow>(WebKitHudView::Options{"orbelHud", folder, {}});
    g_free(folder);
    return window;
}

}  // namespace orbel
