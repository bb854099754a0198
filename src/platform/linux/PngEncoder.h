#pragma once

#include "platform/Bitmap.h"

#include <optional>
#include <string>

namespace orbel {

// A standard PNG of the picture, fast: every row SUB-filtered and deflated at libdeflate's level 1. Opaque pictures
// become 8-bit RGB, others 8-bit RGBA with straight alpha. None for an empty picture. Safe on any thread.
std::optional<std::string> encodePng(const Bitmap& image);

}  // namespace orbel
