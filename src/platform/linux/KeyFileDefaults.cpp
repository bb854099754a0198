/*
 * Stores settings as string and boolean values in one group of a GLib key file. Nothing is cached:
 * a read parses the file and picks out one value, and a write goes through update(), which loads
 * the file, changes one key and saves the whole. Edits made by others between two calls are thus
 * seen and carried over.
 */
#include "platform/linux/KeyFileDefaults.h"

#include <glib.h>

#include <functional>
#include <memory>

namespace orbel {

namespace {

constexpr const char* kGroup = "orbel";

using KeyFile = std::unique_ptr<GKeyFile, decltype(&g_key_file_unref)>;

// None when the file is missing or unreadable; a value that is not there simply reads as absent.
KeyFile load(const std::string& path) {
    KeyFile file(g_key_file_new(), g_key_file_unref);
    // Keeping the comments matters for update(), which writes back what was loaded here; without
    // the flag they would vanish at the first write.
    if (!g_key_file_load_from_file(file.get(), path.c_str(), G_KEY_FILE_KEEP_COMMENTS, nullptr)) {
        return KeyFile(nullptr, g_key_file_unref);
    }
    return file;
}

void update(const std::string& path, const std::function<void(GKeyFile*)>& change) {
    KeyFile file = load(path);
    // With no usable file, the change is applied to an empty one, so the first write creates the
    // settings.
    if (!file) file = KeyFile(g_key_file_new(), g_key_file_unref);
    change(file.get());
    gchar* folder = g_path_get_dirname(path.c_str());
    // Creates missing parents open to the user alone; folders that already exist keep their mode.
    g_mkdir_with_parents(folder, 0700);
    g_free(folder);
    // g_file_set_contents underneath: a temporary file beside the target, flushed, then renamed over it.
    g_key_file_save_to_file(file.get(), path.c_str(), nullptr);
}

}  // namespace

KeyFileDefaults::KeyFileDefaults(std::string path) : path_(std::move(path)) {}

std::string KeyFileDefaults::defaultPath() {
    gchar* path = g_build_filename(g_get_user_config_dir(), "orbel", "settings.ini", nullptr);
    std::string out = path;
    g_free(path);
    return out;
}

std::optional<std::string> KeyFileDefaults::stringForKey(const std::string& key) const {
    const KeyFile file = load(path_);
    if (!file) return std::nullopt;
    gchar* value = g_key_file_get_string(file.get(), kGroup, key.c_str(), nullptr);
    if (!value) return std::nullopt;
    std::string out = value;
    g_free(value);
    return out;
}

bool KeyFileDefaults::boolForKey(const std::string& key) const {
    const KeyFile file = load(path_);
    // A missing file, a missing key and a value that is not a boolean all read as false.
    return file && g_key_file_get_boolean(file.get(), kGroup, key.c_str(), nullptr);
}

void KeyFileDefaults::setString(const std::string& key, const std::string& value) {
    update(path_, [&](GKeyFile* file) { g_key_file_set_string(file, kGroup, key.c_str(), value.c_str()); });
}

void KeyFileDefaults::setBool(const std::string& key, bool value) {
    update(path_, [&](GKeyFile* file) { g_key_file_set_boolean(file, kGroup, key.c_str(), value); });
}

}  // namespace orbel
