#pragma once

#include "backends/gtk/WebKitViews.h"

namespace orbel {

// WebKit's views from the module built beside the application (lib/orbel/liborbel-webkit.so next to the bin
// folder), loaded on the first call: after the application has taken its name, when its first web view is made.
// Without the module nothing can show a page, so a missing one ends the process with the loader's message.
class WebKitModule final : public WebKitViews {
public:
    std::unique_ptr<HudWebView> createHudView(WebKitHudView::Options options) override;
    GtkWidget* createPlayer(GtkWidget* related) override;
    void loadPlayerPage(GtkWidget* player, const std::string& html, const std::optional<std::string>& baseURL,
                        const std::string& frameAddress,
                        std::function<void(const std::string&)> onFrameFailed) override;
    void closePlayer(GtkWidget* player) override;

private:
    WebKitViews& loaded();

    WebKitViews* views_ = nullptr;
};

}  // namespace orbel
