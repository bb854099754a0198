/*
 * Turns start at login on and off through one desktop entry file, with no state kept in memory:
 * isEnabled() reads the file each time, and setEnabled() writes it anew or removes it. The command
 * is quoted only while the entry is written, so command_ holds the plain path.
 */
#include "backends/freedesktop/XdgAutostartEntry.h"

#include <gio/gio.h>
#include <glib/gstdio.h>

#include <memory>

namespace orbel {

namespace {

// The free function is part of the type, so a KeyFile is released on early returns too.
template <typename T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using KeyFile = std::unique_ptr<GKeyFile, Deleter<GKeyFile, g_key_file_free>>;

// Quoted for an Exec line: the program path is data, never split or expanded.
std::string quotedForExec(const std::string& program) {
    // The path /a$b%c becomes "/a\$b%%c", quotes included. This is the Exec rule's own layer;
    // GKeyFile escapes backslashes once more when it stores the string, and undoes that on
    // reading.
    std::string quoted = "\"";
    for (char c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
        if (c == '%') quoted += '%';  // a lone % would be a field code
    }
    return quoted + "\"";
}

std::string programPath() {
    // Names the running binary however it was started; if the link cannot be read, the bare
    // program name is used instead.
    char* exe = g_file_read_link("/proc/self/exe", nullptr);
    std::string path = exe ? exe : "orbel";
    g_free(exe);
    return path;
}

}  // namespace

XdgAutostartEntry::XdgAutostartEntry(std::string folder, std::string command)
    : folder_(std::move(folder)), command_(std::move(command)) {}

XdgAutostartEntry XdgAutostartEntry::forThisProgram() {
    const std::string program = programPath();
    char* dir = g_path_get_dirname(program.c_str());
    std::string launcher = std::string(dir) + "/orbel-launch";
    g_free(dir);
    if (!g_file_test(launcher.c_str(), G_FILE_TEST_IS_EXECUTABLE)) launcher = program;
    return XdgAutostartEntry(std::string(g_get_user_config_dir()) + "/autostart", launcher);
}

std::string XdgAutostartEntry::path() const { return folder_ + "/" ORBEL_APPLICATION_ID ".desktop"; }

// A file that is missing or does not parse counts as off.
bool XdgAutostartEntry::isEnabled() {
    KeyFile file(g_key_file_new());
    if (!g_key_file_load_from_file(file.get(), path().c_str(), G_KEY_FILE_NONE, nullptr)) return false;
    const char* group = G_KEY_FILE_DESKTOP_GROUP;
    // `absent` also stands in for a value that is not a boolean, since GLib reports that as an
    // error too. An entry with neither key is on: Hidden falls back to false, the GNOME key to
    // true.
    const auto flag = [&](const char* key, bool absent) {
        GError* error = nullptr;
        const bool value = g_key_file_get_boolean(file.get(), group, key, &error);
        if (error) {
            g_error_free(error);
            return absent;
        }
        return value;
    };
    return !flag(G_KEY_FILE_DESKTOP_KEY_HIDDEN, false) && flag("X-GNOME-Autostart-enabled", true);
}

bool XdgAutostartEntry::setEnabled(bool enabled) {
    // Success means that no entry is left, so turning off what is already off returns true.
    if (!enabled) return g_remove(path().c_str()) == 0 || !g_file_test(path().c_str(), G_FILE_TEST_EXISTS);
    if (g_mkdir_with_parents(folder_.c_str(), 0700) != 0) return false;
    // Starts from an empty key file rather than the stored one, so a Hidden or disabled mark left
    // by the desktop does not survive turning it on again.
    KeyFile file(g_key_file_new());
    const char* group = G_KEY_FILE_DESKTOP_GROUP;
    g_key_file_set_string(file.get(), group, G_KEY_FILE_DESKTOP_KEY_TYPE, G_KEY_FILE_DESKTOP_TYPE_APPLICATION);
    g_key_file_set_string(file.get(), group, G_KEY_FILE_DESKTOP_KEY_NAME, "Orbel Zizeriv");
    g_key_file_set_string(file.get(), group, G_KEY_FILE_DESKTOP_KEY_COMMENT, "Circle anything on screen to ask about it");
    g_key_file_set_string(file.get(), group, G_KEY_FILE_DESKTOP_KEY_EXEC, quotedForExec(command_).c_str());
    g_key_file_set_string(file.get(), group, G_KEY_FILE_DESKTOP_KEY_ICON, ORBEL_APPLICATION_ID);
    g_key_file_set_boolean(file.get(), group, G_KEY_FILE_DESKTOP_KEY_TERMINAL, false);
    g_key_file_set_boolean(file.get(), group, "X-GNOME-Autostart-enabled", true);
    return g_key_file_save_to_file(file.get(), path().c_str(), nullptr);
}

}  // namespace orbel
