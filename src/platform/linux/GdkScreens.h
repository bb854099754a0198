#pragma once

#include "platform/Screens.h"

namespace orbel {

// Displays as GDK reports its monitors on the default display. The primary monitor comes first and fixes the
// global origin; the others follow in GDK's order. A display number is the monitor's GDK index.
class GdkScreens final : public Screens {
public:
    std::vector<Screen> screens() const override;
    std::optional<Screen> mainScreen() const override;
    Point pointerLocation() const override;

    // The primary monitor's rectangle in desktop terms, the reference of every conversion to global coordinates.
    static Rect primaryDesktopFrame();
};

}  // namespace orbel
