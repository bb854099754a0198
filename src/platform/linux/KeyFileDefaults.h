#pragma once

#include "platform/Defaults.h"

namespace orbel {

// Defaults in a key file (group "orbel"), by default $XDG_CONFIG_HOME/orbel/settings.ini. Every read loads the
// file anew; every write replaces it atomically (a temporary file renamed over it), so a crash mid-write leaves
// the previous contents.
class KeyFileDefaults final : public Defaults {
public:
    explicit KeyFileDefaults(std::string path = defaultPath());

    static std::string defaultPath();
    const std::string& path() const { return path_; }

    std::optional<std::string> stringForKey(const std::string& key) const override;
    bool boolForKey(const std::string& key) const override;
    void setString(const std::string& key, const std::string& value) override;
    void setBool(const std::string& key, bool value) override;

private:
    std::string path_;
};

}  // namespace orbel
