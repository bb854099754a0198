#pragma once

#include "backends/gtk/KeyboardFocus.h"

typedef struct _GtkWidget GtkWidget;

namespace orbel {

// The keyboard for an override-redirect window, which no window manager hands it: the window takes it from the X
// server itself, and gives it back to whoever had it before.
class UnmanagedKeyboardFocus final : public KeyboardFocus {
public:
    explicit UnmanagedKeyboardFocus(GtkWidget* window) : window_(window) {}

    // Remembers who had the keyboard.
    void take() override;
    void giveBack() override;

private:
    GtkWidget* window_;
    unsigned long before_ = 0;
};

}  // namespace orbel
