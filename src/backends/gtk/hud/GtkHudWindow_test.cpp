#include "backends/gtk/hud/GtkHudWindow.h"

#include "hud/TranslateHudPanel.h"
#include "backends/testing/DesktopTesting.h"
#include "backends/gtk/GdkScreens.h"
#include "backends/gtk/WebKitLibraryViews.h"
#include "backends/freedesktop/GlibCodecs.h"
#include "backends/freedesktop/GlibMainLoop.h"
#include "backends/testing/LoopbackPages.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>
// Last: X11's headers define names such as None.
#include <gdk/gdkx.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace orbel {
namespace {

using testing::LoopbackPages;
using testing::output;
using testing::shell;
using testing::SilentPort;
using testing::spinUntil;

// Like the service's page, it tints the whole document, corners included.
constexpr const char* kPage = R"(<!doctype html><html style="height:100%;overflow:hidden"><body style="margin:0;height:100%;
background:rgba(10,11,15,0.6);color:#eee;font:15px sans-serif"><p style="margin:70px 24px">Explanation</p><script>
window.__orbelTranslateStart = function () {};
// Each key the page hears comes back as the usage label.
document.addEventListener('keydown', function (event) {
  window.webkit.messageHandlers.orbelHud.postMessage({type: 'usageUpdated', remainingPct: 0, resetLabel: event.key});
});
window.webkit.messageHandlers.orbelHud.postMessage({type: 'ready'});
</script></body></html>)";

// A white bar on an otherwise unpainted page; the test hides it once it has seen it, as the service's page hides
// its loading placeholder when the answer comes. The card then shows only the backdrop there.
constexpr const char* kVanishingPage = R"(<!doctype html><html><body style="margin:0"><div id="bar"
style="position:absolute;left:40px;top:300px;width:400px;height:40px;background:#fff"></div><script>
window.__orbelTranslateStart = function () {};
window.webkit.messageHandlers.orbelHud.postMessage({type: 'ready'});
</script></body></html>)";

// The screen's pixel at a desktop point, as 0xRRGGBB.
guint32 pixelAt(const Bitmap& shot, int x, int y) { return shot.at(x, y) & 0xffffff; }

constexpr guint32 kBackdrop = 0x17191f;  // the card's own colour, opaque
constexpr double kPagePaintSeconds = 30;

// The real panel on the real window, against a page on loopback.
class GtkHudWindowTest : public ::testing::Test {
protected:
    GtkHudWindowTest() {
        pages.page("/translate/hud", kPage);
        pages.page("/vanishing/translate/hud", kVanishingPage);
    }

    void make(const std::string& base) {
        auto owned = std::make_unique<GtkHudWindow>(testing::windowPlacement(), webKit.createHudView({"orbelHud", "", {}}));
        window = owned.get();
        panel = TranslateHudPanel::create({mainLoop, screens, codecs}, std::move(owned), base,
                                          [](const std::string&) { return std::nullopt; });
    }
    void show() {
        panel->showExplanation("data:image/png;base64,AA==", "Why?", {100, 300, 200, 100}, *screens.mainScreen());
        ASSERT_TRUE(spinUntil([&] { return gtk_window_is_active(GTK_WINDOW(window->widget())); }))
            << "the shown panel has the keyboard focus";
        spinUntil([] { return false; }, 1);  // the page paints and the window manager settles
    }
    // Keys sent before the page has its listeners are lost, and its web process may be slow to start beside others.
    void waitForThePage() {
        ASSERT_TRUE(spinUntil([&] { return panel->hudLoaded(); }, kPagePaintSeconds)) << "the page announced itself";
    }
    Rect desktopFrame() {
        int x = 0, y = 0;
        gdk_window_get_origin(gtk_widget_get_window(window->widget()), &x, &y);
        return {double(x), double(y), double(gtk_widget_get_allocated_width(window->widget())),
                double(gtk_widget_get_allocated_height(window->widget()))};
    }
    // A screenshot once the page has painted over the backdrop at a point of the card (the page may be slow to
    // paint on a busy machine: a web process starting beside a dozen others has taken more than ten seconds).
    std::optional<Bitmap> screenshotOfThePage(int x, int y, double seconds = kPagePaintSeconds) {
        std::optional<Bitmap> shot;
        spinUntil(
            [&] {
                shot = screenshot();
                const guint32 p = shot ? pixelAt(*shot, x, y) : kBackdrop;
                for (int shift : {16, 8, 0}) {
                    if (std::abs(int(p >> shift & 0xff) - int(kBackdrop >> shift & 0xff)) > 3) return true;
                }
                return false;
            },
            seconds);
        return shot;
    }
    static std::optional<Bitmap> screenshot() { return testing::screenPixels(0, 0, 1440, 900); }

    GlibMainLoop mainLoop;
    WebKitLibraryViews webKit;
    GdkScreens screens{testing::windowPlacement()};
    GlibCodecs codecs;
    LoopbackPages pages;
    GtkHudWindow* window = nullptr;
    std::shared_ptr<TranslateHudPanel> panel;
};

TEST_F(GtkHudWindowTest, ShowsBesideTheLoopAsAFloatingRoundedTranslucentCard) {
    make(pages.origin());
    show();
    // Loop (100, 300, 200, 100) in global points on a 1440 × 900 screen: origin (314, 14), so its top is at
    // 900 − 14 − 690 from the top of the desktop.
    if (!testing::onWayland()) {
        EXPECT_EQ(desktopFrame(), (Rect{314, 196, 640, 690}));
        const std::string state =
            output("xprop -id " + std::to_string(gdk_x11_window_get_xid(gtk_widget_get_window(window->widget()))) +
                   " _NET_WM_STATE _NET_WM_DESKTOP");
        for (const char* flag : {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"})
            EXPECT_NE(state.find(flag), std::string::npos) << flag << " in " << state;
        // On every workspace: openbox says so with the desktop number "all".
        EXPECT_NE(state.find("_NET_WM_DESKTOP(CARDINAL) = 4294967295"), std::string::npos) << state;
    }

    // Without a blur behind it the card is opaque, so that nothing behind it can be read through the page: the
    // page's tint over the card's own colour, once the page has painted (and the compositor shown the frame).
    const guint32 backdrop = kBackdrop, page = 0x0a0b0f;
    const auto tinted = [&](guint32 p) {
        for (int shift : {16, 8, 0}) {
            const double own = 0.6 * ((page >> shift) & 0xff) + 0.4 * ((backdrop >> shift) & 0xff);
            if (std::abs(double((p >> shift) & 0xff) - own) > 4) return false;
        }
        return true;
    };
    std::optional<Bitmap> shot;
    const bool painted = spinUntil(
        [&] { return (shot = screenshot()) && tinted(pixelAt(*shot, 314 + 320, 196 + 600)); }, kPagePaintSeconds);
    ASSERT_TRUE(shot);
    const guint32 card = pixelAt(*shot, 314 + 320, 196 + 600);
    EXPECT_TRUE(painted) << std::hex << card;
    const guint32 desktop = pixelAt(*shot, 314 - 3, 196 + 2);
    EXPECT_EQ(pixelAt(*shot, 314 + 2, 196 + 2), desktop) << "the corner is cut round, whatever the page paints there";
    // The card's edges, where the rule put them: its colour just inside each, the desktop's just outside.
    const struct {
        int insideX, insideY, outsideX, outsideY;
    } edges[] = {{314, 541, 313, 541}, {953, 541, 954, 541}, {634, 196, 634, 195}, {634, 885, 634, 886}};
    for (const auto& edge : edges) {
        EXPECT_EQ(pixelAt(*shot, edge.insideX, edge.insideY), card) << edge.insideX << "," << edge.insideY;
        EXPECT_NE(pixelAt(*shot, edge.outsideX, edge.outsideY), card) << edge.outsideX << "," << edge.outsideY;
    }
}

TEST_F(GtkHudWindowTest, WhatThePageStopsDrawingLeavesNoTrace) {
    make(pages.origin() + "/vanishing");
    show();
    const int x = 314 + 240, y = 196 + 320;
    auto pixel = [&] {
        const auto shot = testing::screenPixels(x, y, 1, 1);
        return shot ? pixelAt(*shot, 0, 0) : 0;
    };
    ASSERT_TRUE(spinUntil([&] { return pixel() == 0xffffff; }, kPagePaintSeconds)) << "the bar is drawn first";
    window->hudWebView().evaluateScript("document.getElementById('bar').hidden = true;");
    guint32 after = 0;
    const bool gone = spinUntil(
        [&] {
            after = pixel();
            for (int shift : {16, 8, 0}) {
                if (std::abs(int(after >> shift & 0xff) - int(kBackdrop >> shift & 0xff)) > 3) return false;
            }
            return true;
        },
        kPagePaintSeconds);
    EXPECT_TRUE(gone) << "the hidden bar still shows: " << std::hex << after;
}

// A compositor that announces a blur behind windows gets asked for one over the card, and the card stays
// translucent over it.
TEST_F(GtkHudWindowTest, WhereTheCompositorOffersABlurTheCardAsksForItAndStaysTranslucent) {
    if (!gdk_screen_is_composited(gdk_screen_get_default())) GTEST_SKIP() << "blur needs a compositor";
    ASSERT_EQ(shell("xprop -root -f _KDE_NET_WM_BLUR_BEHIND_REGION 32c -set _KDE_NET_WM_BLUR_BEHIND_REGION 0"), 0);
    make(pages.origin());
    show();
    const std::string asked =
        output("xprop -id " + std::to_string(gdk_x11_window_get_xid(gtk_widget_get_window(window->widget()))) +
               " _KDE_NET_WM_BLUR_BEHIND_REGION");
    shell("xprop -root -remove _KDE_NET_WM_BLUR_BEHIND_REGION");
    // The rounded card as rectangles (x, y, width, height): a full-width band in the middle, none in a corner.
    EXPECT_NE(asked.find(", 0, 19, 640, 652,"), std::string::npos) << asked;
    EXPECT_EQ(asked.find("= 0, 0, "), std::string::npos) << asked;

    // Over the blur the tinted card comes within a few levels of the bare backdrop, so this mostly waits.
    const auto shot = screenshotOfThePage(314 + 320, 196 + 600, 10);
    ASSERT_TRUE(shot);
    const guint32 behind = pixelAt(*shot, 314 - 3, 196 + 600);
    const guint32 card = pixelAt(*shot, 314 + 320, 196 + 600);
    const guint32 backdrop = kBackdrop, page = 0x0a0b0f;
    for (int shift : {16, 8, 0}) {
        const double under = 0.8 * ((backdrop >> shift) & 0xff) + 0.2 * ((behind >> shift) & 0xff);
        EXPECT_NEAR(double((card >> shift) & 0xff), 0.6 * ((page >> shift) & 0xff) + 0.4 * under, 4) << std::hex << card;
    }
}

TEST_F(GtkHudWindowTest, SuperArrowsMoveItSuperBackslashAndEscapeHideIt) {
    make(pages.origin());
    show();
    ASSERT_EQ(shell("xdotool key --clearmodifiers super+Right"), 0);
    EXPECT_TRUE(spinUntil([&] { return desktopFrame().x == 314 + 88; })) << desktopFrame().x;
    EXPECT_EQ(panel->targetOrigin(), (Point{402, 14}));
    // Super-Shift-arrows belong to openbox here (it sends windows to other desktops with them); the panel's own
    // handling of Shift is covered on the simulated window.
    ASSERT_EQ(shell("xdotool key --clearmodifiers super+Up"), 0);
    EXPECT_TRUE(spinUntil([&] { return desktopFrame().y == 900 - 102 - 690; })) << desktopFrame().y;

    ASSERT_EQ(shell("xdotool key --clearmodifiers super+backslash"), 0);
    EXPECT_TRUE(spinUntil([&] { return !panel->isVisible(); }));
    panel->revealHud();
    ASSERT_TRUE(spinUntil([&] { return gtk_widget_get_mapped(window->widget()); }));
    spinUntil([] { return false; }, 0.5);
    ASSERT_EQ(shell("xdotool key --clearmodifiers Escape"), 0);
    EXPECT_TRUE(spinUntil([&] { return !panel->isVisible(); }));
}

// Super belongs to the panel: alone it never reaches the page, where a key press would ring a button that a click
// had focused. Other keys still reach it.
TEST_F(GtkHudWindowTest, SuperAloneNeverReachesThePage) {
    make(pages.origin());
    std::vector<std::string> heard;
    panel->onUsageUpdated = [&](double, const std::string& key) { heard.push_back(key); };
    show();
    waitForThePage();
    ASSERT_EQ(shell("xdotool key --clearmodifiers super+Right"), 0);
    ASSERT_TRUE(spinUntil([&] { return desktopFrame().x == 314 + 88; })) << desktopFrame().x;
    ASSERT_EQ(shell("xdotool key --clearmodifiers a"), 0);
    ASSERT_TRUE(spinUntil([&] { return !heard.empty(); }));
    spinUntil([] { return false; }, 0.3);
    EXPECT_EQ(heard, std::vector<std::string>{"a"});
}

TEST_F(GtkHudWindowTest, TheDragStripMovesTheWindowAndRecordsWhereItLanded) {
    make(pages.origin());
    show();
    ASSERT_TRUE(spinUntil([&] { return desktopFrame().origin() == Point{314, 196}; })) << "placed beside the loop";
    ASSERT_EQ(shell("xdotool mousemove 334 216 mousedown 1"), 0);
    spinUntil([] { return false; }, 0.2);
    ASSERT_EQ(shell("xdotool mousemove 384 246"), 0);
    spinUntil([] { return false; }, 0.2);
    ASSERT_EQ(shell("xdotool mousemove 434 266 mouseup 1"), 0);
    // Moved by the pointer's (100, 50) from the press to the release.
    EXPECT_TRUE(spinUntil([&] {
        return panel->targetOrigin() == Point{414, 900 - 246 - 690};
    })) << panel->targetOrigin()->x
        << "," << panel->targetOrigin()->y;
    // The window manager carries out the last move a moment after it was asked.
    EXPECT_TRUE(spinUntil([&] { return desktopFrame().origin() == Point{414, 246}; }))
        << desktopFrame().x << "," << desktopFrame().y;
    // A press outside the strip reaches the page and moves nothing.
    ASSERT_EQ(shell("xdotool mousemove 434 600 mousedown 1"), 0);
    spinUntil([] { return false; }, 0.2);
    ASSERT_EQ(shell("xdotool mousemove 500 650 mouseup 1"), 0);
    spinUntil([] { return false; }, 0.3);
    EXPECT_EQ(desktopFrame().origin(), (Point{414, 246}));
}

TEST_F(GtkHudWindowTest, AnUnreachableServiceShowsTheOfflineNotice) {
    const SilentPort closed(false);
    make(closed.origin());
    show();
    // The notice's light card starts 18 points inside the page; the page paints when WebKit gets to it.
    guint32 card = 0;
    const bool light = spinUntil(
        [&] {
            const auto shot = testing::screenPixels(314 + 60, 196 + 40, 1, 1);
            if (!shot) return false;
            card = pixelAt(*shot, 0, 0);
            return (card & 0xff) > 0xe0u && ((card >> 16) & 0xff) > 0xe0u;
        },
        kPagePaintSeconds);
    EXPECT_TRUE(light) << std::hex << card;
}

}  // namespace
}  // namespace orbel
