#pragma once

#include "backends/gtk/hud/WebKitHudView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

typedef struct _GtkWidget GtkWidget;

namespace orbel {

// Everything the windows make with WebKit. The library is large enough that loading it doubles the start-up, so
// the windows reach it only through this, and the application loads it once the first window needs it.
class WebKitViews {
public:
    virtual ~WebKitViews() = default;

    virtual std::unique_ptr<HudWebView> createHudView(WebKitHudView::Options options) = 0;
    // A web view for the island's player that plays media without a click and sends the links it opens to the
    // browser; it shares the web process of `related` when given. The caller owns the one reference.
    virtual GtkWidget* createPlayer(GtkWidget* related) = 0;
    // `onFrameFailed` hears, with the address, when the frame the page holds at `frameAddress` cannot load.
    virtual void loadPlayerPage(GtkWidget* player, const std::string& html, const std::optional<std::string>& baseURL,
                                const std::string& frameAddress,
                                std::function<void(const std::string&)> onFrameFailed) = 0;
    // Lets the page run its unload handlers and end; the caller then drops its reference.
    virtual void closePlayer(GtkWidget* player) = 0;
};

}  // namespace orbel
