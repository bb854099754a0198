#pragma once

#include "platform/HudWindow.h"

namespace orbel {

// HUD windows whose web view keeps its site data in the user's data folder, so the page's own storage survives
// restarts as the HTTP client's cookies do.
class GtkHudWindows final : public HudWindows {
public:
    std::unique_ptr<HudWindow> create() override;
};

}  // namespace orbel
