#include "backends/freedesktop/KeyFileDefaults.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <string_view>

namespace orbel {

namespace {

constexpr const char* kGroup = "orbel";

using KeyFile = std::unique_ptr<GKeyFile, decltype(&g_key_file_unref)>;

KeyFile newKeyFile() { return KeyFile(g_key_file_new(), g_key_file_unref); }

struct FileText {
    bool exists = false;
    bool readable = false;  // a regular file whose bytes were read
    std::string text;
};

// Only a regular file is read. Opening without blocking keeps a FIFO (or a device) at the path from holding the
// program until someone writes to it.
FileText readRegularFile(const std::string& path) {
    FileText out;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        out.exists = errno != ENOENT && errno != ENOTDIR;
        return out;
    }
    out.exists = true;
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        out.readable = true;
        char buffer[8192];
        for (;;) {
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got > 0) {
                out.text.append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0) {
                break;
            } else if (errno != EINTR) {
                out.readable = false;
                break;
            }
        }
    }
    close(fd);
    return out;
}

// Editors on some systems begin a UTF-8 file with a byte-order mark, which the key-file reader does not expect.
std::string withoutByteOrderMark(const std::string& text) {
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    return text.starts_with(kMark) ? text.substr(kMark.size()) : text;
}

bool parse(GKeyFile* file, const std::string& text) {
    return g_key_file_load_from_data(file, text.data(), text.size(), G_KEY_FILE_KEEP_COMMENTS, nullptr);
}

// Where a save goes: the file at the end of the links at `path` (a settings file kept elsewhere and linked here
// stays that one file), or `path` itself.
std::string savePath(const std::string& path) {
    std::string resolved = path;
    for (int hop = 0; hop < 40; ++hop) {
        gchar* link = g_file_read_link(resolved.c_str(), nullptr);
        if (!link) break;
        if (g_path_is_absolute(link)) {
            resolved = link;
        } else {
            gchar* folder = g_path_get_dirname(resolved.c_str());
            gchar* joined = g_build_filename(folder, link, nullptr);
            resolved = joined;
            g_free(joined);
            g_free(folder);
        }
        g_free(link);
    }
    return resolved;
}

// The lines a key file may hold, each read on its own: what a hand edit broke elsewhere does not hide them.
std::string wellFormedLines(const std::string& text) {
    std::istringstream lines(text);
    std::string kept, line;
    while (std::getline(lines, line)) {
        const std::size_t start = line.find_first_not_of(" \t");
        const bool usable = start == std::string::npos || line[start] == '#' ||
                            (line[start] == '[' && line.back() == ']') ||
                            (line.find('=') != std::string::npos && line.find('=') > start);
        if (usable && g_utf8_validate(line.data(), static_cast<gssize>(line.size()), nullptr)) kept += line + "\n";
    }
    return kept;
}

}  // namespace

struct KeyFileDefaults::Loaded {
    KeyFile file{nullptr, g_key_file_unref};
    // Whether the file may be replaced: it is absent, or it was read whole. A file we could not read is never
    // written over, so nothing it holds is lost.
    bool writable = false;
};

KeyFileDefaults::KeyFileDefaults(std::string path) : path_(std::move(path)) {}

std::string KeyFileDefaults::defaultPath() {
    gchar* path = g_build_filename(g_get_user_config_dir(), "orbel", "settings.ini", nullptr);
    std::string out = path;
    g_free(path);
    return out;
}

KeyFileDefaults::Loaded KeyFileDefaults::load() const {
    Loaded loaded;
    const FileText found = readRegularFile(path_);
    if (!found.exists) {
        loaded.file = newKeyFile();
        loaded.writable = true;
        return loaded;
    }
    const std::string text = withoutByteOrderMark(found.text);
    KeyFile file = newKeyFile();
    if (found.readable && parse(file.get(), text)) {
        loaded.file = std::move(file);
        loaded.writable = true;
        return loaded;
    }
    warnUnreadable();
    KeyFile salvaged = newKeyFile();
    if (found.readable && parse(salvaged.get(), wellFormedLines(text))) loaded.file = std::move(salvaged);
    return loaded;
}

void KeyFileDefaults::warnUnreadable() const {
    if (warned_) return;
    warned_ = true;
    std::fprintf(stderr,
                 "orbel: the settings file %s could not be read; what it holds is left as it is and settings "
                 "are not saved until it is repaired or removed\n",
                 path_.c_str());
}

std::optional<std::string> KeyFileDefaults::stringForKey(const std::string& key) const {
    const Loaded loaded = load();
    if (!loaded.file) return std::nullopt;
    gchar* value = g_key_file_get_string(loaded.file.get(), kGroup, key.c_str(), nullptr);
    if (!value) return std::nullopt;
    std::string out = value;
    g_free(value);
    return out;
}

bool KeyFileDefaults::boolForKey(const std::string& key) const {
    const Loaded loaded = load();
    return loaded.file && g_key_file_get_boolean(loaded.file.get(), kGroup, key.c_str(), nullptr);
}

bool KeyFileDefaults::update(const std::function<void(GKeyFile*)>& change) {
    const Loaded loaded = load();
    if (!loaded.writable) return false;
    change(loaded.file.get());
    const std::string target = savePath(path_);
    gchar* folder = g_path_get_dirname(target.c_str());
    g_mkdir_with_parents(folder, 0700);
    g_free(folder);
    // g_file_set_contents underneath: a temporary file beside the target, flushed, then renamed over it.
    return g_key_file_save_to_file(loaded.file.get(), target.c_str(), nullptr);
}

bool KeyFileDefaults::setString(const std::string& key, const std::string& value) {
    return update([&](GKeyFile* file) { g_key_file_set_string(file, kGroup, key.c_str(), value.c_str()); });
}

bool KeyFileDefaults::setBool(const std::string& key, bool value) {
    return update([&](GKeyFile* file) { g_key_file_set_boolean(file, kGroup, key.c_str(), value); });
}

}  // namespace orbel
