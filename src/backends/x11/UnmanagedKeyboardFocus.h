#pragma once

typedef struct _GtkWidget GtkWidget;

namespace orbel {

// The keyboard for an override-redirect window, which no window manager hands it: the window takes it from the X
// server itself, and gives it back to whoever had it before.
class UnmanagedKeyboardFocus {
public:
    explicit UnmanagedKeyboardFocus(GtkWidget* window) : window_(window) {}

    // Only while the window is mapped; remembers who had the keyboard.
    void take();
    // Only while the window still has the keyboard.
    void giveBack();

private:
    GtkWidget* window_;
    unsigned long before_ = 0;
};

}  // namespace orbel
