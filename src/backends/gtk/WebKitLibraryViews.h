#pragma once

#include "backends/gtk/WebKitViews.h"

namespace orbel {

// The views made with WebKit in this process: what the loaded module hands out, and what tests use directly.
class WebKitLibraryViews final : public WebKitViews {
public:
    std::unique_ptr<HudWebView> createHudView(WebKitHudView::Options options) override;
    GtkWidget* createPlayer(GtkWidget* related) override;
    void loadPlayerPage(GtkWidget* player, const std::string& html, const std::optional<std::string>& baseURL,
                        const std::string& frameAddress,
                        std::function<void(const std::string&)> onFrameFailed) override;
    void closePlayer(GtkWidget* player) override;
};

}  // namespace orbel

// The module's one entry point, looked up by WebKitModule.
extern "C" orbel::WebKitViews* orbel_webkit_views();
