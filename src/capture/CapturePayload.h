#pragma once

#include <string>

namespace orbel {

// The text handed to the HUD page's start call: compact JSON with exactly "imageBase64" and "question".
std::string capturePayload(const std::string& imageDataUrl, const std::string& question);

}  // namespace orbel
