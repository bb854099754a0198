#pragma once

#include <string>

namespace orbel::devservice::testing {

// A screen-like PNG data URL: dark text on white, as a circled slide would be.
std::string slideDataUrl(const std::string& text, int width = 460, int height = 120);

}  // namespace orbel::devservice::testing
