#pragma once

#include "backends/gtk/WindowPlacement.h"
#include "platform/NotchWindow.h"

namespace orbel {

class GtkHudWindows;

// Island windows whose player shares the web process of the HUD's web view, when there is one by then.
class GtkNotchWindows final : public NotchWindows {
public:
    GtkNotchWindows(WindowPlacement& placement, GtkHudWindows& hudWindows)
        : placement_(placement), hudWindows_(hudWindows) {}
    std::unique_ptr<NotchWindow> create() override;

private:
    WindowPlacement& placement_;
    GtkHudWindows& hudWindows_;
};

}  // namespace orbel
