#pragma once

#include "notch/NotchRagClip.h"
#include "platform/Codecs.h"
#include "platform/HttpClient.h"

#include <functional>
#include <memory>
#include <string>

namespace orbel {

class NotchPanelController;

// The four calls of the service's clip library. Each makes its local change to the island's list first (in the
// list animation) and applies what it learns itself; none reports back. Requests carry no token: only the cookies
// that the service set earlier on the shared client.
class NotchClipLibraryCalls {
public:
    static constexpr const char* kClipsPath = "/api/translate/clips";
    static constexpr double kTimeoutSeconds = 60;
    // The server base address, read afresh for every call.
    using BaseAddress = std::function<std::string()>;

    NotchClipLibraryCalls(HttpClient& http, const Codecs& codecs, BaseAddress baseAddress,
                          std::weak_ptr<NotchPanelController> notchPanel)
        : http_(http), codecs_(codecs), baseAddress_(std::move(baseAddress)), notchPanel_(std::move(notchPanel)) {}

    // Replaces the list with the service's, when the answer has the shape of a list, whatever its status.
    void sync();
    // Stars or unstars the clip; a sync follows the answer, whatever it was.
    // The clip is taken by value: callers may hand in a clip of the very list that the call replaces.
    void save(NotchRagClip clip);
    void remove(NotchRagClip clip);
    // Removes every clip that is not saved.
    void clear();

private:
    void replaceList(const std::function<std::vector<NotchRagClip>(const std::vector<NotchRagClip>&)>& change);
    void send(std::string method, const std::string& pathAndQuery, std::optional<std::string> jsonBody,
              std::function<void(HttpResult)> completion);

    HttpClient& http_;
    const Codecs& codecs_;
    BaseAddress baseAddress_;
    std::weak_ptr<NotchPanelController> notchPanel_;
    // Completions that outlive the calls hold this weakly.
    std::shared_ptr<NotchClipLibraryCalls*> self_ = std::make_shared<NotchClipLibraryCalls*>(this);
};

}  // namespace orbel
