#include "backends/freedesktop/GioWorkspace.h"

#include <gio/gio.h>

#include <cstdlib>
#include <string_view>

namespace orbel {

namespace {

constexpr std::string_view kSettingsScheme = "x-apple.systempreferences:";

std::optional<std::string> programInPath(const char* name) {
    gchar* found = g_find_program_in_path(name);
    if (!found) return std::nullopt;
    std::string path = found;
    g_free(found);
    return path;
}

bool desktopIs(std::string_view name) {
    const char* current = std::getenv("XDG_CURRENT_DESKTOP");
    // The variable can be a colon-separated list such as "ubuntu:GNOME", so the name is searched
    // for inside it.
    return current && std::string_view(current).find(name) != std::string_view::npos;
}

}  // namespace

GioWorkspace::GioWorkspace(std::optional<std::string> standInOpener) : standInOpener_(std::move(standInOpener)) {}

std::optional<std::string> GioWorkspace::standInOpenerFromEnvironment() {
    const char* opener = std::getenv("ORBEL_URL_OPENER");
    if (!opener || !*opener) return std::nullopt;
    return std::string(opener);
}

bool GioWorkspace::isWebAddress(const std::string& url) {
    gchar* scheme = g_uri_parse_scheme(url.c_str());
    if (!scheme) return false;
    const bool web = g_ascii_strcasecmp(scheme, "http") == 0 || g_ascii_strcasecmp(scheme, "https") == 0;
    g_free(scheme);
    return web && g_uri_is_valid(url.c_str(), G_URI_FLAGS_NONE, nullptr);
}

std::optional<std::vector<std::string>> GioWorkspace::settingsCommandFor(const std::string& url) {
    if (!url.starts_with(kSettingsScheme)) return std::nullopt;
    const auto gnome = programInPath("gnome-control-center");
    const auto kde = programInPath("systemsettings");
    // With both programs installed, KDE's is chosen only on a KDE desktop; with one installed,
    // that one is used whatever the desktop.
    if (kde && (desktopIs("KDE") || !gnome)) return std::vector<std::string>{*kde};
    if (gnome) return std::vector<std::string>{*gnome, "privacy"};
    return std::nullopt;
}

bool GioWorkspace::openURL(const std::string& url) {
    const bool web = isWebAddress(url);
    // This comes before the search for a panel, so a settings link succeeds here even where no
    // settings program is installed.
    if (standInOpener_) return (web || url.starts_with(kSettingsScheme)) && spawn({*standInOpener_, url});
    if (web) return g_app_info_launch_default_for_uri(url.c_str(), nullptr, nullptr) != FALSE;
    const auto settings = settingsCommandFor(url);
    return settings && spawn(*settings);
}

bool GioWorkspace::spawn(const std::vector<std::string>& command) {
    std::vector<gchar*> argv;
    for (const auto& part : command) argv.push_back(const_cast<gchar*>(part.c_str()));
    argv.push_back(nullptr);
    // True means the program was started; its exit status is not awaited.
    return g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, nullptr) !=
           FALSE;
}

}  // namespace orbel
