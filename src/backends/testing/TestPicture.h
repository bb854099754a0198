#pragma once

#include "platform/Bitmap.h"

#include <string>

namespace orbel::testing {

// A deterministic picture like a lecture slide: a photo-like area (smooth gradients with grain) and lines of text.
Bitmap textAndPhotoPicture(int width, int height);

// A picture shown on the test display by a process of its own (so that a capture does not take it for one of this
// application's windows), borderless, its top-left corner at (x, y) in root pixels, one picture pixel per root
// pixel. Gone when this object is.
class PictureWindow {
public:
    PictureWindow(const Bitmap& picture, int x, int y);
    ~PictureWindow();
    PictureWindow(const PictureWindow&) = delete;
    PictureWindow& operator=(const PictureWindow&) = delete;

    bool started() const { return pid_ > 0; }

private:
    std::string file_;
    int pid_ = 0;
};

}  // namespace orbel::testing
