/*
 * Reads clips from the service's JSON and writes the body that saves one. The small member readers
 * treat a missing key and a value of the wrong type alike, and parseClip decides which gaps get a
 * default and which reject the clip. parseClipList applies it to each element and keeps the clips
 * that could be read.
 */
#include "notch/NotchRagClip.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace orbel {

namespace {

using nlohmann::json;

// The type is checked first because get would throw on a value that is not a string.
std::optional<std::string> textMember(const json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// Whole seconds; a fraction is cut off toward zero. A number no 64-bit integer holds counts as missing.
std::optional<std::int64_t> secondsMember(const json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    // The library counts unsigned numbers as integers too, so they are excluded here and get their
    // own range check below.
    if (it->is_number_integer() && !it->is_number_unsigned()) return it->get<std::int64_t>();
    if (it->is_number_unsigned()) {
        const auto value = it->get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(value);
    }
    if (it->is_number_float()) {
        // The range is checked before the cast, since casting a double outside the range of the
        // integer is undefined. NaN and infinity pass through trunc unchanged and are caught by
        // isfinite.
        const double value = std::trunc(it->get<double>());
        // 2^63 is the first double past the range; the lower end -2^63 itself is representable.
        if (!std::isfinite(value) || value >= 9223372036854775808.0 || value < -9223372036854775808.0)
            return std::nullopt;
        return static_cast<std::int64_t>(value);
    }
    return std::nullopt;
}

// true and false, or the numbers 1 and 0; anything else reads as false.
bool flagMember(const json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) return false;
    if (it->is_boolean()) return it->get<bool>();
    // The comparison is made as a double, so 1.0 also reads as true, while 2 reads as false.
    if (it->is_number()) return it->get<double>() == 1;
    return false;
}

// Returns the first part between colons that is not empty: "abc:30:60" and "::abc" both give
// "abc", and an id without a colon is returned whole. An empty id, or one of colons alone, gives
// an empty text.
std::string videoIdFrom(std::string_view id) {
    while (!id.empty()) {
        const auto colon = id.find(':');
        if (colon != 0) return std::string(id.substr(0, colon));
        id.remove_prefix(1);
    }
    return {};
}

}  // namespace

std::string_view textOf(NotchClipFilter filter) { return filter == NotchClipFilter::saved ? "saved" : "recent"; }

std::optional<NotchRagClip> parseClip(const json& object) {
    if (!object.is_object()) return std::nullopt;
    auto id = textMember(object, "id");
    auto title = textMember(object, "title");
    auto url = textMember(object, "url");
    if (!id || !title || !url) return std::nullopt;
    NotchRagClip clip;
    // Must come before the id is moved away on the next line, because the fallback reads it. An
    // empty "videoId" in the object is still a text and is kept.
    clip.videoId = textMember(object, "videoId").value_or(videoIdFrom(*id));
    clip.id = std::move(*id);
    clip.conceptName = textMember(object, "concept").value_or("Circled concept");
    clip.title = std::move(*title);
    clip.channel = textMember(object, "channel").value_or("");
    clip.start = secondsMember(object, "start").value_or(0);
    // A missing or unreadable end becomes 60 whatever the start is.
    clip.end = secondsMember(object, "end").value_or(60);
    clip.whole = flagMember(object, "whole");
    clip.url = std::move(*url);
    clip.saved = flagMember(object, "saved");
    return clip;
}

std::optional<std::vector<NotchRagClip>> parseClipList(std::string_view body) {
    // With exceptions turned off, malformed text gives a discarded value, which the next line
    // turns into no result.
    const json document = json::parse(body, nullptr, false);
    if (document.is_discarded() || !document.is_object()) return std::nullopt;
    const auto clips = document.find("clips");
    if (clips == document.end() || !clips->is_array()) return std::nullopt;
    std::vector<NotchRagClip> list;
    for (const json& element : *clips) {
        // An element that is not an object rejects the whole list, while an object lacking a
        // required text is only skipped: [{}, clip] gives one clip, [1, clip] gives none.
        if (!element.is_object()) return std::nullopt;
        if (auto clip = parseClip(element)) list.push_back(std::move(*clip));
    }
    return list;
}

std::string clipSaveBody(const NotchRagClip& clip, bool saved) {
    // Pairs that start with a string make this list a JSON object. The keys must match those
    // parseClip reads, so the field conceptName is written as "concept".
    const json body = {{"id", clip.id},       {"videoId", clip.videoId}, {"concept", clip.conceptName},
                       {"title", clip.title}, {"channel", clip.channel}, {"start", clip.start},
                       {"end", clip.end},     {"whole", clip.whole},     {"url", clip.url},
                       {"saved", saved}};
    // Texts that are not UTF-8 are written with replacement characters rather than failing the save.
    return body.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace orbel
