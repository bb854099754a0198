#include "notch/NotchPalette.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace orbel {

// The colour goes with the number shown: 15.4 reads "15%" and is red like 15, 15.5 reads "16%" and is orange.
Color meterColor(double remainingPct) {
    const double shown = std::round(remainingPct);
    if (shown <= 15) return NotchPalette::kMeterRed;
    if (shown <= 35) return NotchPalette::kOrange;
    return NotchPalette::kGold;
}

std::string usageLine(double remainingPct, const std::string& resetLabel) {
    // std::round rounds halves away from zero. A share too large for an integer is shown as its bound.
    const double rounded = std::round(remainingPct);
    long long percent = 0;
    if (std::isnan(rounded)) {
        percent = 0;
    } else if (rounded >= 9.2e18) {
        percent = std::numeric_limits<long long>::max();
    } else if (rounded <= -9.2e18) {
        percent = std::numeric_limits<long long>::min();
    } else {
        percent = static_cast<long long>(rounded);
    }
    char number[32];
    std::snprintf(number, sizeof number, "%lld", percent);
    return std::string(number) + "% left · " + resetLabel;
}

}  // namespace orbel
