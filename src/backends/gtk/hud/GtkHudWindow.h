#pragma once

#include "platform/HudWindow.h"
#include "backends/gtk/WindowPlacement.h"
#include "backends/gtk/hud/HudWebView.h"

#include <memory>

typedef struct _GtkWidget GtkWidget;

namespace orbel {

// The HUD as an undecorated GTK window, kept above as the display server's placement keeps a HUD, drawn as a
// translucent dark card with corners of 24 where the desktop composites (cut to that shape where it does not),
// with the web view filling it. Super stands for Command in the keys it reports.
class GtkHudWindow final : public HudWindow {
public:
    static constexpr double kCornerRadius = 24;

    GtkHudWindow(WindowPlacement& placement, std::unique_ptr<HudWebView> web);
    ~GtkHudWindow() override;
    GtkHudWindow(const GtkHudWindow&) = delete;
    GtkHudWindow& operator=(const GtkHudWindow&) = delete;

    WebView& webView() override;
    Rect frame() const override;
    void setFrame(const Rect& frame) override;
    void animateFrame(const Rect& frame, double seconds) override;
    bool isVisible() const override;
    void makeKeyAndOrderFront(bool activateApplication) override;
    void orderOut() override;

    GtkWidget* widget() const;
    HudWebView& hudWebView();

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace orbel
