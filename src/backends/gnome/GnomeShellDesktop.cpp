/*
 * Looks for an entry that is exactly GNOME in the colon-separated XDG_CURRENT_DESKTOP:
 * ubuntu:GNOME matches, while an unset variable does not.
 */
#include "backends/gnome/GnomeShellDesktop.h"

#include <glib.h>

#include <string_view>

namespace orbel {

bool GnomeShellDesktop::isSession() {
    const char* desktops = g_getenv("XDG_CURRENT_DESKTOP");
    if (!desktops) return false;
    gchar** names = g_strsplit(desktops, ":", -1);
    bool gnome = false;
    for (gchar** name = names; *name; ++name) gnome = gnome || std::string_view(*name) == "GNOME";
    g_strfreev(names);
    return gnome;
}

}  // namespace orbel
