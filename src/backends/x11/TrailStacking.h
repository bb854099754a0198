#pragma once

typedef struct _GtkWidget GtkWidget;

namespace orbel {

// The trail lies beneath the HUD and the island and above everything else. The trail is an override-redirect
// window, restacked directly; the windows it lies beneath mark themselves, managed (the window manager's frame
// counts) or not.
class TrailStacking {
public:
    static void markAboveTrail(GtkWidget* window);
    // Raises `trail` to the top, then just beneath the lowest marked window that is shown.
    static void raiseBeneathMarked(GtkWidget* trail);
};

}  // namespace orbel
