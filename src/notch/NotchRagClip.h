#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orbel {

// A stretch of a lecture video that the service matched to something circled. Lists match clips by `id` alone.
struct NotchRagClip {
    std::string id;
    std::string videoId;
    std::string conceptName;  // `concept` is a keyword of the language
    std::string title;
    std::string channel;
    std::int64_t start = 0;  // seconds from the start of the video
    std::int64_t end = 0;
    bool whole = false;  // the whole video rather than a stretch
    std::string url;
    bool saved = false;

    friend bool operator==(const NotchRagClip&, const NotchRagClip&) = default;
};

// The tabs of the clip library.
enum class NotchClipFilter { saved, recent };

std::string_view textOf(NotchClipFilter filter);

// Reads one clip object of the service or the HUD page; none when it lacks a text "id", "title" or "url".
std::optional<NotchRagClip> parseClip(const nlohmann::json& object);
// Reads the clips of a list response `{"clips": [...]}`; none when the body does not have that shape. Clips that
// cannot be read are left out.
std::optional<std::vector<NotchRagClip>> parseClipList(std::string_view body);
// The body of the save call: the clip with `saved` replaced by the new flag.
std::string clipSaveBody(const NotchRagClip& clip, bool saved);

}  // namespace orbel
