/*
 * Both callbacks sit under one fixed id, so calling hold again replaces them without a new
 * declaration to the portal.
 */
#include "backends/wayland/PortalGestureShortcut.h"

namespace orbel {

void PortalGestureShortcut::hold(std::function<void()> begin, std::function<void()> end) {
    shortcuts_.add(kId, PortalShortcuts::Shortcut{"Circle something on the screen while held", kPreferredTrigger,
                                                  std::move(begin), std::move(end)});
}

}  // namespace orbel
