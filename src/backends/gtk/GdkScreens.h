#pragma once

#include "backends/gtk/WindowPlacement.h"
#include "platform/Screens.h"

namespace orbel {

// Displays as GDK reports its monitors on the default display. The primary monitor comes first and fixes the
// global origin; the others follow in GDK's order. A display number is the monitor's GDK index.
class GdkScreens final : public Screens {
public:
    explicit GdkScreens(WindowPlacement& placement) : placement_(placement) {}

    std::vector<Screen> screens() const override;
    std::optional<Screen> mainScreen() const override;
    Point pointerLocation() const override;
    // Monitors coming, going or changing size, and the desktop's panels changing the work area.
    Observation observeChanges(std::function<void()> handler) override;

    // The primary monitor's rectangle on the root window, in GDK's logical pixels (the `primary` that
    // DesktopCoordinates converts with), and its scale; an empty rectangle and 1 without a monitor.
    static Rect primaryDesktopFrame();
    static int primaryScale();

private:
    WindowPlacement& placement_;
};

}  // namespace orbel
