#pragma once

#include <optional>
#include <string>

namespace orbel {

// The per-user defaults store: a few named values that survive restarts. Every read goes to the store itself, so
// that a change made by another copy of the program is seen at once.
class Defaults {
public:
    virtual ~Defaults() = default;

    // None when the key is absent or holds no text.
    virtual std::optional<std::string> stringForKey(const std::string& key) const = 0;
    // False when the key is absent or holds no Boolean.
    virtual bool boolForKey(const std::string& key) const = 0;
    // False when the value could not be stored; the store is then as it was.
    virtual bool setString(const std::string& key, const std::string& value) = 0;
    virtual bool setBool(const std::string& key, bool value) = 0;
};

}  // namespace orbel
