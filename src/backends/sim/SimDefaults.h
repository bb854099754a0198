#pragma once

#include "platform/Defaults.h"

#include <map>

namespace orbel {

// An in-memory defaults store. Values are kept as the text a key file would hold, so that a Boolean read of a
// text value answers as the real store does.
class SimDefaults final : public Defaults {
public:
    std::optional<std::string> stringForKey(const std::string& key) const override;
    bool boolForKey(const std::string& key) const override;
    bool setString(const std::string& key, const std::string& value) override;
    bool setBool(const std::string& key, bool value) override;

    std::map<std::string, std::string> values;
    // False makes every write fail, as with a folder the store cannot write to.
    bool writable = true;
};

}  // namespace orbel
