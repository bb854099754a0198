/*
 * Keeps settings as text in one map; setBool() writes through setString(), so writable governs
 * both, and an absent key reads as nullopt or false.
 */
#include "backends/sim/SimDefaults.h"

namespace orbel {

std::optional<std::string> SimDefaults::stringForKey(const std::string& key) const {
    const auto found = values.find(key);
    if (found == values.end()) return std::nullopt;
    return found->second;
}

bool SimDefaults::boolForKey(const std::string& key) const {
    const auto found = values.find(key);
    // The match is exact: "True" or "yes" reads as false.
    return found != values.end() && (found->second == "true" || found->second == "1");
}

bool SimDefaults::setString(const std::string& key, const std::string& value) {
    if (!writable) return false;
    values[key] = value;
    return true;
}

bool SimDefaults::setBool(const std::string& key, bool value) { return setString(key, value ? "true" : "false"); }

}  // namespace orbel
