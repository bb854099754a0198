#include "capture/CapturePayload.h"

#include <nlohmann/json.hpp>

namespace orbel {

std::string capturePayload(const std::string& imageDataUrl, const std::string& question) {
    const nlohmann::json payload = {{"imageBase64", imageDataUrl}, {"question", question}};
    // Replacement keeps a question cut inside a multi-byte character from throwing; the text is ours either way.
    return payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace orbel
