#include "backends/gtk/notch/GtkNotchWindow.h"

#include "notch/ClipListRules.h"
#include "notch/NotchClipListViewModel.h"
#include "notch/NotchPanelController.h"
#include "backends/gtk/notch/NotchAnimatedRows.h"
#include "backends/icu/IcuUnicodeText.h"
#include "backends/testing/DesktopTesting.h"
#include "backends/gtk/GdkScreens.h"
#include "backends/gtk/WebKitLibraryViews.h"
#include "backends/freedesktop/GlibCodecs.h"
#include "backends/freedesktop/GlibMainLoop.h"
#include "backends/testing/LoopbackPages.h"
#include "backends/freedesktop/SecretServiceStore.h"
#include "backends/freedesktop/SoupHttpClient.h"
#include "backends/x11/X11EventMonitors.h"
#include "backends/x11/X11Session.h"
#include "service/ServiceClientTestBed.h"

// Before X11's headers, whose macros (None, Bool) collide with gtest's names.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <atk/atk.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

namespace orbel {
namespace {

// The test display: one 1440 × 900 screen.
constexpr int kScreenWidth = 1440;
constexpr int kMid = kScreenWidth / 2;

class NoHaptics final : public Haptics {
public:
    void perform(HapticPattern) override {}
};

class NoTerms final : public PlatformTerms {
public:
    std::span<const PlatformTerm> table() const override { return {}; }
};

struct Pixel {
    int red = 0, green = 0, blue = 0;
    bool dark() const { return red < 40 && green < 40 && blue < 40; }
    bool red_() const { return red > 200 && green < 60 && blue < 60; }
};

// A row of `width` pixels of the screen from (x, y).
std::vector<Pixel> screenRow(int x, int y, int width) {
    std::vector<Pixel> row;
    const auto pixels = testing::screenPixels(x, y, width, 1);
    if (!pixels) return row;
    for (std::uint32_t p : pixels->pixels) row.push_back({int(p >> 16 & 0xff), int(p >> 8 & 0xff), int(p & 0xff)});
    return row;
}

Pixel screenPixel(int x, int y) {
    const auto row = screenRow(x, y, 1);
    return row.empty() ? Pixel{} : row.front();
}

// The first and last pixel of the row for which `ink` holds, as screen columns; {0, -1} without one.
std::pair<int, int> inkSpan(int x, int y, int width, const std::function<bool(Pixel)>& ink) {
    const std::vector<Pixel> row = screenRow(x, y, width);
    int first = -1, last = -1;
    for (int i = 0; i < int(row.size()); ++i) {
        if (!ink(row[i])) continue;
        if (first < 0) first = i;
        last = i;
    }
    return first < 0 ? std::pair{0, -1} : std::pair{x + first, x + last};
}

void screenshot(const std::string& name) {
    testing::saveScreenPixels(0, 0, kScreenWidth, 900, std::string(ORBEL_ISLAND_SNAPSHOTS) + "/" + name + ".png");
}

// The pointer to a desktop point, as a person's hand moves it.
bool pointTo(int x, int y) { return testing::movePointer(x, y); }

bool xdotool(const std::string& arguments) { return testing::shellWhileSpinning("xdotool " + arguments, 10); }

// A red window of the screen's size beneath the island that counts the presses it receives (sway centres it, so
// it covers the screen there too).
struct WindowBeneath {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    int presses = 0;

    WindowBeneath() {
        gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
        gtk_window_set_default_size(GTK_WINDOW(window), kScreenWidth, 900);
        gtk_window_move(GTK_WINDOW(window), 0, 0);
        GtkCssProvider* css = gtk_css_provider_new();
        gtk_css_provider_load_from_data(css, "window { background: rgb(255,0,0); }", -1, nullptr);
        gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(css),
                                       GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 2);
        g_object_unref(css);
        gtk_widget_add_events(window, GDK_BUTTON_PRESS_MASK);
        g_signal_connect(window, "button-press-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) {
                             ++static_cast<WindowBeneath*>(data)->presses;
                             return TRUE;
                         }),
                         this);
        gtk_widget_show(window);
    }
    ~WindowBeneath() { gtk_widget_destroy(window); }
};

// A desktop panel along the top edge that reserves `height` pixels, as a task bar does.
struct TopPanel {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);

    explicit TopPanel(int height) {
        gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_DOCK);
        gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
        gtk_window_set_default_size(GTK_WINDOW(window), kScreenWidth, height);
        gtk_window_move(GTK_WINDOW(window), 0, 0);
        gtk_widget_realize(window);
        const long strut[12] = {0, 0, height, 0, 0, 0, 0, 0, 0, kScreenWidth - 1, 0, 0};
        GdkWindow* gdkWindow = gtk_widget_get_window(window);
        XChangeProperty(GDK_WINDOW_XDISPLAY(gdkWindow), GDK_WINDOW_XID(gdkWindow),
                        gdk_x11_get_xatom_by_name("_NET_WM_STRUT_PARTIAL"), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(strut), 12);
        gtk_widget_show(window);
    }
    ~TopPanel() { gtk_widget_destroy(window); }
};

NotchRagClip clip(const std::string& id, const std::string& title, bool saved = false) {
    NotchRagClip c;
    c.id = id;
    c.videoId = "vid-" + id;
    c.conceptName = "Fourier series";
    c.title = title;
    c.channel = "MIT OpenCourseWare";
    c.start = 65;
    c.end = 150;
    c.url = "https://example.invalid/" + id;
    c.saved = saved;
    return c;
}

class IslandOnScreen : public ::testing::Test {
protected:
    // GTK's complaints about how the island uses it are faults of the island.
    void SetUp() override {
        gtkComplaints_ = g_log_set_handler(
            "Gtk", GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING),
            +[](const gchar*, GLogLevelFlags, const gchar* message, gpointer data) {
                static_cast<std::vector<std::string>*>(data)->emplace_back(message);
            },
            &complaints_);
    }
    void TearDown() override {
        controller.reset();
        g_log_remove_handler("Gtk", gtkComplaints_);
        for (const std::string& complaint : complaints_) ADD_FAILURE() << "GTK: " << complaint;
    }
    std::vector<std::string> complaints_;
    guint gtkComplaints_ = 0;

    void start(NotchPlayerOrigins origins = {}) {
        auto window = std::make_unique<GtkNotchWindow>(testing::windowPlacement(), webKit);
        island = window.get();
        controller = NotchPanelController::create(
            NotchPanelController::Roles{mainLoop, screens, monitors, haptics, terms, unicode, client.signIn},
            std::move(window), std::move(origins));
        ASSERT_TRUE(testing::spinUntil([&] { return gtk_widget_get_mapped(island->widget()); }));
        settle();
    }

    // The island started with `embed` as the player's origin, playing one clip whose embed page has `body`.
    void playFrom(testing::LoopbackPages& embed, const std::string& body) {
        embed.page("/embed/vid-a", "<html><body style='background:#0a0'>" + body + "</body></html>");
        start(NotchPlayerOrigins{embed.origin(), embed.origin()});
        const auto a = clip("a", "Fourier series, part 1");
        controller->setRecentClips({a});
        controller->playClip(a);
    }

    // Lets the springs come to rest and the window draw.
    void settle() { testing::spinUntil([] { return false; }, 1.2); }

    GdkRectangle islandOnServer() {
        GdkWindow* window = gtk_widget_get_window(island->widget());
        GdkRectangle r{};
        gdk_window_get_origin(window, &r.x, &r.y);
        r.width = gdk_window_get_width(window);
        r.height = gdk_window_get_height(window);
        return r;
    }

    AtkObject* accessibleIsland() { return gtk_widget_get_accessible(island->widget()); }
    // The showing buttons' names; `enabledOnly` leaves out insensitive ones.
    std::vector<std::string> buttonNames(bool enabledOnly = false) {
        std::vector<std::string> names;
        for (AtkObject* object : testing::showingAccessibles(accessibleIsland())) {
            const char* name = atk_object_get_name(object);
            if (name && atk_object_get_role(object) == ATK_ROLE_PUSH_BUTTON &&
                (!enabledOnly || testing::hasState(object, ATK_STATE_SENSITIVE)))
                names.emplace_back(name);
        }
        return names;
    }
    // The height on screen of the first showing button with this name; 0 without one.
    int buttonHeight(const std::string& name) {
        AtkObject* button = testing::findShowing(accessibleIsland(), name, ATK_ROLE_PUSH_BUTTON);
        int x = 0, y = 0, width = 0, height = 0;
        if (button) atk_component_get_extents(ATK_COMPONENT(button), &x, &y, &width, &height, ATK_XY_SCREEN);
        return height;
    }
    // Where the first showing object with this name and role is on screen.
    GdkRectangle extents(const std::string& name, AtkRole role) {
        GdkRectangle r{};
        if (AtkObject* object = testing::findShowing(accessibleIsland(), name, role))
            atk_component_get_extents(ATK_COMPONENT(object), &r.x, &r.y, &r.width, &r.height, ATK_XY_SCREEN);
        return r;
    }
    // The revealer around the clip row whose play button is named `title`; none when there is no such row.
    GtkRevealer* rowRevealer(const std::string& title) {
        struct Search {
            const std::string& title;
            GtkRevealer* revealer = nullptr;
            GtkRevealer* found = nullptr;
            void in(GtkWidget* widget) {
                if (found) return;
                GtkRevealer* outer = revealer;
                if (GTK_IS_REVEALER(widget)) revealer = GTK_REVEALER(widget);
                const char* name = atk_object_get_name(gtk_widget_get_accessible(widget));
                if (revealer && GTK_IS_BUTTON(widget) && name && title == name) found = revealer;
                if (GTK_IS_CONTAINER(widget)) {
                    gtk_container_forall(
                        GTK_CONTAINER(widget),
                        +[](GtkWidget* child, gpointer data) { static_cast<Search*>(data)->in(child); }, this);
                }
                revealer = outer;
            }
        } search{title};
        search.in(island->widget());
        return search.found;
    }
    bool showsButton(const std::string& name, bool enabledOnly = false) {
        const auto names = buttonNames(enabledOnly);
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    GlibMainLoop mainLoop;
    WebKitLibraryViews webKit;
    GdkScreens screens{testing::windowPlacement()};
    X11Session session;
    X11EventMonitors monitors{session};
    NoHaptics haptics;
    NoTerms terms;
    IcuUnicodeText unicode;
    GlibCodecs codecs;
    SoupHttpClient http;
    SecretServiceStore secrets;
    ServiceClientTestBed client{secrets, http, codecs, mainLoop, unicode};
    GtkNotchWindow* island = nullptr;
    std::shared_ptr<NotchPanelController> controller;
};

TEST_F(IslandOnScreen, CollapsedPillHangsFromTheTopCentreAndClicksBelowItReachTheWindowBeneath) {
    WindowBeneath beneath;
    ASSERT_TRUE(testing::spinUntil([&] { return screenPixel(kMid, 100).red_(); }));
    start();
    screenshot("island-collapsed");

    if (!testing::onWayland()) {
        const GdkRectangle canvas = islandOnServer();
        EXPECT_EQ(canvas.x, kMid - 302);
        EXPECT_EQ(canvas.y, 0);
        EXPECT_EQ(canvas.width, 604);
        EXPECT_EQ(canvas.height, 540);
    }
    // The 226 × 32 pill is drawn dark at the top centre; the canvas around it shows the window beneath.
    EXPECT_TRUE(screenPixel(kMid, 16).dark());
    EXPECT_TRUE(screenPixel(kMid - 100, 4).dark());
    EXPECT_TRUE(screenPixel(kMid - 140, 16).red_());
    EXPECT_TRUE(screenPixel(kMid, 60).red_());

    // 20 points below the pill, inside the canvas: the press lands on the window beneath.
    ASSERT_TRUE(pointTo(300, 250) && pointTo(kMid, 52) && testing::clickButton());
    ASSERT_TRUE(testing::spinUntil([&] { return beneath.presses > 0; })) << "the canvas took the click";
    const int pressesBeneath = beneath.presses;  // sway hands a window each press twice
    EXPECT_FALSE(controller->state.isExpanded);

    // Pointing at the pill opens it; a press on the open island stays with the island.
    ASSERT_TRUE(pointTo(kMid - 60, 16));
    ASSERT_TRUE(testing::spinUntil([&] { return bool(controller->state.isExpanded); }));
    settle();
    ASSERT_TRUE(pointTo(kMid - 60, 18) && testing::clickButton());
    testing::spinUntil([] { return false; }, 0.5);
    EXPECT_EQ(beneath.presses, pressesBeneath);
    EXPECT_TRUE(controller->state.isExpanded);
    settle();
    screenshot("island-expanded-library");
    EXPECT_TRUE(screenPixel(kMid, 200).dark());
}

TEST_F(IslandOnScreen, HangsFromTheBottomOfADesktopPanelAlongTheTopEdge) {
    start();
    TopPanel panel(40);
    ASSERT_TRUE(testing::spinUntil([&] { return islandOnServer().y == 40; }, 5))
        << "the canvas is at y " << islandOnServer().y;
    settle();
    screenshot("island-below-panel");
    EXPECT_TRUE(screenPixel(kMid, 40 + 16).dark());
    // A panel is no camera notch: the pill keeps the size of a screen without one.
    EXPECT_EQ(controller->state.notchInset.get(), 0);
    EXPECT_EQ(island->currentLook().islandSize, (Size{226, 32}));
    // The trigger area follows: the pointer just under the panel opens the island.
    ASSERT_TRUE(xdotool("mousemove " + std::to_string(kMid) + " 44"));
    EXPECT_TRUE(testing::spinUntil([&] { return bool(controller->state.isExpanded); }));
}

TEST_F(IslandOnScreen, HoverOpensTheIslandAndLeavingClosesItAfterTheDelay) {
    start();
    controller->setRecentClips({clip("a", "Fourier series, part 1"), clip("b", "Convolution")});
    ASSERT_TRUE(pointTo(kMid, 300));
    // One jump onto the pill, with no motion over it after: what a flick of the hand can give.
    ASSERT_TRUE(pointTo(kMid, 3));
    ASSERT_TRUE(testing::spinUntil([&] { return bool(controller->state.isExpanded); }));
    EXPECT_FALSE(controller->pinnedOpen);
    settle();
    screenshot("island-hover-open");
    // Two recent clips: 524 × 392 without a notch.
    EXPECT_EQ(island->currentLook().islandSize, (Size{524, 392}));
    EXPECT_TRUE(screenPixel(kMid, 380).dark());
    EXPECT_TRUE(screenPixel(kMid - 262 + 30, 380).dark());

    ASSERT_TRUE(pointTo(kMid, 800));
    ASSERT_TRUE(testing::spinUntil([&] { return !controller->state.isExpanded; }, 3));
    settle();
    EXPECT_FALSE(screenPixel(kMid, 200).dark());
}

TEST_F(IslandOnScreen, ClipsShowAsAccessibleRowsAndTheirButtonsReachTheRules) {
    start();
    std::vector<NotchRagClip> starred;
    controller->onToggleSaveClip = [&](const NotchRagClip& c) { starred.push_back(c); };
    controller->setRecentClips({clip("a", "Fourier series, part 1"), clip("b", "Convolution")});
    controller->pinnedOpen = true;
    controller->expandPanel();
    settle();
    const auto names = buttonNames();
    for (const char* expected : {"Fourier series, part 1", "Convolution", "Save to Library", "Remove clip",
                                 "Recent 2", "★ Saved 0"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    }
    screenshot("island-recent-rows");

    // The first one starred, as the library call answers it: it moves to the Saved tab and shows there.
    controller->actions().onToggleSaveClip(clip("a", "Fourier series, part 1"));
    controller->setRecentClips({clip("a", "Fourier series, part 1", true), clip("b", "Convolution")});
    ASSERT_EQ(starred.size(), 1u);
    ASSERT_TRUE(testing::spinUntil([&] { return showsButton("★ Saved 1"); }, 2));
    EXPECT_FALSE(showsButton("Fourier series, part 1"));
    controller->actions().onFilterChanged(NotchClipFilter::saved);
    EXPECT_TRUE(testing::spinUntil([&] { return showsButton("Fourier series, part 1"); }, 2))
        << "the saved clip's row is not shown";
    EXPECT_TRUE(showsButton("Remove from Saved"));
    settle();
    screenshot("island-saved-rows");

    // An emptied list, then one clip again: the list grows back from no rows.
    controller->setRecentClips({});
    ASSERT_TRUE(testing::spinUntil([&] { return showsButton("★ Saved 0"); }, 2));
    settle();
    controller->setRecentClips({clip("a", "Fourier series, part 1", true)});
    EXPECT_TRUE(testing::spinUntil([&] { return showsButton("Fourier series, part 1"); }, 2));
    settle();
    EXPECT_GT(buttonHeight("Fourier series, part 1"), 30) << "the row has no room in the list";
}

TEST_F(IslandOnScreen, RowsComeAndGoWithTheListAnimation) {
    start();
    controller->setRecentClips({clip("a", "Fourier series, part 1")});
    controller->pinnedOpen = true;
    controller->expandPanel();
    settle();
    ASSERT_NE(rowRevealer("Fourier series, part 1"), nullptr);

    controller->state.withAnimation(kClipListAnimation,
                                    [&] { controller->setRecentClips({clip("b", "Convolution")}); });
    // One turn of the loop at a time until the island has drawn the change: no frame has moved the rows on yet.
    const gint64 deadline = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
    while (!rowRevealer("Convolution") && g_get_monotonic_time() < deadline) g_main_context_iteration(nullptr, TRUE);
    GtkRevealer* coming = rowRevealer("Convolution");
    GtkRevealer* going = rowRevealer("Fourier series, part 1");
    ASSERT_NE(coming, nullptr);
    ASSERT_NE(going, nullptr) << "the row that goes vanished at once";
    EXPECT_FALSE(gtk_revealer_get_child_revealed(coming)) << "the row that comes was there at once";
    EXPECT_FALSE(gtk_revealer_get_reveal_child(going));
    EXPECT_EQ(gtk_revealer_get_transition_duration(coming), NotchAnimatedRows::transitionMilliseconds(kClipListAnimation));
    EXPECT_GT(gtk_revealer_get_transition_duration(coming), 200u);

    EXPECT_TRUE(testing::spinUntil([&] {
        GtkRevealer* shown = rowRevealer("Convolution");
        return !rowRevealer("Fourier series, part 1") && shown && gtk_revealer_get_child_revealed(shown);
    }, 5));
    settle();
    EXPECT_GT(buttonHeight("Convolution"), 30);
}

TEST_F(IslandOnScreen, AHugeLibraryBuildsOnlyTheRowsItCanShow) {
    start();
    std::vector<NotchRagClip> library;
    for (int i = 0; i < 10000; ++i) library.push_back(clip("c" + std::to_string(i), "Lecture " + std::to_string(i)));
    controller->setRecentClips(library);
    controller->pinnedOpen = true;
    controller->expandPanel();
    settle();
    const auto names = buttonNames();
    const auto rows = std::count_if(names.begin(), names.end(),
                                    [](const std::string& name) { return name.starts_with("Lecture "); });
    EXPECT_GE(rows, 4);
    EXPECT_LE(rows, static_cast<long>(NotchClipListViewModel::kMaxRows));
    EXPECT_TRUE(showsButton("Recent " + std::to_string(NotchPanelController::kMaxKeptClips)));
}

TEST_F(IslandOnScreen, AClickOnTheOpenIslandLetsTheSearchFieldTakeTypingAndClosingHandsTheKeyboardBack) {
    WindowBeneath beneath;
    gtk_window_present(GTK_WINDOW(beneath.window));
    start();
    controller->setRecentClips({clip("a", "Fourier series, part 1"), clip("b", "Convolution")});
    ASSERT_TRUE(xdotool("mousemove " + std::to_string(kMid) + " 3"));
    ASSERT_TRUE(testing::spinUntil([&] { return bool(controller->state.isExpanded); }));
    settle();
    // The search field sits under the tab row of the library.
    ASSERT_TRUE(xdotool("mousemove " + std::to_string(kMid) + " 143 click 1"));
    ASSERT_TRUE(xdotool("type --delay 20 convo"));
    EXPECT_TRUE(testing::spinUntil([&] { return controller->state.searchQuery.get() == "convo"; }))
        << "typed: \"" << controller->state.searchQuery.get() << "\"";
    settle();
    screenshot("island-search");
    std::vector<std::string> names = buttonNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "Convolution"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "Fourier series, part 1"), names.end());

    ASSERT_TRUE(xdotool("mousemove " + std::to_string(kMid) + " 800"));
    ASSERT_TRUE(testing::spinUntil([&] { return !controller->state.isExpanded; }, 3));
    ASSERT_TRUE(xdotool("type --delay 20 x"));
    EXPECT_EQ(controller->state.searchQuery.get(), "convo");
}

TEST_F(IslandOnScreen, ProfilePaneShowsEachSignInStateAndTheAccount) {
    start();
    controller->actions().onOpenAccount();
    settle();
    screenshot("island-profile-email");
    EXPECT_EQ(island->currentLook().islandSize, (Size{524, 302}));
    EXPECT_TRUE(showsButton("Clips"));
    EXPECT_TRUE(showsButton("Send code →"));
    EXPECT_FALSE(showsButton("Send code →", true)) << "sending with no address";
    controller->state.profileEmailInput = "ada@example.edu";
    EXPECT_TRUE(testing::spinUntil([&] { return showsButton("Send code →", true); }, 2));

    controller->state.profileChallengeId = std::string("challenge-1");
    controller->state.profileDevCode = std::string("12345678");
    controller->state.profileStatus = std::string("8-digit code sent to ada@example.edu.");
    settle();
    screenshot("island-profile-code");
    EXPECT_TRUE(showsButton("Back"));
    EXPECT_FALSE(showsButton("Verify", true));
    controller->state.profileCodeInput = "1234 5678";
    EXPECT_TRUE(testing::spinUntil([&] { return showsButton("Verify", true); }, 2));

    controller->state.accountEmail = std::string("ada@example.edu");
    controller->state.usageRemainingPct = 15.4;
    settle();
    screenshot("island-profile-signed-in");
    EXPECT_EQ(island->currentLook().islandSize, (Size{524, 286}));
    EXPECT_TRUE(showsButton("Sign out"));
    EXPECT_TRUE(showsButton("Refresh plan & usage"));
    EXPECT_FALSE(showsButton("Back"));
}

// Send takes the focus when clicked and goes with its row: the code field takes the digits typed next, and Back
// hands the keys to the e-mail field again.
TEST_F(IslandOnScreen, TheCodeFieldTakesTheKeyboardOnceTheCodeIsSent) {
    start();
    controller->actions().onOpenAccount();
    controller->state.profileEmailInput = "ada@example.edu";
    settle();
    const GdkRectangle send = extents("Send code →", ATK_ROLE_PUSH_BUTTON);
    ASSERT_GT(send.width, 0);
    ASSERT_TRUE(xdotool("mousemove " + std::to_string(send.x + send.width / 2) + " " +
                        std::to_string(send.y + send.height / 2) + " click 1"));
    controller->state.profileChallengeId = std::string("challenge-1");  // as the service's answer sets it
    settle();
    ASSERT_TRUE(showsButton("Back"));
    ASSERT_TRUE(xdotool("type --delay 20 48213907"));
    EXPECT_TRUE(testing::spinUntil([&] { return controller->state.profileCodeInput.get() == "48213907"; }))
        << "typed: \"" << controller->state.profileCodeInput.get() << "\"";

    const GdkRectangle back = extents("Back", ATK_ROLE_PUSH_BUTTON);
    ASSERT_TRUE(xdotool("mousemove " + std::to_string(back.x + back.width / 2) + " " +
                        std::to_string(back.y + back.height / 2) + " click 1"));
    settle();
    ASSERT_TRUE(showsButton("Send code →"));
    ASSERT_TRUE(xdotool("type --delay 20 q"));
    EXPECT_TRUE(testing::spinUntil([&] { return controller->state.profileEmailInput.get().find('q') != std::string::npos; }))
        << "typed: \"" << controller->state.profileEmailInput.get() << "\"";
}

TEST_F(IslandOnScreen, PlayingAClipGrowsTheIslandAndLoadsTheEmbedPageFromTheEmbedOrigin) {
    testing::LoopbackPages embed;
    playFrom(embed, "stand-in player");
    ASSERT_TRUE(testing::spinUntil([&] { return embed.wasAskedFor("/embed/vid-a"); }, 20))
        << "the player never asked the embed origin";
    settle();
    EXPECT_EQ(island->currentLook().islandSize, (Size{544, 466}));
    ASSERT_NE(island->playerWebView(), nullptr);
    EXPECT_TRUE(testing::spinUntil([&] { return screenPixel(kMid, 150).green > 120; }, 10))
        << "the stand-in page is not shown inside the island";
    screenshot("island-player");

    // Back to the library with a click, low in the player where the shorter list does not reach: the player's web
    // view is discarded, the island stays open on the list.
    const GdkRectangle library = extents("Library", ATK_ROLE_PUSH_BUTTON);
    ASSERT_GT(library.width, 0);
    ASSERT_TRUE(xdotool("mousemove " + std::to_string(library.x + library.width / 2) + " " +
                        std::to_string(library.y + library.height / 2) + " click 1"));
    EXPECT_TRUE(testing::spinUntil([&] { return island->playerWebView() == nullptr; }));
    settle();
    EXPECT_TRUE(controller->state.isExpanded);
    EXPECT_TRUE(showsButton("Fourier series, part 1"));
}

TEST_F(IslandOnScreen, AVideoSiteThatCannotBeReachedIsNamedInThePlayer) {
    const testing::SilentPort closed(false);
    start(NotchPlayerOrigins{closed.origin(), closed.origin()});
    const auto a = clip("a", "Fourier series, part 1");
    controller->setRecentClips({a});
    controller->playClip(a);
    const std::string said = "This clip cannot load: " + NotchYouTubePlayer::embedAddress(closed.origin(), a) +
                             " could not be reached.";
    EXPECT_TRUE(testing::spinUntil([&] { return testing::findShowing(accessibleIsland(), said, ATK_ROLE_LABEL); }, 20))
        << said;
    settle();
    screenshot("island-player-unreachable");
}

// The content is laid out on the island's body, 14 points in from each side, and the 508-wide video sits in the
// middle of the 544-wide player.
TEST_F(IslandOnScreen, TheExpandedContentIsInsetOnceAndTheVideoIsCentred) {
    start();
    controller->pinnedOpen = true;
    controller->expandPanel();
    settle();
    const double width = island->currentLook().islandSize.width;
    const GdkRectangle collapse = extents("Collapse", ATK_ROLE_PUSH_BUTTON);
    ASSERT_GT(collapse.width, 0);
    EXPECT_NEAR(collapse.x + collapse.width, kMid + width / 2 - 14, 1) << "the header's right end";

    testing::LoopbackPages embed;
    controller.reset();
    playFrom(embed, "stand-in player");
    settle();
    ASSERT_NE(island->playerWebView(), nullptr);
    int x = 0, y = 0;
    ASSERT_TRUE(gtk_widget_translate_coordinates(island->playerWebView(), island->widget(), 0, 0, &x, &y));
    GtkAllocation video{};
    gtk_widget_get_allocation(island->playerWebView(), &video);
    EXPECT_EQ(video.width, 508);
    EXPECT_EQ(x, 302 - 254) << "the video's left edge in the 604-wide canvas";
    screenshot("island-player-centred");
}

TEST_F(IslandOnScreen, APressedButtonShrinksUntilThePointerLeavesItAndThenDoesNothing) {
    start();
    int toggles = 0;
    controller->onToggleOverlay = [&] { ++toggles; };
    controller->pinnedOpen = true;
    controller->expandPanel();
    settle();
    const GdkRectangle button = extents("Show HUD", ATK_ROLE_PUSH_BUTTON);
    ASSERT_GT(button.width, 40);
    const int middle = button.y + button.height / 2;
    // The pill's fill against the island's, white at 0.085 or more over near black; the next pill is 8 away.
    const auto width = [&] {
        const auto [first, last] = inkSpan(button.x - 4, middle, button.width + 8, [](Pixel p) { return p.red > 18; });
        return last - first + 1;
    };
    const std::string centre = std::to_string(button.x + button.width / 2) + " " + std::to_string(middle);
    ASSERT_TRUE(xdotool("mousemove " + centre));
    settle();
    const int released = width();
    EXPECT_NEAR(released, button.width, 2);

    ASSERT_TRUE(xdotool("mousedown 1"));
    settle();
    screenshot("island-button-pressed");
    EXPECT_NEAR(width(), released * 0.955, 1.5) << "released it is " << released << " wide";

    // Leaving with the button held lets it spring back, and letting go there presses nothing.
    ASSERT_TRUE(xdotool("mousemove 100 800"));
    settle();
    EXPECT_EQ(width(), released);
    ASSERT_TRUE(xdotool("mouseup 1"));
    testing::spinUntil([] { return false; }, 0.3);
    EXPECT_EQ(toggles, 0);
    EXPECT_TRUE(controller->state.isExpanded);
}

TEST_F(IslandOnScreen, ThePillsContentGrowsAboutItsCentreWhileThePointerIsNear) {
    start();
    controller->setRecentClips({clip("a", "Fourier series, part 1"), clip("b", "Convolution")});
    ASSERT_TRUE(pointTo(kMid, 300));
    settle();
    // From the status dot's left edge to the clip count's right edge, along the pill's middle.
    const auto span = [] {
        const auto [first, last] = inkSpan(kMid - 140, 16, 280, [](Pixel p) {
            return std::max({p.red, p.green, p.blue}) > 170;
        });
        return last - first;
    };
    const int apart = span();
    ASSERT_GT(apart, 150);

    // Near the pill but short of opening it: the island widens by 16 and its content is drawn at 1.08.
    ASSERT_TRUE(pointTo(kMid, 50));
    ASSERT_TRUE(testing::spinUntil([&] { return bool(controller->state.isHoveringCollapsed); }));
    settle();
    screenshot("island-pill-near");
    ASSERT_FALSE(controller->state.isExpanded);
    EXPECT_NEAR(span(), (apart + 16) * 1.08, 3) << "at rest " << apart << " apart";
}

TEST_F(IslandOnScreen, TheUsageMeterSlidesToANewAllowance) {
    start();
    controller->pinnedOpen = true;
    controller->expandPanel();
    settle();
    // The bar lies under the meter's title; its fill is gold, orange or red.
    const GdkRectangle title = extents("Weekly allowance", ATK_ROLE_LABEL);
    ASSERT_GT(title.width, 0);
    const auto fill = [](Pixel p) { return p.red > 120; };
    int bar = title.y + title.height;
    while (bar < title.y + title.height + 20 && !fill(screenPixel(title.x + 10, bar))) ++bar;
    const int left = kMid - 262, width = 524;
    const auto end = [&] { return inkSpan(left, bar + 2, width, fill).second; };
    const int full = end();

    controller->state.usageRemainingPct = 20;
    std::vector<int> seen;
    testing::spinUntil(
        [&] {
            seen.push_back(end());
            return false;
        },
        1.2);
    screenshot("island-usage-20");
    const int meterLeft = inkSpan(left, bar + 2, width, fill).first;
    const int settled = end();
    EXPECT_NEAR(settled - meterLeft, (full - meterLeft) * 0.2, 2);
    EXPECT_NE(std::find_if(seen.begin(), seen.end(), [&](int x) { return x > settled + 10 && x < full - 10; }),
              seen.end())
        << "the bar jumped from " << full << " to " << settled;
}

// The rightmost column of `widget`, drawn on its own now, that holds a gold pixel; -1 without one.
int rightmostGold(GtkWidget* widget) {
    const int width = gtk_widget_get_allocated_width(widget), height = gtk_widget_get_allocated_height(widget);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    gtk_widget_draw(widget, cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    int rightmost = -1;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const guint32*>(cairo_image_surface_get_data(surface) +
                                                           y * cairo_image_surface_get_stride(surface));
        for (int x = width - 1; x > rightmost; --x) {
            const int red = (row[x] >> 16) & 0xff, green = (row[x] >> 8) & 0xff, blue = row[x] & 0xff;
            if (red > 200 && green > 150 && blue < 120) rightmost = x;
        }
    }
    cairo_surface_destroy(surface);
    return rightmost;
}

TEST_F(IslandOnScreen, TheProfilePaneGrowsInFromItsTopEdge) {
    start();
    controller->pinnedOpen = true;
    controller->expandPanel();
    controller->state.profileEmailInput = "ada@example.edu";  // the send button in full gold
    settle();
    controller->actions().onOpenAccount();
    ASSERT_TRUE(testing::spinUntil(
        [&] { return testing::findShowing(accessibleIsland(), "Sign in to your Orbel profile", ATK_ROLE_LABEL); }));
    // The pane itself, as its stack shows it: the label's ancestor that is a page of a stack.
    GtkWidget* pane = gtk_accessible_get_widget(
        GTK_ACCESSIBLE(testing::findShowing(accessibleIsland(), "Sign in to your Orbel profile", ATK_ROLE_LABEL)));
    while (pane && !GTK_IS_STACK(gtk_widget_get_parent(pane))) pane = gtk_widget_get_parent(pane);
    ASSERT_NE(pane, nullptr);
    // Its gold send button, just after the pane came in and once it is in.
    const int entering = rightmostGold(pane);
    testing::spinUntil([] { return false; }, 0.06);
    screenshot("island-profile-entering");
    settle();
    const int in = rightmostGold(pane);
    ASSERT_GT(in, 400);
    const double half = gtk_widget_get_allocated_width(pane) / 2.0;
    EXPECT_LT(entering, in - 3) << "the pane came in at full size";
    EXPECT_GE(entering, half + (in - half) * 0.97 - 1) << "the pane came in smaller than 0.97";
}

// The video's window is drawn by GTK along with the island, or, once it has a native window of its own (as WebKit
// may give it), by the X server after everything the island draws over it.
class PlayerCornersOnScreen : public IslandOnScreen, public ::testing::WithParamInterface<bool> {};

TEST_P(PlayerCornersOnScreen, AreRounded) {
    testing::LoopbackPages embed;
    playFrom(embed, "");
    const auto video = [](Pixel p) { return p.green > 120 && p.red < 60; };  // not the grey desktop
    ASSERT_TRUE(testing::spinUntil([&] { return video(screenPixel(kMid, 150)); }, 20));
    if (GetParam()) {
        gdk_window_ensure_native(gtk_widget_get_window(island->playerWebView()));
        gtk_widget_queue_draw(island->widget());  // as if it had been native from the start
    }
    settle();
    screenshot(GetParam() ? "island-player-native-video" : "island-player-video");

    // Find the video's edges, then look into its top-left and bottom-right corners.
    int left = kMid - 300, right = kMid + 300, top = 20, bottom = 400;
    while (left < kMid && !video(screenPixel(left, 150))) ++left;
    while (right > kMid && !video(screenPixel(right, 150))) --right;
    while (top < 150 && !video(screenPixel(kMid, top))) ++top;
    while (bottom > 150 && !video(screenPixel(kMid, bottom))) --bottom;
    EXPECT_TRUE(screenPixel(left + 1, top + 1).dark()) << "square corner at " << left << "," << top;
    EXPECT_TRUE(screenPixel(right - 1, bottom - 1).dark()) << "square corner at " << right << "," << bottom;
    EXPECT_TRUE(video(screenPixel(left + 5, top + 5)));
    EXPECT_TRUE(video(screenPixel(right - 5, bottom - 5)));
}

INSTANTIATE_TEST_SUITE_P(VideoWindows, PlayerCornersOnScreen, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& video) {
                             return video.param ? "OfItsOwn" : "DrawnByGtk";
                         });

}  // namespace
}  // namespace orbel
