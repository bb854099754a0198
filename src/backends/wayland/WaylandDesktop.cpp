/*
 * Picks how shortcuts reach the program: on KDE the held gesture and the hot keys share one set of
 * portal shortcuts, elsewhere they share one sway session.
 */
#include "backends/wayland/WaylandDesktop.h"

#include "backends/wayland/PortalGestureShortcut.h"
#include "backends/wayland/PortalHotKeys.h"
#include "backends/wayland/SwayAltBindings.h"
#include "backends/wayland/SwayHotKeys.h"

#include <glib.h>

#include <ranges>
#include <string_view>

namespace orbel {

namespace {

std::unique_ptr<PortalShortcuts> portalShortcutsOn(bool kde) {
    return kde ? std::make_unique<PortalShortcuts>() : nullptr;
}

}  // namespace

bool WaylandDesktop::isKdeSession() {
    const char* desktops = g_getenv("XDG_CURRENT_DESKTOP");
    if (!desktops) return false;
    // The variable is a list parted by colons, and a part must match whole: "ubuntu:KDE" counts,
    // "KDE-test" does not.
    for (const auto part : std::string_view(desktops) | std::views::split(':')) {
        if (std::string_view(part.begin(), part.end()) == "KDE") return true;
    }
    return false;
}

// Members are built in the order the class declares them, not the order written here: kde_ has to
// precede shortcuts_, and both the sources made from them. The lambda uses screenCapture_, so it
// must not be called before that is built.
WaylandDesktop::WaylandDesktop(MainLoop& mainLoop, Application& application)
    : shortcuts_(portalShortcutsOn(kde_)),
      gestureSource_(kde_ ? std::unique_ptr<HeldGestureSource>(std::make_unique<PortalGestureShortcut>(*shortcuts_))
                          : std::make_unique<SwayAltBindings>(sway_)),
      hotKeys_(kde_ ? std::unique_ptr<HotKeys>(std::make_unique<PortalHotKeys>(*shortcuts_))
                    : std::make_unique<SwayHotKeys>(sway_)),
      eventMonitors_(application, *gestureSource_, placement_,
                     [this](std::function<void()> then) { screenCapture_.whenCopied(std::move(then)); }),
      screenCapture_(mainLoop, &placement_) {}

// A key bound or unbound is the gesture source answering or not: Accessibility reads otherwise too.
void WaylandDesktop::followGestureKey(std::function<void(const std::string& key)> changed) {
    // Off KDE there is no portal set, and `changed` is never called.
    if (!shortcuts_) return;
    shortcuts_->onTriggersChanged = [this, changed = std::move(changed)] {
        // The key is empty while the desktop has bound none.
        changed(shortcuts_->triggerOf(PortalGestureShortcut::kId));
        if (permissions_.onChanged) permissions_.onChanged();
    };
}

}  // namespace orbel
