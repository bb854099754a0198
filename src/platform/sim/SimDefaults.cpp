/*
 * Serves settings from a map of strings: a missing key gives none or false, and only "true" and
 * "1" read as true.
 */
#include "platform/sim/SimDefaults.h"

namespace orbel {

std::optional<std::string> SimDefaults::stringForKey(const std::string& key) const {
    const auto found = values.find(key);
    if (found == values.end()) return std::nullopt;
    return found->second;
}

bool SimDefaults::boolForKey(const std::string& key) const {
    const auto found = values.find(key);
    return found != values.end() && (found->second == "true" || found->second == "1");
}

}  // namespace orbel
