#pragma once

#include "platform/HudWindow.h"
#include "platform/MainLoop.h"
#include "backends/sim/SimWebView.h"

#include <vector>

namespace orbel {

// A HUD window on the virtual clock: an animated move reaches its frame when its time has passed on the main loop.
// Tests press keys, click and drag through it, and move it as a window manager would.
class SimHudWindow final : public HudWindow {
public:
    struct Animation {
        Rect to;
        double seconds = 0;
    };

    explicit SimHudWindow(MainLoop& mainLoop) : mainLoop_(mainLoop) {}
    ~SimHudWindow() override { animation_.cancel(); }

    WebView& webView() override { return web; }
    Rect frame() const override { return frame_; }
    void setFrame(const Rect& frame) override;
    void animateFrame(const Rect& frame, double seconds) override;
    bool isVisible() const override { return visible_; }
    void makeKeyAndOrderFront(bool activateApplication) override;
    void orderOut() override { visible_ = false; }

    // Answers whether the window handled the key.
    bool press(KeyStroke key);
    // A press at a point of the window (origin bottom-left) followed, when the window takes it for a drag, by the
    // pointer moving the window by `drag`. Answers whether the press went to the page.
    bool click(Point location, Point drag = {});
    // The window manager moves the window.
    void moveTo(Point origin) { frame_ = Rect{origin.x, origin.y, frame_.width, frame_.height}; }

    SimWebView web;
    std::vector<Animation> animations;
    int activations = 0;  // shows that also brought the application forward

private:
    MainLoop& mainLoop_;
    Rect frame_;
    bool visible_ = false;
    TimerHandle animation_;
};

class SimHudWindows final : public HudWindows {
public:
    explicit SimHudWindows(MainLoop& mainLoop) : mainLoop_(mainLoop) {}

    std::unique_ptr<HudWindow> create() override {
        auto window = std::make_unique<SimHudWindow>(mainLoop_);
        created.push_back(window.get());
        return window;
    }

    // Every window made, in order; owned by whoever asked for it.
    std::vector<SimHudWindow*> created;

private:
    MainLoop& mainLoop_;
};

}  // namespace orbel
