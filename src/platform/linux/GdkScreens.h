#pragma once

#include "platform/Screens.h"

namespace orbel {

// Displays as GDK reports its monitors on the default display. The primary monitor comes first and fixes the
// global origin; the others follow in GDK's order. A display number is the monitor's GDK index.
// The primary monitor's rectangle in desktop terms (GDK's logical pixels, top-left origin): the reference that
// DesktopCoordinates converts against.
Rect primaryMonitorDesktopRect();

class GdkScreens final : public Screens {
public:
    std::vector<Screen> screens() const override;
    std::optional<Screen> mainScreen() const override;
    Point pointerLocation() const override;
};

}  // namespace orbel
