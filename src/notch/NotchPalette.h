#pragma once

#include "platform/Color.h"

#include <string>

namespace orbel {

// The island's colours.
struct NotchPalette {
    static constexpr Color kGold{0.94, 0.77, 0.34, 1};
    static constexpr Color kObsidian{0.025, 0.028, 0.038, 1};
    static constexpr Color kGreen{0.34, 0.84, 0.54, 1};
    static constexpr Color kReadyText{0.55, 0.92, 0.68, 1};
    static constexpr Color kGray{0.557, 0.557, 0.576, 1};  // the desktop's neutral gray
    static constexpr Color kOrange{1.0, 0.584, 0.0, 1};    // the desktop's orange
    static constexpr Color kMeterRed{0.92, 0.42, 0.34, 1};
    static constexpr Color kErrorText{0.98, 0.54, 0.48, 1};
    static constexpr Color kStatusText{0.44, 0.9, 0.6, 1};
    static constexpr Color kBrandTile{0.06, 0.10, 0.18, 1};
};

// The colour of the allowance meter for the share left, in percent, as it is shown (rounded).
Color meterColor(double remainingPct);
// p + "% left · " + label, with p the share rounded half away from zero.
std::string usageLine(double remainingPct, const std::string& resetLabel);

}  // namespace orbel
