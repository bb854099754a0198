#pragma once

#include <string>

namespace orbel::devservice::testing {

// A screen-like PNG data URL: dark text on white, as a circled slide would be.
std::string slideDataUrl(const std::string& text, int width = 460, int height = 120);
// A PNG data URL like an ordinary circled capture at 920 x 637: a heading and lines of text beside a photograph
// (smooth colour with fine grain), everything scaled with the size so that any size shows the same scene.
std::string captureDataUrl(int width = 920, int height = 637, const std::string& heading = "Gradient descent");
// A white PNG data URL with a red frame 4 pixels wide along its edges.
std::string framedDataUrl(int width, int height);

}  // namespace orbel::devservice::testing
