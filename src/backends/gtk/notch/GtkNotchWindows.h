#pragma once

#include "platform/NotchWindow.h"

namespace orbel {

class GtkHudWindows;

// Island windows whose player shares the web process of the HUD's web view, when there is one by then.
class GtkNotchWindows final : public NotchWindows {
public:
    explicit GtkNotchWindows(GtkHudWindows& hudWindows) : hudWindows_(hudWindows) {}
    std::unique_ptr<NotchWindow> create() override;

private:
    GtkHudWindows& hudWindows_;
};

}  // namespace orbel
