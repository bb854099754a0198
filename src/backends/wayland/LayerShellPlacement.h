#pragma once

#include "backends/gtk/WindowPlacement.h"

#include <functional>
#include <utility>

namespace orbel {

// Our windows on a Wayland compositor that offers layer shell: surfaces anchored to an output's top-left corner,
// placed by their margins (GDK's logical layout coordinates); the island anchored to the top edge alone, so that
// the compositor centres it and hangs it below any panel. Panels one types in take the keyboard on demand where
// the protocol offers it (version 4), and exclusively while shown where it does not. The onboarding stays an
// ordinary window, which the compositor places and the user moves. Without layer shell every window is an
// ordinary one.
class LayerShellPlacement final : public WindowPlacement {
public:
    LayerShellPlacement();

    static bool supported();

    GtkWidget* createWindow(PanelKind kind) override;
    void move(GtkWidget* window, Point desktopOrigin) override;
    Point origin(GtkWidget* window) const override;
    Point pointerOnDesktop(GtkWidget* window, const GdkEvent* event) const override;
    Point pointerLocation() const override;
    // A new size waits for the compositor's configure, but a surface kept at the output's size would send the
    // whole output's pixels with every frame and have the compositor redraw the whole output when it goes.
    bool resizesShownWindows() const override { return true; }
    void raise(GtkWidget* window) override;
    void activate(GtkWidget* window) override;
    void setKeptAbove(GtkWidget* window, bool above) override;
    Observation stayOnTop(GtkWidget* window) override;
    std::unique_ptr<KeyboardFocus> keyboardFocus(GtkWidget* window) override;
    // A Wayland surface takes whole buffers that the toolkit already keeps.
    std::unique_ptr<WindowPixels> pixels(GtkWidget*) override { return nullptr; }
    bool blurOffered(GdkScreen* screen) const override;
    void requestBlur(GtkWidget* window, const cairo_region_t* region) override;
    Observation observeWorkArea(std::function<void()> handler) override;

    // A transparent surface over the whole output, above everything, not yet shown, taking no keyboard.
    GtkWidget* createOverlay(GdkMonitor* monitor);

    // Where a window of ours can show pixels, in layout coordinates: an empty rectangle for an overlay, which is
    // clear throughout; unknown for an ordinary window, which the compositor places, and for one never placed.
    std::optional<Rect> paintedFrame(GtkWidget* window) const;

    // Runs when one of our panels has been mapped over the gesture's overlays, where the compositor stacks the
    // newest surface on top.
    void onPanelsRestacked(std::function<void()> handler) { panelsRestacked_ = std::move(handler); }

private:
    enum class Stacking { newestBeneath, newestOnTop, unknown };
    struct FramedWindow;

    void connectOrder(GtkWidget* window);
    void keepLayerOrder(GtkWidget* mapped);

    const Stacking stacking_;
    std::function<void()> panelsRestacked_;
    mutable Point lastPointer_;
};

}  // namespace orbel
