/*
 * Keeps a log of the calls made on a notch window and draws nothing. Calls that carry data append
 * to a list, in call order, while the others only raise a counter, so a test can check both what
 * was asked for and how often. The factory below makes the windows and keeps a plain pointer to
 * each, through which a test reaches the log.
 */
#pragma once

#include "platform/NotchWindow.h"

#include <vector>

namespace orbel {

// Records what the island's controller shows; tests press its views' buttons through `actions`.
class SimNotchWindow final : public NotchWindow {
public:
    struct Render {
        NotchBarViewModel model;
        std::optional<Spring> animation;
    };
    struct PlayerLoad {
        std::string html;
        std::optional<std::string> baseURL;
        std::string frameAddress;
    };

    Rect frame() const override { return frame_; }
    // Counts calls, not differences: setting the same frame twice adds two.
    void setFrame(const Rect& frame) override {
        frame_ = frame;
        ++frameChanges;
    }
    void orderFrontRegardless() override { ++orderedFront; }
    void makeKeyAndOrderFront(bool activateApplication) override {
        ++madeKey;
        if (activateApplication) ++activations;
    }
    void setActiveRect(const Rect& rect) override { activeRects.push_back(rect); }
    void render(const NotchBarViewModel& model, std::optional<Spring> animation) override {
        renders.push_back({model, animation});
    }
    void loadPlayerPage(const std::string& html, const std::optional<std::string>& baseURL,
                        const std::string& frameAddress) override {
        playerLoads.push_back({html, baseURL, frameAddress});
    }
    void discardPlayer() override { ++playerDiscards; }

    // Needs at least one earlier render(), since back() on an empty vector is undefined.
    const NotchBarViewModel& shown() const { return renders.back().model; }

    std::vector<Render> renders;
    std::vector<Rect> activeRects;
    std::vector<PlayerLoad> playerLoads;
    int playerDiscards = 0;
    int frameChanges = 0;
    int orderedFront = 0;
    int madeKey = 0;
    int activations = 0;

private:
    Rect frame_;
};

class SimNotchWindows final : public NotchWindows {
public:
    std::unique_ptr<NotchWindow> create() override {
        auto window = std::make_unique<SimNotchWindow>();
        // The pointer does not keep the window alive, so it must not be used after the owner has
        // destroyed it.
        created.push_back(window.get());
        return window;
    }

    // Every window made, in order; owned by whoever asked for it.
    std::vector<SimNotchWindow*> created;
};

}  // namespace orbel
