#pragma once

#include "platform/Bitmap.h"

#include <optional>
#include <string>

namespace orbel {

// Most stripes one encoding is cut into. A stripe of a capture costs well under a millisecond, so that the threads
// share the work evenly even when some start late; each costs the stream about 0.05 % in lost matches.
constexpr unsigned kPngMaxStripes = 32;

// A standard PNG of the picture, fast: every row SUB-filtered and deflated by ISA-L's fast compressor. A large picture
// is cut into up to `maxStripes` horizontal stripes that are filtered and compressed on the shared workers and the
// calling thread into one zlib stream, as parallel gzip tools do; a small one is done on the calling thread. Opaque
// pictures become 8-bit RGB, others 8-bit RGBA with straight alpha. None for an empty picture. Safe on any thread.
std::optional<std::string> encodePng(const Bitmap& image, unsigned maxStripes = kPngMaxStripes);

}  // namespace orbel
