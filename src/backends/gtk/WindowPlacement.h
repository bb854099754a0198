#pragma once

#include "backends/gtk/KeyboardFocus.h"
#include "backends/gtk/WindowPixels.h"
#include "platform/Geometry.h"
#include "platform/Observable.h"

#include <gtk/gtk.h>

#include <functional>
#include <memory>

namespace orbel {

// The windows the views are drawn in, by what they are to the desktop.
enum class PanelKind {
    askPanel,    // beside the circled region, over everything, typing goes into it
    hud,         // kept above, moved by the user, takes the keyboard when brought forward
    island,      // hangs from the top edge of the main screen, takes the keyboard only when asked
    onboarding,  // kept above while the user follows its steps
    trail,       // over everything, every click goes through
};

// How our windows stand on the desktop: where they go (desktop coordinates: GDK's logical pixels, top-left of the
// primary monitor's layout, y down), what stays above, and what input they take. Each display server places
// windows its own way; the views ask this role and are written once.
class WindowPlacement {
public:
    virtual ~WindowPlacement() = default;

    // A new window of that kind, not yet realized, made what its kind asks for.
    virtual GtkWidget* createWindow(PanelKind kind) = 0;
    // Puts the window's top-left corner at a desktop point.
    virtual void move(GtkWidget* window, Point desktopOrigin) = 0;
    // The same, and the window's size (desktop pixels) with it.
    virtual void moveResize(GtkWidget* window, Point desktopOrigin, int width, int height) {
        move(window, desktopOrigin);
        // A layer surface takes its size from the request.
        gtk_widget_set_size_request(window, width, height);
        gtk_window_resize(GTK_WINDOW(window), width, height);
    }
    // Where the window's top-left corner is, as the desktop last said or as it was last placed.
    virtual Point origin(GtkWidget* window) const = 0;
    // Where a pointer event on the window happened, in desktop coordinates.
    virtual Point pointerOnDesktop(GtkWidget* window, const GdkEvent* event) const = 0;
    // Where the pointer is on the desktop, as far as the display server lets us see it.
    virtual Point pointerLocation() const = 0;
    // Whether a shown window can be resized at once; where it cannot, a window that grows often is made whole.
    virtual bool resizesShownWindows() const = 0;
    // Brings a shown window above the others.
    virtual void raise(GtkWidget* window) = 0;
    // Brings a shown window forward and gives it the keyboard, as a click of the user on it would.
    virtual void activate(GtkWidget* window) = 0;
    // Kept above other windows, or no longer.
    virtual void setKeptAbove(GtkWidget* window, bool above) = 0;
    // Until the observation ends, the window goes back on top whenever another window comes over it.
    [[nodiscard]] virtual Observation stayOnTop(GtkWidget* window) = 0;
    virtual std::unique_ptr<KeyboardFocus> keyboardFocus(GtkWidget* window) = 0;
    // A way to put ready pixels into the window without the toolkit's repaint; null where the toolkit's repaint is
    // the cheaper or the only way.
    virtual std::unique_ptr<WindowPixels> pixels(GtkWidget* window) = 0;

    // Whether the desktop blurs what lies behind a translucent window, and asking for it over `region` (window
    // coordinates; null for none).
    virtual bool blurOffered(GdkScreen* screen) const = 0;
    virtual void requestBlur(GtkWidget* window, const cairo_region_t* region) = 0;

    // The room left for windows beside the desktop's own panels changed.
    [[nodiscard]] virtual Observation observeWorkArea(std::function<void()> handler) = 0;
};

}  // namespace orbel
