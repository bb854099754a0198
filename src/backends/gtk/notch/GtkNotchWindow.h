#pragma once

#include "backends/gtk/WindowPlacement.h"
#include "platform/NotchWindow.h"

#include <memory>

typedef struct _GtkWidget GtkWidget;

namespace orbel {

class WebKitViews;

// The island's canvas as a transparent window that the display server's placement hangs from the top edge and
// keeps on top of the others, taking keyboard focus only when asked. Its input shape is the active rectangle, so
// the rest of the canvas lets clicks through; without a
// compositor its bounding shape follows the island as well. The island's body is painted with cairo and morphs
// with real springs; its content is GTK widgets clipped to the body.
class GtkNotchWindow final : public NotchWindow {
public:
    // The player is made through `webKit`; `relatedWebView`, when given, is a web view whose web process it shares.
    GtkNotchWindow(WindowPlacement& placement, WebKitViews& webKit, GtkWidget* relatedWebView = nullptr);
    ~GtkNotchWindow() override;
    GtkNotchWindow(const GtkNotchWindow&) = delete;
    GtkNotchWindow& operator=(const GtkNotchWindow&) = delete;

    Rect frame() const override;
    void setFrame(const Rect& frame) override;
    void orderFrontRegardless() override;
    void makeKeyAndOrderFront(bool activateApplication) override;
    void setActiveRect(const Rect& rect) override;
    void render(const NotchBarViewModel& model, std::optional<Spring> animation) override;
    void loadPlayerPage(const std::string& html, const std::optional<std::string>& baseURL,
                        const std::string& frameAddress) override;
    void discardPlayer() override;

    GtkWidget* widget() const;
    // The player's web view while there is one.
    GtkWidget* playerWebView() const;
    // The island's body as it is drawn now, mid-spring included.
    NotchIslandLook currentLook() const;

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace orbel
