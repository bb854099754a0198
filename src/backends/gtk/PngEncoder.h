#pragma once

#include "platform/Bitmap.h"

#include <optional>
#include <string>

namespace orbel {

// Most worker threads one encoding uses; more stripes only cost compression for little gain.
constexpr unsigned kPngMaxThreads = 8;

// A standard PNG of the picture, fast: every row SUB-filtered and deflated by ISA-L's fast compressor. A large picture
// is cut into horizontal stripes that are filtered and compressed on up to `maxThreads` threads (never more than the
// machine has) into one zlib stream, as parallel gzip tools do; a small one is done on the calling thread. Opaque pictures
// become 8-bit RGB, others 8-bit RGBA with straight alpha. None for an empty picture. Safe on any thread; every
// thread it starts has ended when it returns.
std::optional<std::string> encodePng(const Bitmap& image, unsigned maxThreads = kPngMaxThreads);

}  // namespace orbel
