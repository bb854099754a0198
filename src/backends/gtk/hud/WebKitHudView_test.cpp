/*
 * Drives a real WebKitHudView in a GTK window against pages served by LoopbackPages, covering
 * messages, cookies, failed loads, navigation, user presses and snapshots. The fixture parses what
 * pages post into one list and records addresses meant for the browser and failed loads beside it.
 * A test serves its pages, opens one, then spins until the awaited message or state shows, because
 * results come back through callbacks. Where a test checks that something did not happen, it first
 * waits a fixed time or for a later message, so that a stray result has had its chance to arrive.
 * Separate LoopbackPages objects play the service and the other origins.
 */
#include "backends/gtk/hud/WebKitHudView.h"

#include "backends/testing/DesktopTesting.h"
#include "backends/testing/LoopbackPages.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace orbel {
namespace {

using nlohmann::json;
using testing::LoopbackPages;
using testing::shellWhileSpinning;
using testing::SilentPort;
using testing::spinUntil;

// The start function is defined before "ready" is posted, so a test that has seen "ready" can call
// it at once. The fraction and the mixed list check that a body keeps its JSON types on the way
// out. The red box, 100 by 60 at the top left, is what the snapshot test measures.
constexpr const char* kHudPage = R"(<!doctype html><html><body style="margin:0;background:transparent">
<div style="position:absolute;left:0;top:0;width:100px;height:60px;background:#ff0000"></div>
<script>
window.__orbelTranslateStart = function (payload) {
  window.webkit.messageHandlers.orbelHud.postMessage({type: 'echo', payload: payload});
};
window.webkit.messageHandlers.orbelHud.postMessage({type: 'ready', n: 1.5, list: [1, 'two']});
</script></body></html>)";

// A web view in a window of the HUD's size, recording what reaches it.
class WebKitHudViewTest : public ::testing::Test {
protected:
    WebKitHudViewTest() {
        view = std::make_unique<WebKitHudView>(
            WebKitHudView::Options{"orbelHud", "", [this](const std::string& url) { openedInBrowser.push_back(url); }});
        // A body that is not valid JSON makes parse throw, so each page here has to post something
        // that parses.
        view->onScriptMessage = [this](const std::string& body) { messages.push_back(json::parse(body)); };
        view->onLoadFailedBeforeResponse = [this] { ++unreachable; };
        window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_default_size(GTK_WINDOW(window), 640, 690);
        gtk_container_add(GTK_CONTAINER(window), view->widget());
        gtk_widget_show_all(window);
    }
    ~WebKitHudViewTest() override {
        // The window goes first, so the widget leaves its container while the view that made it
        // still exists.
        gtk_widget_destroy(window);
        // The callbacks write to the vectors below, which are declared after the view and so would
        // be destroyed before it. Resetting the view here ends it while they are still alive.
        view.reset();
    }

    // Trust always goes to the HUD page of the given server, whatever path is loaded, and is set
    // before the load starts. To show a page from elsewhere without trusting its server, call load
    // directly.
    void open(const LoopbackPages& pages, const std::string& path) {
        view->setTrustedPage(pages.origin() + "/translate/hud");
        view->load(WebLoadRequest{pages.origin() + path, 15, true});
    }
    // A real press of the user's pointer at (x, y) of the view, in points.
    bool click(int x, int y) {
        // The view is the window's only child, so view and window coordinates agree. GDK reports
        // the origin in points while the pointer tool takes device pixels, hence the scaling of
        // the sum: with the window at (10, 20) and a scale of 2, click(50, 50) presses at (120,
        // 140).
        gint left = 0, top = 0;
        gdk_window_get_origin(gtk_widget_get_window(window), &left, &top);
        const int scale = gtk_widget_get_scale_factor(window);
        return shellWhileSpinning("xdotool mousemove " + std::to_string((left + x) * scale) + " " +
                                  std::to_string((top + y) * scale) + " click 1");
    }
    // The condition is never true, so this spins for the full half second. It gives unwanted
    // messages or openings time to turn up before a test checks that there were none.
    void settle() { spinUntil([] { return false; }, 0.5); }
    // Looks through the messages already held as well as new ones. Before waiting for the same
    // type a second time, clear the list, or the old message answers at once.
    bool received(const std::string& type, double seconds = 10) {
        return spinUntil(
            [&] {
                // A missing "type" reads as an empty string, but value throws on anything other
                // than a JSON object, so pages must post objects.
                return std::any_of(messages.begin(), messages.end(),
                                   [&](const json& m) { return m.value("type", "") == type; });
            },
            seconds);
    }

    std::unique_ptr<WebKitHudView> view;
    GtkWidget* window = nullptr;
    std::vector<json> messages;
    std::vector<std::string> openedInBrowser;
    // A count and not a flag, so that a test can tell one failure from a second report caused by
    // the page that replaces it.
    int unreachable = 0;
};

TEST_F(WebKitHudViewTest, ThePageAnnouncesItselfAndAnswersTheStartCall) {
    LoopbackPages pages;
    pages.page("/translate/hud", kHudPage);
    open(pages, "/translate/hud");
    ASSERT_TRUE(received("ready"));
    // The pairs that begin with a string build an object, while {1, "two"} begins with a number
    // and so becomes an array, as the page posted it.
    EXPECT_EQ(messages[0], (json{{"type", "ready"}, {"n", 1.5}, {"list", {1, "two"}}}));
    view->evaluateScript(
        R"(window.__orbelTranslateStart && window.__orbelTranslateStart({"imageBase64":"data:image/png;base64,AA==","question":"Why?"});)");
    ASSERT_TRUE(received("echo"));
    EXPECT_EQ(messages.back()["payload"], (json{{"imageBase64", "data:image/png;base64,AA=="}, {"question", "Why?"}}));
    EXPECT_EQ(unreachable, 0);
}

TEST_F(WebKitHudViewTest, TheSessionCookieGoesWithThePageAndASecureOneNeverOverPlainHttp) {
    LoopbackPages pages;
    pages.page("/translate/hud", kHudPage);
    bool stored = false;
    ASSERT_TRUE(
        view->setCookie(WebCookie{"orbel_tr_session", "tok-1", "127.0.0.1", "/", false}, [&] { stored = true; }));
    // The page is opened only once the store has confirmed; otherwise the request could leave
    // without the cookie.
    ASSERT_TRUE(spinUntil([&] { return stored; }));
    open(pages, "/translate/hud");
    ASSERT_TRUE(received("ready"));
    // The whole header is compared, so a second cookie sent along would fail here too.
    EXPECT_EQ(pages.requests().at(0).cookie, "orbel_tr_session=tok-1");

    // Cookies are kept by host and not by port, so the first cookie may go to this second server
    // as well. That is why the check below searches for the name and does not compare the whole
    // header.
    LoopbackPages secure;
    secure.page("/translate/hud", kHudPage);
    stored = false;
    // Another name, so that the first cookie does not stand in for it.
    ASSERT_TRUE(view->setCookie(WebCookie{"secure_only", "tok-2", "127.0.0.1", "/", true}, [&] { stored = true; }));
    ASSERT_TRUE(spinUntil([&] { return stored; }));
    // The first page's "ready" would otherwise satisfy the wait before the second page has been
    // requested.
    messages.clear();
    open(secure, "/translate/hud");
    ASSERT_TRUE(received("ready"));
    EXPECT_EQ(secure.requests().at(0).cookie.find("secure_only"), std::string::npos);
}

TEST_F(WebKitHudViewTest, ARefusedConnectionIsReportedAndTheOwnPageShows) {
    const SilentPort closed(false);
    view->setTrustedPage(closed.origin() + "/translate/hud");
    view->load(WebLoadRequest{closed.origin() + "/translate/hud", 15, true});
    ASSERT_TRUE(spinUntil([&] { return unreachable == 1; }, 10));
    view->loadHtml("<!doctype html><p id=notice>offline</p>");
    // The address can change before loading ends, so both are awaited. The failure count is then
    // read after the replacement has finished, when a report caused by it would show.
    ASSERT_TRUE(spinUntil([&] {
        const char* uri = webkit_web_view_get_uri(WEBKIT_WEB_VIEW(view->widget()));
        return uri && std::string(uri) == "about:blank" && !webkit_web_view_is_loading(WEBKIT_WEB_VIEW(view->widget()));
    }));
    EXPECT_EQ(unreachable, 1) << "replacing a load is not a failure to reach the service";
}

TEST_F(WebKitHudViewTest, MessagesFromInnerFramesNeverArriveWhateverTheirOrigin) {
    LoopbackPages top, other;
    // Tries three ways out: the frame's own handler, the top window's handler, and a message
    // shaped like the bridge's own. Each handler call has its own try, since an exception would
    // end the script before "frame-loaded" and the test would wait in vain.
    const std::string framePage = R"(<!doctype html><script>
var evil = {type: 'close', from: 'frame'};
try { window.webkit.messageHandlers.orbelHud.postMessage(evil); } catch (e) {}
try { top.webkit.messageHandlers.orbelHud.postMessage(evil); } catch (e) {}
parent.postMessage({__orbelHudBridge: evil}, '*');
parent.postMessage('frame-loaded', '*');
</script>)";
    other.page("/frame", framePage);
    // A frame of the service's own origin may run script in the top frame as the web allows (and so reach the
    // top's handler); what it posts from its own window still does not count.
    top.page("/frame", R"(<!doctype html><script>
parent.postMessage({__orbelHudBridge: {type: 'close', from: 'frame'}}, '*');
parent.postMessage('frame-loaded', '*');
</script>)");
    // Reports only after both frames have said they loaded, and then 300 ms later, so that
    // anything the frames got through would be in the list before "done".
    top.page("/translate/hud", R"(<!doctype html><body><script>
var loaded = 0;
window.addEventListener('message', function (event) {
  if (event.data === 'frame-loaded' && ++loaded === 2)
    setTimeout(function () { window.webkit.messageHandlers.orbelHud.postMessage({type: 'done'}); }, 300);
});
</script><iframe src=")" + other.origin() +
                                   R"(/frame"></iframe><iframe src="/frame"></iframe></body>)");
    open(top, "/translate/hud");
    ASSERT_TRUE(received("done"));
    EXPECT_TRUE(other.wasAskedFor("/frame"));
    EXPECT_TRUE(top.wasAskedFor("/frame"));
    for (const json& m : messages) EXPECT_NE(m.value("from", ""), "frame") << m.dump();
    // Exactly one message, the "done", so a frame's message that had lost its "from" field would
    // be caught as well.
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(WebKitHudViewTest, APageElsewhereInTheTopFrameCannotPostNorStayThere) {
    LoopbackPages service, elsewhere;
    elsewhere.page("/away", R"(<!doctype html><script>
window.webkit.messageHandlers.orbelHud.postMessage({type: 'close', from: 'away'});</script>)");
    service.page("/translate/hud", R"(<!doctype html><script>
window.webkit.messageHandlers.orbelHud.postMessage({type: 'ready'});
setTimeout(function () { location.href = ')" +
                                       elsewhere.origin() + R"(/away'; }, 100);
</script>)");
    open(service, "/translate/hud");
    ASSERT_TRUE(received("ready"));
    WebKitWebView* web = WEBKIT_WEB_VIEW(view->widget());
    // The request for the other page does go out, and the view then ends on about:blank. Waiting
    // for both keeps the test from passing before the navigation has begun.
    ASSERT_TRUE(spinUntil([&] {
        const char* uri = webkit_web_view_get_uri(web);
        return elsewhere.wasAskedFor("/away") && uri && std::string(uri) == "about:blank";
    }));
    spinUntil([] { return false; }, 0.5);
    // The one message is the service page's "ready"; the page elsewhere posted as it loaded, and
    // nothing of that came through.
    EXPECT_EQ(messages.size(), 1u) << messages.back().dump();
    EXPECT_TRUE(openedInBrowser.empty()) << "nothing opens without the user";

    // Loaded on purpose while the service stays trusted, a page elsewhere shows but still cannot post.
    messages.clear();
    // Calls load directly because open would make the other server the trusted one.
    view->load(WebLoadRequest{elsewhere.origin() + "/away", 15, true});
    ASSERT_TRUE(spinUntil([&] {
        const char* uri = webkit_web_view_get_uri(web);
        return uri && std::string(uri) == elsewhere.origin() + "/away" && !webkit_web_view_is_loading(web);
    }));
    spinUntil([] { return false; }, 0.5);
    EXPECT_TRUE(messages.empty());
}

// The first press in the page's top-left square plays a clip from the embed origin in a frame; the second sends
// the top frame elsewhere.
std::string playerPage(const std::string& embedOrigin, const std::string& elsewhere) {
    // The square spans 0 to 200 both ways, so a press at (50, 50) lands on it, and the frame
    // starts at 300, clear of it. "ready" is posted after the listener is in place, so a press
    // made after it is counted.
    return R"(<!doctype html><body style="margin:0">
<div id=hit style="position:absolute;left:0;top:0;width:200px;height:200px;background:#888"></div>
<iframe id=player style="position:absolute;left:300px;top:0;width:200px;height:200px;border:0"></iframe>
<script>
var presses = 0;
document.getElementById('hit').addEventListener('click', function () {
  if (++presses === 1) document.getElementById('player').src = ')" +
           embedOrigin + R"(/embed/abc';
  else location.href = ')" +
           elsewhere + R"(/away';
});
window.webkit.messageHandlers.orbelHud.postMessage({type: 'ready'});
</script></body>)";
}

TEST_F(WebKitHudViewTest, APlayerTheUserStartsLoadsInPlaceAndOnlyTheTopFrameLeavingGoesToTheBrowser) {
    LoopbackPages service, player, elsewhere;
    player.page("/embed/abc", "<!doctype html><body style=\"background:#00ff00\">");
    service.page("/translate/hud", playerPage(player.origin(), elsewhere.origin()));
    // origin() has no trailing slash, since paths are appended to it elsewhere; here one is added.
    // The list is set before the page opens.
    view->setEmbeddedOrigins({player.origin() + "/"});
    open(service, "/translate/hud");
    ASSERT_TRUE(received("ready"));
    ASSERT_TRUE(click(50, 50));
    ASSERT_TRUE(spinUntil([&] { return player.wasAskedFor("/embed/abc"); }, 10));
    settle();
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(openedInBrowser.empty()) << openedInBrowser.front();

    ASSERT_TRUE(click(50, 50));
    ASSERT_TRUE(spinUntil([&] { return !openedInBrowser.empty(); }, 10));
    EXPECT_EQ(openedInBrowser, std::vector<std::string>{elsewhere.origin() + "/away"});
    // The address went to the browser instead of the view, so the server never saw a request for
    // it.
    EXPECT_FALSE(elsewhere.wasAskedFor("/away"));
}

TEST_F(WebKitHudViewTest, OnlyAPressOfTheUserLetsOneAddressOutNeverTheStartCall) {
    LoopbackPages service, elsewhere;
    const std::string away = elsewhere.origin();
    // burst asks for several windows in one go: ten from the start call, three from a press. The
    // start call also posts "started" before it leaves the page, which shows that it ran.
    service.page("/translate/hud", R"(<!doctype html><body style="margin:0">
<div id=hit style="position:absolute;left:0;top:0;width:200px;height:200px;background:#888"></div>
<script>
function burst(n) { for (var i = 0; i < n; ++i) window.open(')" + away + R"(/w' + i); }
document.getElementById('hit').addEventListener('click', function () { burst(3); });
window.__orbelTranslateStart = function () {
  burst(10);
  window.webkit.messageHandlers.orbelHud.postMessage({type: 'started'});
  location.href = ')" + away + R"(/away';
};
window.webkit.messageHandlers.orbelHud.postMessage({type: 'ready'});
</script></body>)");
    open(service, "/translate/hud");
    ASSERT_TRUE(received("ready"));
    view->evaluateScript("window.__orbelTranslateStart && window.__orbelTranslateStart({});");
    ASSERT_TRUE(received("started"));
    WebKitWebView* web = WEBKIT_WEB_VIEW(view->widget());
    // Without a press, the top frame's move is still requested by the view, which then ends on
    // about:blank, and nothing goes to the browser.
    ASSERT_TRUE(spinUntil([&] {
        const char* uri = webkit_web_view_get_uri(web);
        return elsewhere.wasAskedFor("/away") && uri && std::string(uri) == "about:blank";
    }));
    settle();
    EXPECT_TRUE(openedInBrowser.empty()) << openedInBrowser.size() << " opened, first " << openedInBrowser.front();

    // The view has left the service page, so it is opened again; the earlier "ready" must go first
    // or the press could come before the page is back.
    messages.clear();
    open(service, "/translate/hud");
    ASSERT_TRUE(received("ready"));
    ASSERT_TRUE(click(50, 50));
    ASSERT_TRUE(spinUntil([&] { return !openedInBrowser.empty(); }, 10));
    settle();
    // The press asked for /w0, /w1 and /w2. Only the first got out, and the settling time above
    // gave the other two their chance.
    EXPECT_EQ(openedInBrowser, std::vector<std::string>{away + "/w0"});
}

// Decodes the picture, returns its width and passes back its height and middle pixel as 0xRRGGBB.
// Bytes that give no picture yield a width and height of 0 and leave the colour as the caller set
// it.
double jpegWidth(const std::string& jpeg, int* height, guint32* centre) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("jpeg", nullptr);
    gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(jpeg.data()), jpeg.size(), nullptr);
    gdk_pixbuf_loader_close(loader, nullptr);
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    const int width = pixbuf ? gdk_pixbuf_get_width(pixbuf) : 0;
    *height = pixbuf ? gdk_pixbuf_get_height(pixbuf) : 0;
    if (pixbuf) {
        // Rows can be padded, so the row offset uses the stride and not width times channels. For
        // a 320 by 192 picture this is column 160 of row 96.
        const guchar* p = gdk_pixbuf_get_pixels(pixbuf) + (*height / 2) * gdk_pixbuf_get_rowstride(pixbuf) +
                          (width / 2) * gdk_pixbuf_get_n_channels(pixbuf);
        *centre = guint32(p[0]) << 16 | guint32(p[1]) << 8 | p[2];
    }
    // The pixbuf belongs to the loader, so its pixels have to be read before this.
    g_object_unref(loader);
    return width;
}

TEST_F(WebKitHudViewTest, SnapshotsAreJpegsOfTheRegionInDevicePixels) {
    LoopbackPages pages;
    pages.page("/translate/hud", kHudPage);
    open(pages, "/translate/hud");
    ASSERT_TRUE(received("ready"));
    spinUntil([] { return false; }, 0.3);  // let the page paint
    const int scale = gtk_widget_get_scale_factor(view->widget());

    std::optional<std::string> region, whole;
    // Separate flags are needed because an empty result is also an answer: they tell "no picture"
    // from "not finished yet".
    bool regionDone = false, wholeDone = false;
    view->snapshotJpeg(Rect{0, 0, 100, 60}, 320, 0.82, [&](std::optional<std::string> jpeg) {
        region = std::move(jpeg);
        regionDone = true;
    });
    view->snapshotJpeg(std::nullopt, 320, 0.82, [&](std::optional<std::string> jpeg) {
        whole = std::move(jpeg);
        wholeDone = true;
    });
    // Both callbacks write to locals of this test, so it waits for the two of them before reading
    // either.
    ASSERT_TRUE(spinUntil([&] { return regionDone && wholeDone; }));
    ASSERT_TRUE(region && whole);
    int height = 0;
    guint32 centre = 0;
    EXPECT_EQ(jpegWidth(*region, &height, &centre), 320 * scale);
    // A region of 100 by 60 brought to a width of 320 is 320 * 60 / 100 = 192 high, times the
    // scale for device pixels.
    EXPECT_EQ(height, 192 * scale);
    // JPEG is lossy, so the red box is checked with bounds and not for exactly 0xff0000.
    EXPECT_GT(centre >> 16, 0xe0u) << std::hex << centre;
    EXPECT_LT((centre >> 8) & 0xff, 0x30u) << std::hex << centre;
    // The window manager may have made the window smaller than asked, to fit the screen.
    const double viewWidth = gtk_widget_get_allocated_width(view->widget());
    const double viewHeight = gtk_widget_get_allocated_height(view->widget());
    EXPECT_EQ(jpegWidth(*whole, &height, &centre), 320 * scale);
    // At the full 640 by 690 this expects 690 * 320 / 640 = 345 at scale 1; the tolerance of one
    // pixel allows for rounding.
    EXPECT_NEAR(height, viewHeight * 320 / viewWidth * scale, 1);
}

TEST_F(WebKitHudViewTest, SnapshotsHoldOnlyWhatTheServiceDrewNeverAForeignFrame) {
    LoopbackPages service, foreign;
    foreign.page("/frame", R"(<!doctype html><body style="margin:0;background:#00ff00">)");
    service.page("/own", R"(<!doctype html><body style="margin:0;background:#0000ff">)");
    service.page("/nest", R"(<!doctype html><body style="margin:0"><iframe src=")" + foreign.origin() +
                              R"html(/frame" style="border:0;width:100%;height:100%" onload="parent.loaded()"></iframe>)html");
    // The html delimiter is needed because the markup contains a bracket followed by a quote,
    // which would end a plain raw string. The count reaches 3 through the foreign frame, the own
    // frame and the frame inside /nest, which calls its parent's function once its content has
    // loaded.
    service.page("/translate/hud", R"(<!doctype html><body style="margin:0;background:#ff0000">
<iframe src=")" + foreign.origin() + R"html(/frame" onload="loaded()"
  style="position:absolute;left:0;top:100px;width:200px;height:100px;border:0"></iframe>
<iframe src="/own" onload="loaded()" style="position:absolute;left:300px;top:100px;width:200px;height:100px;border:0"></iframe>
<iframe src="/nest" style="position:absolute;left:0;top:300px;width:200px;height:100px;border:0"></iframe>
<script>
var count = 0;
function loaded() { if (++count === 3) setTimeout(function () {
  window.webkit.messageHandlers.orbelHud.postMessage({type: 'ready'}); }, 300); }
</script></body>)html");
    open(service, "/translate/hud");
    ASSERT_TRUE(received("ready"));

    // Takes a region's picture and returns its middle colour, or nothing when the view gives no
    // picture. A region of 200 by 100 becomes 320 by 160, so the pixel read lies at the middle of
    // the frame, away from its edges.
    const auto centreOf = [&](Rect region) {
        std::optional<std::string> jpeg;
        bool done = false;
        view->snapshotJpeg(region, 320, 0.82, [&](std::optional<std::string> bytes) {
            jpeg = std::move(bytes);
            done = true;
        });
        EXPECT_TRUE(spinUntil([&] { return done; }));
        int height = 0;
        guint32 centre = 0;
        if (jpeg) jpegWidth(*jpeg, &height, &centre);
        return jpeg ? std::optional<guint32>(centre) : std::nullopt;
    };
    const auto green = [](guint32 c) { return ((c >> 8) & 0xff) > 0xc0 && (c >> 16) < 0x40; };
    const auto foreignFrame = centreOf(Rect{0, 100, 200, 100});
    ASSERT_TRUE(foreignFrame);
    EXPECT_FALSE(green(*foreignFrame)) << std::hex << *foreignFrame;
    // The outer frame is the service's own and only the one inside it is foreign, so a check of
    // the top page's direct frames alone would not be enough.
    const auto nested = centreOf(Rect{0, 300, 200, 100});
    ASSERT_TRUE(nested);
    EXPECT_FALSE(green(*nested)) << std::hex << *nested;
    // Blue must survive here, which shows that frames are not simply all left out.
    const auto ownFrame = centreOf(Rect{300, 100, 200, 100});
    ASSERT_TRUE(ownFrame);
    EXPECT_GT(*ownFrame & 0xff, 0xc0u) << "a frame of the service's own origin stays: " << std::hex << *ownFrame;

    // The service stays the trusted page, as load does not change that. The callback still has to
    // come, with an empty result, since centreOf waits for it.
    view->load(WebLoadRequest{foreign.origin() + "/frame", 15, true});
    WebKitWebView* web = WEBKIT_WEB_VIEW(view->widget());
    ASSERT_TRUE(spinUntil([&] {
        const char* uri = webkit_web_view_get_uri(web);
        return uri && std::string(uri) == foreign.origin() + "/frame" && !webkit_web_view_is_loading(web);
    }));
    EXPECT_FALSE(centreOf(Rect{0, 0, 200, 100})) << "a page elsewhere gives no picture";
}

}  // namespace
}  // namespace orbel
