/*
 * Grabs key combinations on the root window and passes their presses to the installed handlers.
 * registerHotKey() turns a key code and modifiers into an X keycode and mask and stores them in
 * grabs_; the filter on the root window then hands key events to onRootKey(), which looks them up
 * there. Handlers and hot keys are independent: a handler hears of each registered key that a
 * later handler has not answered as handled.
 */
#include "backends/x11/X11HotKeys.h"

#include "backends/gtk/GdkKeys.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

namespace orbel {

namespace {

GdkFilterReturn filterRootEvent(GdkXEvent* native, GdkEvent*, gpointer data) {
    auto* event = static_cast<XEvent*>(native);
    if (event->type != KeyPress && event->type != KeyRelease) return GDK_FILTER_CONTINUE;
    return static_cast<X11HotKeys*>(data)->onRootKey(event->type, event->xkey.keycode, event->xkey.state)
               ? GDK_FILTER_REMOVE
               : GDK_FILTER_CONTINUE;
}

}  // namespace

X11HotKeys::X11HotKeys(X11Session& session) : session_(session) {}

X11HotKeys::~X11HotKeys() {
    for (const auto& [ref, grab] : grabs_) ungrab(grab);
    if (watching_) gdk_window_remove_filter(gdk_get_default_root_window(), filterRootEvent, this);
}

std::optional<HotKeyHandlerRef> X11HotKeys::installHandler(std::function<HotKeyAnswer(const HotKeyPress&)> handler) {
    if (!session_.display()) return std::nullopt;
    watchRootWindow();
    handlers_[next_] = std::move(handler);
    return next_++;
}

void X11HotKeys::removeHandler(HotKeyHandlerRef handler) { handlers_.erase(handler); }

std::optional<HotKeyRef> X11HotKeys::registerHotKey(int keyCode, std::uint32_t modifiers, HotKeyId id) {
    Display* display = session_.display();
    if (!display) return std::nullopt;
    const auto keysym = GdkKeys::keyvalFor(keyCode);
    const auto mask = session_.keyboard().grabMask(modifiers);
    const unsigned keycode = keysym ? XKeysymToKeycode(display, *keysym) : 0;
    // Either the key is not on the current keyboard layout or the modifiers have no X mask; no
    // grab is possible then.
    if (!keycode || !mask) return std::nullopt;
    watchRootWindow();

    const Grab grab{keycode, *mask, id};
    GdkDisplay* gdk = gdk_display_get_default();
    gdk_x11_display_error_trap_push(gdk);
    // X matches the modifiers of a grab exactly, so lock keys that are on would defeat a single
    // grab. The combination is grabbed once per lock variant.
    for (unsigned locks : session_.keyboard().lockVariants()) {
        XGrabKey(display, static_cast<int>(keycode), grab.modifiers | locks, session_.rootWindow(), False,
                 GrabModeAsync, GrabModeAsync);
    }
    // The pop waits for the server, so a refusal of any variant is known here.
    if (gdk_x11_display_error_trap_pop(gdk)) {
        // Held by another client (BadAccess): let go of the variants that did succeed.
        ungrab(grab);
        return std::nullopt;
    }
    grabs_[next_] = grab;
    return next_++;
}

void X11HotKeys::unregisterHotKey(HotKeyRef hotKey) {
    auto found = grabs_.find(hotKey);
    if (found == grabs_.end()) return;
    ungrab(found->second);
    grabs_.erase(found);
}

void X11HotKeys::ungrab(const Grab& grab) {
    Display* display = session_.display();
    GdkDisplay* gdk = gdk_display_get_default();
    gdk_x11_display_error_trap_push(gdk);
    for (unsigned locks : session_.keyboard().lockVariants()) {
        XUngrabKey(display, static_cast<int>(grab.keycode), grab.modifiers | locks, session_.rootWindow());
    }
    gdk_x11_display_error_trap_pop_ignored(gdk);
}

void X11HotKeys::watchRootWindow() {
    if (watching_) return;
    watching_ = true;
    gdk_window_add_filter(gdk_get_default_root_window(), filterRootEvent, this);
}

bool X11HotKeys::onRootKey(int type, unsigned keycode, unsigned state) {
    // Drops the lock bits again to match the stored mask: with Control (0x4) and a lock on 0x10, a
    // state of 0x14 becomes 0x4, provided 0x10 is not significant.
    const unsigned modifiers = state & session_.keyboard().significantMask();
    for (const auto& [ref, grab] : grabs_) {
        if (grab.keycode != keycode || grab.modifiers != modifiers) continue;
        if (type == KeyPress) {
            auto handlers = handlers_;
            // The handler installed last is asked first, as the map is ordered by rising number.
            // The copy lets a handler install or remove handlers meanwhile.
            for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
                if (it->second(HotKeyPress{grab.id}) == HotKeyAnswer::handled) break;
            }
        }
        // A release of a grabbed key is taken out of GDK's stream as well, though no handler is
        // told of it.
        return true;
    }
    return false;
}

}  // namespace orbel
