#pragma once

#include "platform/Defaults.h"

#include <functional>

typedef struct _GKeyFile GKeyFile;

namespace orbel {

// Defaults in a key file (group "orbel"), by default $XDG_CONFIG_HOME/orbel/settings.ini. Every read loads the
// file anew; every write replaces it atomically (a temporary file renamed over it), so a crash mid-write leaves
// the previous contents. Only a regular file is read. A file that is there but cannot be read whole (a line that is
// no key-file line, no permission, not a regular file) is never written over: its well-formed lines are still read,
// writes fail, and standard error says so once.
class KeyFileDefaults final : public Defaults {
public:
    explicit KeyFileDefaults(std::string path = defaultPath());

    static std::string defaultPath();
    const std::string& path() const { return path_; }

    std::optional<std::string> stringForKey(const std::string& key) const override;
    bool boolForKey(const std::string& key) const override;
    bool setString(const std::string& key, const std::string& value) override;
    bool setBool(const std::string& key, bool value) override;

private:
    struct Loaded;
    Loaded load() const;
    bool update(const std::function<void(GKeyFile*)>& change);
    void warnUnreadable() const;

    std::string path_;
    mutable bool warned_ = false;
};

}  // namespace orbel
