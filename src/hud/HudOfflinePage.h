#pragma once

#include <string>
#include <string_view>

namespace orbel {

// Text made safe to stand in HTML content or a quoted attribute.
std::string htmlEscaped(std::string_view text);
// The notice shown in the HUD when the service cannot be reached; the address appears as stored, as text.
std::string hudOfflinePageHtml(std::string_view serverBaseURL);

}  // namespace orbel
