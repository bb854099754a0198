#pragma once

#include "notch/NotchRagClip.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orbel {

// Where the player's page comes from. Both are addresses of outside services, kept as settings.
struct NotchPlayerOrigins {
    static constexpr const char* kDefaultEmbedOrigin = "https://www.youtube-nocookie.com";
    static constexpr const char* kDefaultPageBase = "https://www.youtube.com";

    std::string embedOrigin = kDefaultEmbedOrigin;  // the privacy-enhanced embed service
    std::string pageBase = kDefaultPageBase;        // the base address the page is loaded with

    // `text` as an http or https origin (scheme, host, optional port, no trailing "/"); none for anything else.
    static std::optional<std::string> webOrigin(std::string_view text);
};

// A page for the player's web view to load.
struct NotchPlayerLoad {
    std::string html;
    std::optional<std::string> baseURL;  // none when no base address can be formed
    std::string embedAddress;            // what the page frames
};

// The embedded player of the island and its reload rule: the page is loaded again exactly when the clip's video,
// stretch or whole flag changes, or when the play counter moves. It lives as long as the player's web view.
class NotchYouTubePlayer {
public:
    explicit NotchYouTubePlayer(NotchPlayerOrigins origins) : origins_(std::move(origins)) {}

    // videoId:start:end:whole:nonce
    static std::string playerKey(const NotchRagClip& clip, long long replayNonce);
    static std::string embedAddress(const std::string& embedOrigin, const NotchRagClip& clip);
    static std::string embedPage(const std::string& embedAddress);

    // The page to load now, or none when the page already shows this clip and nonce.
    std::optional<NotchPlayerLoad> update(const NotchRagClip& clip, long long replayNonce);
    const std::string& lastKey() const { return lastKey_; }

private:
    NotchPlayerOrigins origins_;
    std::string lastKey_;
};

// The clips that previous and next walk: the selected tab's clips, or every clip when that tab is empty.
std::vector<NotchRagClip> stepList(const std::vector<NotchRagClip>& clips, NotchClipFilter filter);
// The 0-based position of the playing clip in the list by id, 0 when it is not there.
std::size_t stepIndex(const std::vector<NotchRagClip>& list, const NotchRagClip& playing);
// The clip `step` places away from the playing one, wrapping around; none for fewer than two clips.
std::optional<NotchRagClip> steppedClip(const std::vector<NotchRagClip>& list, const NotchRagClip& playing, int step);

}  // namespace orbel
