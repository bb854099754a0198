#pragma once

#include "backends/wayland/LayerShellPlacement.h"
#include "platform/EventMonitors.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace orbel {

// A Wayland client sees the pointer only over its own surfaces, so the gesture is drawn over ours: one transparent
// overlay per output, shown for the whole run and letting every click through while idle. While a gesture is
// held it takes the pointer at once, and the keyboard from the first motion on (so that Alt with another key,
// typed without moving, still reaches the window it was meant for), and it keeps both until the capture that the
// gesture's end starts has been copied. Every motion is delivered, none merged. The
// gesture ends when Alt is no longer in the modifier state, which is all a client learns of Alt's release; any
// other key is delivered and ends it too.
class GestureOverlays {
public:
    // Runs the function given once the screen copies under way are in (at once when there are none).
    using AfterCopies = std::function<void(std::function<void()>)>;

    GestureOverlays(LayerShellPlacement& placement, std::function<void(const InputEvent&)> deliver,
                    AfterCopies afterCopies);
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
    // Alt came up: the end is delivered once, and the overlays let everything through again once the capture it
    // started has been copied.
    void end(ModifierFlags flagsAfter);
    bool holding() const { return holding_; }
    bool isOverlay(GdkWindow* window) const;

private:
    void takeKeyboard();
    void linger();
    void letGo();
    void rise();
    void setIdle(GtkWidget* overlay, bool idle);
    void pointerArrived();
    static gboolean onMotion(GtkWidget* overlay, GdkEventMotion* event, gpointer self);
    static gboolean onKey(GtkWidget* overlay, GdkEventKey* event, gpointer self);
    static gboolean onButton(GtkWidget* overlay, GdkEventButton* event, gpointer self);
    static void onModifiers(GdkKeymap* keymap, gpointer self);

    LayerShellPlacement& placement_;
    std::function<void(const InputEvent&)> deliver_;
    AfterCopies afterCopies_;
    std::vector<GtkWidget*> overlays_;
    bool holding_ = false;
    std::function<void()> started_;
    bool keyboardTaken_ = false;
    // Our panels went over the overlays while they held the input.
    bool riseWhenIdle_ = false;
    // Until the keyboard arrives, the modifier state a client sees does not hold Alt.
    bool keyboardFocused_ = false;
    unsigned long keymapHandler_ = 0;
    unsigned long monitorsHandler_ = 0;
    // The linger under way (0: none), and the sources that end it.
    std::uint64_t lingering_ = 0;
    std::uint64_t lingers_ = 0;
    unsigned lingerCheck_ = 0;
    unsigned lingerLimit_ = 0;
    std::shared_ptr<GestureOverlays*> self_ = std::make_shared<GestureOverlays*>(this);
};

}  // namespace orbel
