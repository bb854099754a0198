#pragma once

#include "platform/Bitmap.h"

#include <optional>

namespace orbel::testing {

// What grim reads of a region of a wlroots compositor's layout (logical coordinates), at the outputs' scale, as
// opaque pixels; empty when grim fails. The reference the tests on sway hold the capture against.
std::optional<Bitmap> grimScreenshot(int x, int y, int width, int height);

// The same on KWin, which has no screencopy for grim, through its own screenshot interface; grim's elsewhere.
std::optional<Bitmap> compositorScreenshot(int x, int y, int width, int height);

}  // namespace orbel::testing
