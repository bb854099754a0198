#pragma once

#include "notch/NotchLabelTransform.h"
#include "platform/Observable.h"

namespace orbel {

// The island's button style: while pressed the label shrinks to `scaleAmount` about its centre and brightens,
// springing there and back.
struct NotchTactileButtonStyle {
    static constexpr Spring kPressSpring{0.2, 0.72};
    static constexpr double kPressedBrightness = 0.05;

    double scaleAmount = 1;

    constexpr NotchLabelTransform transform(bool pressed) const {
        return pressed ? NotchLabelTransform{scaleAmount, kPressedBrightness} : NotchLabelTransform{};
    }
};

// The scales the island's buttons press to.
namespace notch_button_styles {
inline constexpr NotchTactileButtonStyle action{0.955};    // text and pill buttons
inline constexpr NotchTactileButtonStyle round{0.88};      // collapse, previous, next
inline constexpr NotchTactileButtonStyle tab{0.96};        // the Saved and Recent tabs
inline constexpr NotchTactileButtonStyle rowPlay{0.985};   // a clip row's play button
inline constexpr NotchTactileButtonStyle rowSymbol{0.86};  // a clip row's star and remove buttons
}  // namespace notch_button_styles

}  // namespace orbel
