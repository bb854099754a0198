#pragma once

#include "backends/gnome/ShellExtension.h"
#include "backends/gtk/WindowPlacement.h"

namespace orbel {

// Our windows on GNOME's Wayland session: ordinary windows that the shell extension finds among this process's by
// their titles (the views name them), puts where the views ask and keeps above, since a Wayland client cannot
// place itself. The onboarding is left to the shell. Where the pointer is, the extension last said.
class ShellPlacement final : public WindowPlacement {
public:
    explicit ShellPlacement(ShellExtension& extension) : extension_(extension) {}

    GtkWidget* createWindow(PanelKind kind) override;
    void move(GtkWidget* window, Point desktopOrigin) override;
    Point origin(GtkWidget* window) const override;
    Point pointerOnDesktop(GtkWidget* window, const GdkEvent* event) const override;
    Point pointerLocation() const override { return extension_.lastPointer(); }
    // Mutter sizes an ordinary window as its client asks, shown or not.
    bool resizesShownWindows() const override { return true; }
    void raise(GtkWidget* window) override;
    void activate(GtkWidget* window) override;
    void setKeptAbove(GtkWidget* window, bool above) override;
    Observation stayOnTop(GtkWidget* window) override;
    std::unique_ptr<KeyboardFocus> keyboardFocus(GtkWidget* window) override;
    // A Wayland surface takes whole buffers that the toolkit already keeps.
    std::unique_ptr<WindowPixels> pixels(GtkWidget*) override { return nullptr; }
    bool blurOffered(GdkScreen*) const override { return false; }
    void requestBlur(GtkWidget*, const cairo_region_t*) override {}
    // GDK's work area on Wayland is the whole monitor; the shell keeps its panel clear of ours.
    Observation observeWorkArea(std::function<void()>) override { return {}; }

private:
    void askShell(GtkWidget* window);

    ShellExtension& extension_;
};

}  // namespace orbel
