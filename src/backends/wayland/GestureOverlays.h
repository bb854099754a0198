#pragma once

#include "backends/wayland/LayerShellPlacement.h"
#include "platform/EventMonitors.h"

#include <functional>
#include <vector>

namespace orbel {

// A Wayland client sees the pointer only over its own surfaces, so the gesture is drawn over ours: one transparent
// overlay per output, shown for the whole run and letting every click through while idle. While a gesture is
// held it takes the pointer at once, and the keyboard from the first motion on (so that Alt with another key,
// typed without moving, still reaches the window it was meant for). Every motion is delivered, none merged. The
// gesture ends when Alt is no longer in the modifier state, which is all a client learns of Alt's release; any
// other key is delivered and ends it too.
class GestureOverlays {
public:
    GestureOverlays(LayerShellPlacement& placement, std::function<void(const InputEvent&)> deliver);
    ~GestureOverlays();
    GestureOverlays(const GestureOverlays&) = delete;
    GestureOverlays& operator=(const GestureOverlays&) = delete;

    // Shows an overlay on every output, idle.
    void show();
    void hide();
    bool shown() const { return !overlays_.empty(); }

    // Alt went down alone: the overlays take the pointer, and `started` runs once the pointer is over one of them
    // (only then does a client know where it is).
    void begin(std::function<void()> started);
    // Alt came up: the overlays let everything through again, and the end is delivered once.
    void end(ModifierFlags flagsAfter);
    bool holding() const { return holding_; }
    bool isOverlay(GdkWindow* window) const;

private:
    void takeKeyboard();
    void setIdle(GtkWidget* overlay, bool idle);
    void pointerArrived();
    static gboolean onMotion(GtkWidget* overlay, GdkEventMotion* event, gpointer self);
    static gboolean onKey(GtkWidget* overlay, GdkEventKey* event, gpointer self);
    static gboolean onButton(GtkWidget* overlay, GdkEventButton* event, gpointer self);
    static void onModifiers(GdkKeymap* keymap, gpointer self);

    LayerShellPlacement& placement_;
    std::function<void(const InputEvent&)> deliver_;
    std::vector<GtkWidget*> overlays_;
    bool holding_ = false;
    std::function<void()> started_;
    bool keyboardTaken_ = false;
    // Until the keyboard arrives, the modifier state a client sees does not hold Alt.
    bool keyboardFocused_ = false;
    unsigned long keymapHandler_ = 0;
    unsigned long monitorsHandler_ = 0;
};

}  // namespace orbel
