#pragma once

#include "backends/gtk/WindowPlacement.h"

namespace orbel {

// Our windows on an X server. The ask panel, the island and the trail are override-redirect windows that no window
// manager handles, placed at once and above the others by being unmanaged; the island is raised again whenever
// another window is stacked over it. The HUD and the onboarding are managed, kept above and on every workspace.
class X11WindowPlacement final : public WindowPlacement {
public:
    GtkWidget* createWindow(PanelKind kind) override;
    void move(GtkWidget* window, Point desktopOrigin) override;
    void moveResize(GtkWidget* window, Point desktopOrigin, int width, int height) override;
    Point origin(GtkWidget* window) const override;
    Point pointerOnDesktop(GtkWidget* window, const GdkEvent* event) const override;
    Point pointerLocation() const override;
    bool resizesShownWindows() const override { return true; }
    void raise(GtkWidget* window) override;
    void activate(GtkWidget* window) override;
    void setKeptAbove(GtkWidget* window, bool above) override;
    Observation stayOnTop(GtkWidget* window) override;
    std::unique_ptr<KeyboardFocus> keyboardFocus(GtkWidget* window) override;
    std::unique_ptr<WindowPixels> pixels(GtkWidget* window) override;
    bool blurOffered(GdkScreen* screen) const override;
    void requestBlur(GtkWidget* window, const cairo_region_t* region) override;
    // The desktop's panels announce the room they take in the root window's _NET_WORKAREA.
    Observation observeWorkArea(std::function<void()> handler) override;
};

}  // namespace orbel
