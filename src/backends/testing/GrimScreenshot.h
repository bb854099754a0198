#pragma once

#include "platform/Bitmap.h"

#include <optional>

namespace orbel::testing {

// What grim reads of a region of a wlroots compositor's layout (logical coordinates), at the outputs' scale, as
// opaque pixels; empty when grim fails. The reference the tests on sway hold the capture against.
std::optional<Bitmap> grimScreenshot(int x, int y, int width, int height);

}  // namespace orbel::testing
