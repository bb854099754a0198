/*
 * Turns a clip into a web page that frames its video, and picks the clip that a step forward or
 * back leads to. update() compares the clip's key with the last one and, when it differs, runs
 * embedAddress and then embedPage to build the load. webOrigin turns a text into an origin those
 * addresses can start with. The stepping functions keep no state: stepList gives the list to walk,
 * and steppedClip finds the playing clip in it through stepIndex.
 */
#include "notch/NotchYouTubePlayer.h"

#include "notch/ClipListRules.h"
#include "platform/PercentEncoding.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

namespace orbel {

// Title, channel and saved flag are left out, so starring a clip does not restart its video. A new
// nonce changes the key even for the same clip, which makes a replay possible.
std::string NotchYouTubePlayer::playerKey(const NotchRagClip& clip, long long replayNonce) {
    return clip.videoId + ":" + std::to_string(clip.start) + ":" + std::to_string(clip.end) + ":" +
           (clip.whole ? "true" : "false") + ":" + std::to_string(replayNonce);
}

std::string NotchYouTubePlayer::embedAddress(const std::string& embedOrigin, const NotchRagClip& clip) {
    std::string query = "rel=0&modestbranding=1&playsinline=1&autoplay=1";
    if (!clip.whole) {
        if (clip.start >= 1) query += "&start=" + std::to_string(clip.start);
        // The raw start counts here, even below 1 where no start item went out. The difference of two ordered
        // values always fits unsigned, so the comparison holds over the whole range.
        if (clip.end > clip.start &&
            static_cast<std::uint64_t>(clip.end) - static_cast<std::uint64_t>(clip.start) > 2) {
            // Only a stretch longer than 2 seconds gets an end: 10 to 12 has none, while -5 to -2
            // differs by 3 and gives "&end=-2".
            query += "&end=" + std::to_string(clip.end);
        }
    }
    // A segment of dots, escaped or not, would step out of the embed path: such an id names no video.
    const bool dots = clip.videoId == "." || clip.videoId == "..";
    return embedOrigin + "/embed/" + (dots ? std::string() : percentEncodePathSegment(clip.videoId)) + "?" + query;
}

std::optional<std::string> NotchPlayerOrigins::webOrigin(std::string_view text) {
    std::string_view rest = text;
    std::string scheme;
    for (const char* candidate : {"https://", "http://"}) {
        // The length is checked first because std::equal reads as many characters of the text as
        // the candidate has.
        if (rest.size() >= std::strlen(candidate) &&
            std::equal(candidate, candidate + std::strlen(candidate), rest.begin(),
                       [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); })) {
            scheme = std::string(candidate);
            rest.remove_prefix(scheme.size());
            break;
        }
    }
    if (scheme.empty()) return std::nullopt;
    // One trailing slash is dropped. A second one stays and is refused by the character check
    // below.
    if (rest.ends_with('/')) rest.remove_suffix(1);
    // A host name or an address, with an optional port; nothing that could end the page's attribute or add a path.
    const auto allowed = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
    };
    if (rest.empty() || rest.front() == ':' || !std::all_of(rest.begin(), rest.end(), allowed)) return std::nullopt;
    return scheme + std::string(rest);
}

std::string NotchYouTubePlayer::embedPage(const std::string& embedAddress) {
    return "<!doctype html><html><head><meta charset=\"utf-8\"><style>\n"
           "html,body{margin:0;padding:0;width:100%;height:100%;background:#000;overflow:hidden;}\n"
           "iframe{width:100%;height:100%;border:0;display:block;}\n"
           "</style></head><body>\n"
           "<iframe src=\"" +
           embedAddress +
           "\" allow=\"accelerometer; autoplay; clipboard-write; encrypted-media; gyroscope; picture-in-picture\" "
           "allowfullscreen referrerpolicy=\"strict-origin-when-cross-origin\"></iframe>\n"
           "</body></html>";
}

std::optional<NotchPlayerLoad> NotchYouTubePlayer::update(const NotchRagClip& clip, long long replayNonce) {
    std::string key = playerKey(clip, replayNonce);
    if (key == lastKey_) return std::nullopt;
    // A new player has an empty last key, and a real key holds at least its colons, so the first
    // call loads.
    lastKey_ = std::move(key);
    const std::string address = embedAddress(origins_.embedOrigin, clip);
    NotchPlayerLoad load{embedPage(address), std::nullopt, address};
    if (!origins_.pageBase.empty()) load.baseURL = origins_.pageBase;
    return load;
}

std::vector<NotchRagClip> stepList(const std::vector<NotchRagClip>& clips, NotchClipFilter filter) {
    auto list = tabClips(clips, filter);
    return list.empty() ? clips : list;
}

std::size_t stepIndex(const std::vector<NotchRagClip>& list, const NotchRagClip& playing) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].id == playing.id) return i;
    }
    return 0;
}

std::optional<NotchRagClip> steppedClip(const std::vector<NotchRagClip>& list, const NotchRagClip& playing,
                                        int step) {
    const auto n = static_cast<long long>(list.size());
    // This also keeps an empty list away from the remainder by zero below.
    if (n < 2) return std::nullopt;
    const auto i = static_cast<long long>(stepIndex(list, playing));
    // Any step wraps, not only ±1.
    const long long next = ((i + step) % n + n) % n;
    // The remainder of a negative number is zero or negative in C++, so n is added before the
    // second remainder. With 3 clips, index 0 and step -1 this gives -1, then 2: the last clip.
    return list[static_cast<std::size_t>(next)];
}

}  // namespace orbel
