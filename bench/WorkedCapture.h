#pragma once

#include "capture/RegionCapture.h"
#include "platform/Codecs.h"

#include <string>

namespace orbel::bench {

// The capture pipeline's worked example over the test picture (see DesktopBenchMain.h): a crop of 1040 × 720
// pixels at the display's scale, delivered at 920 × 637, with the loop's place inside it.
ScreenshotRequest workedCaptureRequest();
inline constexpr Rect kWorkedCaptureLoop{160.0 / 520, 130.0 / 360, 200.0 / 520, 100.0 / 360};

// The pipeline after the grab: the loop marked, the PNG, the data URL.
std::string workedCaptureDataUrl(const RegionCapture& region, const Codecs& codecs, Bitmap grabbed);

}  // namespace orbel::bench
