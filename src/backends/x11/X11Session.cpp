/*
 * Answers questions about the X11 display behind GDK: its modifier keys, and whether keyboard or
 * pointer input currently lands on a window GDK knows. The two input checks walk the server's
 * window tree in opposite directions, upwards from the focus window and downwards from the root.
 * The keyboard is built on the first request and then kept current by a keymap signal, which the
 * destructor disconnects.
 */
#include "backends/x11/X11Session.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

namespace orbel {

namespace {

bool isGdkWindow(Window window) {
    return gdk_x11_window_lookup_for_display(gdk_display_get_default(), window) != nullptr;
}

}  // namespace

X11Session::~X11Session() {
    // Zero means keyboard() never connected. Otherwise the handler holds a raw pointer to this
    // session and must not outlive it.
    if (keysChangedHandler_) {
        g_signal_handler_disconnect(gdk_keymap_get_for_display(gdk_display_get_default()), keysChangedHandler_);
    }
}

Display* X11Session::display() const {
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display)) return nullptr;
    return gdk_x11_display_get_xdisplay(display);
}

unsigned long X11Session::rootWindow() const { return DefaultRootWindow(display()); }

X11Keyboard X11Session::readKeyboard(Display* display) {
    X11Keyboard::ModifierMapping mapping;
    XModifierKeymap* keymap = XGetModifierMapping(display);
    for (int index = 0; index < 8; ++index) {
        for (int k = 0; k < keymap->max_keypermod; ++k) {
            // The map is one flat array with max_keypermod slots per modifier: with 4 slots,
            // modifier 2's second key is at 2 * 4 + 1 = 9.
            const ::KeyCode keycode = keymap->modifiermap[index * keymap->max_keypermod + k];
            // Keycode 0 marks an empty slot. The keysym is the one from group 0, level 0, so
            // without Shift.
            if (keycode) mapping[index].push_back({keycode, XkbKeycodeToKeysym(display, keycode, 0, 0)});
        }
    }
    XFreeModifiermap(keymap);
    return X11Keyboard(mapping);
}

X11Keyboard& X11Session::keyboard() {
    if (!keyboard_) {
        keyboard_ = std::make_unique<X11Keyboard>(readKeyboard(display()));
        GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_display_get_default());
        keysChangedHandler_ = g_signal_connect(keymap, "keys-changed", G_CALLBACK(+[](GdkKeymap*, gpointer data) {
                                                   // Assigned in place, so references handed out by
                                                   // keyboard() stay valid and see the new mapping.
                                                   auto* self = static_cast<X11Session*>(data);
                                                   *self->keyboard_ = readKeyboard(self->display());
                                               }),
                                               this);
    }
    return *keyboard_;
}

// GDK knows the toplevel and its focus child; a foreign window inside ours (an embedded plug) counts as ours too.
bool X11Session::isOwnOrInsideOwn(unsigned long window) const {
    Display* x = display();
    const Window root = DefaultRootWindow(x);
    while (window && window != root) {
        if (isGdkWindow(window)) return true;
        Window rootReturn = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        // Fails if the window has vanished meanwhile; it then counts as not ours.
        if (!XQueryTree(x, window, &rootReturn, &parent, &children, &count)) return false;
        if (children) XFree(children);
        window = parent;
    }
    return false;
}

bool X11Session::keyTargetIsOwn() const {
    Display* x = display();
    GdkDisplay* gdk = gdk_display_get_default();
    // Windows of other clients can be destroyed between these requests; untrapped, the resulting X
    // error would end the process.
    gdk_x11_display_error_trap_push(gdk);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(x, &focus, &revert);
    bool own = false;
    // In this mode keys go by the pointer's position, so there is no focus window to climb from.
    if (focus == PointerRoot) {
        Window rootReturn = 0, child = 0;
        int rootX = 0, rootY = 0, x1 = 0, y1 = 0;
        unsigned mask = 0;
        XQueryPointer(x, DefaultRootWindow(x), &rootReturn, &child, &rootX, &rootY, &x1, &y1, &mask);
        own = pointerTargetIsOwn(rootX, rootY);
    } else if (focus != None) {
        own = isOwnOrInsideOwn(focus);
    }
    gdk_x11_display_error_trap_pop_ignored(gdk);
    return own;
}

bool X11Session::pointerTargetIsOwn(int rootX, int rootY) const {
    Display* x = display();
    GdkDisplay* gdk = gdk_display_get_default();
    const Window root = DefaultRootWindow(x);
    gdk_x11_display_error_trap_push(gdk);
    // The server's own descent, which skips windows whose input shape leaves the point out (click-through ones).
    Window window = root;
    bool own = false;
    for (;;) {
        Window child = None;
        int localX = 0, localY = 0;
        // Each pass asks which child of the window holds the point, going for instance from root
        // to a window manager's frame to the client inside. None means the deepest window is
        // reached.
        if (!XTranslateCoordinates(x, root, window, rootX, rootY, &localX, &localY, &child) || child == None) break;
        if (isGdkWindow(child)) {
            own = true;
            break;
        }
        window = child;
    }
    gdk_x11_display_error_trap_pop_ignored(gdk);
    return own;
}

}  // namespace orbel
