/*
 * Converts clips between JSON and the Clip struct. Reading is lenient: apart from the three
 * required texts, a member that is missing or of the wrong type takes a default instead of failing
 * the clip. Writing gives every member, so defaults filled in on reading appear in the output.
 */
#include "Clip.h"

#include <cmath>
#include <limits>

namespace orbel::devservice {

namespace {

std::optional<std::string> text(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

// Fractions are cut toward zero: 12.9 gives 12 and -0.5 gives 0.
int64_t seconds(const nlohmann::json& object, const char* key, int64_t fallback) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number()) return fallback;
    if (found->is_number_integer()) {
        // The library counts unsigned numbers as integers too, so one above INT64_MAX must be
        // caught before the signed conversion changes its value.
        if (found->is_number_unsigned() && found->get<uint64_t>() > uint64_t{INT64_MAX}) return fallback;
        return found->get<int64_t>();
    }
    const double value = std::trunc(found->get<double>());
    // Outside the signed 64-bit range the value cannot be kept; treat it as missing, exactly where the client does:
    // 2^63 is the first double past the range, while -2^63 itself is in it.
    if (!std::isfinite(value) || value < -9223372036854775808.0 || value >= 9223372036854775808.0) return fallback;
    return static_cast<int64_t>(value);
}

bool flag(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end()) return false;
    if (found->is_boolean()) return found->get<bool>();
    // Numbers count as well as booleans, but only 1 (or 1.0) is true; 2 and the text "true" are
    // false.
    if (found->is_number()) return found->get<double>() == 1;
    return false;
}

}  // namespace

std::optional<Clip> Clip::fromJson(const nlohmann::json& object) {
    if (!object.is_object()) return std::nullopt;
    auto id = text(object, "id");
    auto title = text(object, "title");
    auto url = text(object, "url");
    if (!id || !title || !url) return std::nullopt;
    Clip clip;
    clip.id = std::move(*id);
    if (auto videoId = text(object, "videoId")) {
        clip.videoId = std::move(*videoId);
    } else {
        // Takes the first non-empty part between colons: ":abc:10:20" gives first = 1 and the next
        // colon at 4, so "abc". With no later colon the length is huge and substr() stops at the
        // end of the id. An id of colons alone leaves videoId empty.
        const auto first = clip.id.find_first_not_of(':');
        if (first != std::string::npos) clip.videoId = clip.id.substr(first, clip.id.find(':', first) - first);
    }
    clip.conceptName = text(object, "concept").value_or("Circled concept");
    clip.title = std::move(*title);
    clip.channel = text(object, "channel").value_or("");
    clip.start = seconds(object, "start", 0);
    clip.end = seconds(object, "end", 60);
    clip.whole = flag(object, "whole");
    clip.url = std::move(*url);
    clip.saved = flag(object, "saved");
    return clip;
}

nlohmann::json Clip::toJson() const {
    return {{"id", id},       {"videoId", videoId}, {"concept", conceptName}, {"title", title}, {"channel", channel},
            {"start", start}, {"end", end},         {"whole", whole},     {"url", url},     {"saved", saved}};
}

}  // namespace orbel::devservice
