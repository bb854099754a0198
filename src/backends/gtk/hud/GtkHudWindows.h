#pragma once

#include "backends/gtk/WindowPlacement.h"
#include "platform/HudWindow.h"

typedef struct _GtkWidget GtkWidget;

namespace orbel {

class WebKitViews;

// HUD windows whose web view keeps its site data in the user's data folder, so the page's own storage survives
// restarts as the HTTP client's cookies do.
class GtkHudWindows final : public HudWindows {
public:
    GtkHudWindows(WindowPlacement& placement, WebKitViews& webKit) : placement_(placement), webKit_(webKit) {}
    ~GtkHudWindows() override;
    GtkHudWindows(const GtkHudWindows&) = delete;
    GtkHudWindows& operator=(const GtkHudWindows&) = delete;

    std::unique_ptr<HudWindow> create() override;
    // The web view of the HUD made last, while it lives; other views share its web process.
    GtkWidget* lastWebView() const { return lastWebView_; }
    WebKitViews& webKit() const { return webKit_; }

private:
    WindowPlacement& placement_;
    WebKitViews& webKit_;
    GtkWidget* lastWebView_ = nullptr;  // weak
};

}  // namespace orbel
