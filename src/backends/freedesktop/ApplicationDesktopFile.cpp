/*
 * Finds the desktop entry for this application, or writes one if none is installed. path() looks
 * through the user's data directory and then the system's; failing that, it generates an entry
 * that starts the running executable. Failures come back as an empty optional, so the caller has
 * to manage without a file.
 */
#include "backends/freedesktop/ApplicationDesktopFile.h"

#include <glib.h>
#include <glib/gstdio.h>

namespace orbel {

namespace {

const std::string kFileName = std::string(ORBEL_APPLICATION_ID) + ".desktop";

// Resolves the running program's path through /proc. Returns an empty string if the link can't be
// read, and path() then gives up, since an entry needs a command.
std::string ownExecutable() {
    gchar* path = g_file_read_link("/proc/self/exe", nullptr);
    if (!path) return {};
    std::string result = path;
    g_free(path);
    return result;
}

}  // namespace

std::optional<std::string> ApplicationDesktopFile::path() {
    std::vector<std::string> dataDirs{g_get_user_data_dir()};
    // GLib ends this array with a null pointer. The user's directory was put in first, so its
    // entry wins over a system one.
    for (const gchar* const* dir = g_get_system_data_dirs(); *dir; ++dir) dataDirs.emplace_back(*dir);
    if (auto found = installed(dataDirs)) return found;
    const std::string executable = ownExecutable();
    if (executable.empty()) return std::nullopt;
    // This folder isn't among those installed() searches, so the entry is written anew on each
    // such call and follows an executable that has moved.
    return generate(std::string(g_get_user_data_dir()) + "/orbel", executable);
}

std::optional<std::string> ApplicationDesktopFile::installed(const std::vector<std::string>& dataDirs) {
    for (const std::string& dir : dataDirs) {
        const std::string candidate = dir + "/applications/" + kFileName;
        if (g_file_test(candidate.c_str(), G_FILE_TEST_IS_REGULAR)) return candidate;
    }
    return std::nullopt;
}

// For example, /opt/a b$c% becomes "/opt/a b\$c%%", with the quotes as part of the result.
std::string ApplicationDesktopFile::quotedExecArgument(const std::string& executable) {
    std::string quoted = "\"";
    for (const char c : executable) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
        if (c == '%') quoted += '%';  // a lone % would be a field code
    }
    return quoted + "\"";
}

std::optional<std::string> ApplicationDesktopFile::generate(const std::string& dataDir,
                                                            const std::string& executable) {
    // Succeeds as well when the directory already exists; 0700 applies only to directories it
    // creates.
    if (g_mkdir_with_parents(dataDir.c_str(), 0700) != 0) return std::nullopt;
    GKeyFile* entry = g_key_file_new();
    const char* group = G_KEY_FILE_DESKTOP_GROUP;
    g_key_file_set_string(entry, group, G_KEY_FILE_DESKTOP_KEY_TYPE, G_KEY_FILE_DESKTOP_TYPE_APPLICATION);
    g_key_file_set_string(entry, group, G_KEY_FILE_DESKTOP_KEY_NAME, "Orbel Zizeriv");
    g_key_file_set_string(entry, group, G_KEY_FILE_DESKTOP_KEY_COMMENT, "Circle anything on screen and ask about it");
    // The key file escapes what the format's own quoting leaves (newlines, the backslashes added above).
    g_key_file_set_string(entry, group, G_KEY_FILE_DESKTOP_KEY_EXEC, quotedExecArgument(executable).c_str());
    g_key_file_set_string(entry, group, G_KEY_FILE_DESKTOP_KEY_ICON, ORBEL_APPLICATION_ID);
    g_key_file_set_boolean(entry, group, G_KEY_FILE_DESKTOP_KEY_TERMINAL, FALSE);
    // Keeps the generated entry out of application menus.
    g_key_file_set_boolean(entry, group, G_KEY_FILE_DESKTOP_KEY_NO_DISPLAY, TRUE);
    g_key_file_set_string(entry, group, "StartupWMClass", ORBEL_APPLICATION_ID);
    const std::string path = dataDir + "/" + kFileName;
    const bool saved = g_key_file_save_to_file(entry, path.c_str(), nullptr);
    // Freed before the result is checked, so a failed save doesn't leak the key file.
    g_key_file_free(entry);
    if (!saved) return std::nullopt;
    return path;
}

}  // namespace orbel
