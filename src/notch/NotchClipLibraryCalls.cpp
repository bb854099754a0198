/*
 * Keeps the island's clip list and the service's clip library in step. A change is first made to
 * the panel's list through replaceList and then sent. Only the answer to a sync puts the service's
 * own list in its place. Completions hold the panel or this object weakly, so an answer that comes
 * after either is gone has no effect.
 */
#include "notch/NotchClipLibraryCalls.h"

#include "notch/ClipListRules.h"
#include "notch/NotchPanelController.h"
#include "platform/PercentEncoding.h"
#include "service/ServiceTransport.h"

namespace orbel {

void NotchClipLibraryCalls::sync() {
    const std::weak_ptr<NotchPanelController> weakPanel = notchPanel_;
    send("GET", kClipsPath, std::nullopt, [weakPanel](HttpResult result) {
        const auto* response = std::get_if<HttpResponse>(&result);
        if (!response) return;
        auto clips = parseClipList(response->body);
        const auto panel = weakPanel.lock();
        // A body that does not parse leaves the list alone, while a parsed empty array empties it.
        if (!clips || !panel) return;
        panel->state.withAnimation(kClipListAnimation, [&] { panel->setRecentClips(std::move(*clips)); });
    });
}

void NotchClipLibraryCalls::save(NotchRagClip clip) {
    replaceList([&](const auto& list) { return toggleClipSaved(list, clip); });
    const std::weak_ptr<NotchClipLibraryCalls*> weak = self_;
    // `clip` is a copy that still has the flag from before the local toggle, hence the negation: a
    // clip with saved false is posted as true.
    send("POST", kClipsPath, clipSaveBody(clip, !clip.saved), [weak](const HttpResult&) {
        if (const auto self = weak.lock()) (*self)->sync();
    });
}

void NotchClipLibraryCalls::remove(NotchRagClip clip) {
    replaceList([&](const auto& list) { return removeClip(list, clip); });
    // Unencoded, a # in the id would end the query there and start a fragment.
    send("DELETE", std::string(kClipsPath) + "?id=" + percentEncodeQueryValue(clip.id), std::nullopt,
         [](const HttpResult&) {});
}

void NotchClipLibraryCalls::clear() {
    replaceList([](const auto& list) { return clearRecentClips(list); });
    send("DELETE", kClipsPath, std::nullopt, [](const HttpResult&) {});
}

void NotchClipLibraryCalls::replaceList(
    const std::function<std::vector<NotchRagClip>(const std::vector<NotchRagClip>&)>& change) {
    const auto panel = notchPanel_.lock();
    // Without a panel there is no list to change, yet the callers go on to send their request.
    if (!panel) return;
    auto list = change(panel->state.recentClips);
    panel->state.withAnimation(kClipListAnimation, [&] { panel->setRecentClips(std::move(list)); });
}

// An address that does not form a URL sends nothing; the local change stays.
void NotchClipLibraryCalls::send(std::string method, const std::string& pathAndQuery,
                                 std::optional<std::string> jsonBody, std::function<void(HttpResult)> completion) {
    auto url = ServiceTransport::serviceURL(codecs_, baseAddress_(), pathAndQuery);
    if (!url) return;
    HttpRequest request;
    request.method = std::move(method);
    request.url = std::move(*url);
    request.timeoutSeconds = kTimeoutSeconds;
    request.cachePolicy = HttpCachePolicy::useProtocolCachePolicy;
    if (jsonBody) {
        request.headers.emplace_back("content-type", "application/json");
        request.body = std::move(jsonBody);
    }
    http_.send(std::move(request), std::move(completion));
}

}  // namespace orbel
