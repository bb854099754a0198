#pragma once

#include <string>

namespace orbel::devservice::testing {

// A screen-like PNG data URL: dark text on white, as a circled slide would be.
std::string slideDataUrl(const std::string& text, int width = 460, int height = 120);
// A white PNG data URL with a red frame 4 pixels wide along its edges.
std::string framedDataUrl(int width, int height);

}  // namespace orbel::devservice::testing
