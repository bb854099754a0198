// The HUD page in a real WebKit view, talking to the real service over its bridge exactly as the client does.
#include "PageScript.h"
#include "ServiceProcess.h"
#include "StandInModel.h"
#include "TestImages.h"
#include "backends/testing/DesktopTesting.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <nlohmann/json.hpp>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace orbel::devservice::testing {
namespace {

using nlohmann::json;
using orbel::testing::spinUntil;

// Reads one pixel as cairo keeps it, a 32-bit number with alpha in the top byte, then red, green
// and blue. The stride is in bytes and may exceed the width, so the row is found before the cast.
// The caller keeps x and y inside the image.
uint32_t pixelAt(cairo_surface_t* image, int x, int y) {
    cairo_surface_flush(image);
    const unsigned char* row = cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
    return reinterpret_cast<const uint32_t*>(row)[x];
}

// Gives each test a service process, a browser context and a window of its own. What the page
// posts is collected in messages by received(), which runs while a wait spins the main loop; tests
// therefore act on the page with evaluate() and then wait for a message or for a state of the
// document.
class HudPageView : public ::testing::Test {
protected:
    // With `withModel` the service explains with the stand-in model.
    explicit HudPageView(bool withModel = false)
        : service(folder.path() + "/data",
                  withModel ? std::vector<std::string>{"--model-url", model.baseUrl(), "--model", "stand-in",
                                                       "--model-first-token-timeout", "3"}
                            : std::vector<std::string>{}) {}

    void SetUp() override {
        // An ephemeral context keeps cookies and storage in memory, so no sign-in carries over
        // from one test to the next.
        context = webkit_web_context_new_ephemeral();
        WebKitUserContentManager* content = webkit_user_content_manager_new();
        // The signal is connected before the handler is registered, so that no message can arrive
        // with nobody listening.
        g_signal_connect(content, "script-message-received::orbelHud", G_CALLBACK(&HudPageView::received), this);
        webkit_user_content_manager_register_script_message_handler(content, "orbelHud");
        view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                            content, nullptr));
        // The view holds its own reference from here on.
        g_object_unref(content);
        const GdkRGBA clear{0, 0, 0, 0};
        // Without a clear background the view would paint white behind the page, and the snapshots
        // could not show how translucent the panel is.
        webkit_web_view_set_background_color(view, &clear);

        window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
        gtk_widget_set_app_paintable(window, TRUE);
        // The visual has to be set before the window is realized by showing it. On a screen
        // without an alpha channel there is none to set, and the default stays.
        if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window))) {
            gtk_widget_set_visual(window, rgba);
        }
        gtk_window_set_default_size(GTK_WINDOW(window), 640, 690);
        gtk_window_move(GTK_WINDOW(window), 400, 100);
        gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
        gtk_widget_show_all(window);
    }

    void TearDown() override {
        // Destroying the window takes the view inside it along; the context, which the view was
        // using, is released after that.
        gtk_widget_destroy(window);
        g_object_unref(context);
    }

    // Files what the page posted, in order of arrival. A value that has no JSON form arrives as
    // null text and is kept as JSON null; find() passes over it, as it does over anything else
    // that is no object.
    static void received(WebKitUserContentManager*, WebKitJavascriptResult* result, HudPageView* self) {
        JSCValue* value = webkit_javascript_result_get_js_value(result);
        char* text = jsc_value_to_json(value, 0);
        self->messages.push_back(json::parse(text != nullptr ? text : "null", nullptr, false));
        g_free(text);
    }

    // Opens the HUD page, signed in if a token is given, and returns once the page has posted
    // "ready". Tests call it first, because the functions and elements they use belong to the
    // loaded page.
    void load(const std::string& sessionToken) {
        if (!sessionToken.empty()) {
            // The age of -1 makes it a session cookie. Its domain must be the host the page is
            // loaded from, or the page would not send it.
            SoupCookie* cookie = soup_cookie_new("orbel_tr_session", sessionToken.c_str(), "127.0.0.1", "/", -1);
            bool stored = false;
            webkit_cookie_manager_add_cookie(
                webkit_web_context_get_cookie_manager(context), cookie, nullptr,
                [](GObject* manager, GAsyncResult* done, gpointer flag) {
                    webkit_cookie_manager_add_cookie_finish(WEBKIT_COOKIE_MANAGER(manager), done, nullptr);
                    *static_cast<bool*>(flag) = true;
                },
                &stored);
            soup_cookie_free(cookie);
            // Storing is asynchronous; loading the page before it is done could send the first
            // requests without the cookie.
            ASSERT_TRUE(spinUntil([&] { return stored; }));
        }
        webkit_web_view_load_uri(view, (service.baseUrl() + "/translate/hud").c_str());
        ASSERT_TRUE(waitFor("ready")) << "the page never posted ready";
    }

    // Gives the nth message of a type, counted from 0, or null. The count goes down only on
    // messages of that type: with nth 1 and the messages ready, close, close, the first close
    // lowers it to 0 and the second is returned. The pointer leads into messages, which can grow
    // with each turn of the main loop, so it is good until the next wait.
    const json* find(const std::string& type, size_t nth = 0) const {
        for (const auto& message : messages) {
            if (message.is_object() && message.value("type", "") == type && nth-- == 0) return &message;
        }
        return nullptr;
    }
    // Messages stay in the list once seen, so waiting for a second one of a type needs nth 1; with
    // 0 the wait would end at once on the first.
    bool waitFor(const std::string& type, size_t nth = 0) {
        return spinUntil([&] { return find(type, nth) != nullptr; }, 20);
    }

    // Runs a script as the client does: result and errors ignored.
    void evaluate(const std::string& script) {
        // The call returns before the script has run. Its effect shows in a later evaluateToText
        // or in a message, and a script that throws shows only by that effect staying away.
        webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    std::string evaluateToText(const std::string& expression) {
        // The qualified name is needed because the plain one would find this member, which takes a
        // single argument.
        return devservice::testing::evaluateToText(view, expression);
    }

    // The page as the client's backdrop would show it, kept beside the test binary for people to look at.
    cairo_surface_t* snapshot(const std::string& name) {
        // Two animation frames after a change the page has been laid out and painted.
        evaluate("window.__painted = false; requestAnimationFrame(() => requestAnimationFrame(() => { window.__painted = true; }));");
        spinUntil([&] { return evaluateToText("String(window.__painted)") == "true"; });
        cairo_surface_t* image = nullptr;
        // The image arrives through the callback, which writes it to the local variable while the
        // loop spins. If the snapshot fails it stays null, so callers that read pixels check for
        // that first.
        webkit_web_view_get_snapshot(
            view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_TRANSPARENT_BACKGROUND, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer target) {
                *static_cast<cairo_surface_t**>(target) =
                    webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
            },
            &image);
        spinUntil([&] { return image != nullptr; });
        if (image != nullptr) {
            cairo_surface_write_to_png(image, (std::string(ORBEL_PAGE_SNAPSHOT_DIR) + "/" + name + ".png").c_str());
        }
        return image;
    }

    // How many of the four edges of a tall framedDataUrl picture show in the capture card, on the page as painted.
    int frameEdgesInCard(const std::string& snapshotName) {
        // The rectangle comes in CSS pixels and is used as image pixels directly, which fits a
        // device scale of one.
        const json card = json::parse(evaluateToText(
            "JSON.stringify((r => [r.left, r.top, r.right, r.bottom].map(Math.round))"
            "(document.getElementById('capture').getBoundingClientRect()))"));
        cairo_surface_t* image = snapshot(snapshotName);
        if (image == nullptr) return 0;
        // Accepts a pixel as part of the frame with some tolerance, since scaling the picture
        // softens its lines: 0xffff0000 has red 255 and neither green nor blue, and passes.
        const auto red = [&](int x, int y) {
            const uint32_t p = pixelAt(image, x, y);
            return (p >> 16 & 0xff) > 200 && (p >> 8 & 0xff) < 60 && (p & 0xff) < 60;
        };
        const int left = card[0].get<int>(), top = card[1].get<int>(), right = card[2].get<int>(),
                  bottom = card[3].get<int>();
        bool edges[4] = {};
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                if (!red(x, y)) continue;
                // Top and bottom are looked for within 8 rows of the card's own edges. The sides
                // are told apart by the card's middle instead, because a tall picture does not
                // fill the card's width: in a card from 100 to 400, red at 200 counts as left and
                // red at 300 as right.
                edges[0] |= y < top + 8;
                edges[1] |= y >= bottom - 8;
                edges[2] |= x < (left + right) / 2;
                edges[3] |= x >= (left + right) / 2;
            }
        }
        cairo_surface_destroy(image);
        // Four means the picture shows whole. The 0 returned without a snapshot fails the same
        // expectation.
        return std::count(std::begin(edges), std::end(edges), true);
    }

    static void startCall(HudPageView& test, const std::string& question) {
        const json payload = {{"imageBase64", slideDataUrl("d/dx f(g(x)) = f'(g(x)) g'(x)", 560, 150)}, {"question", question}};
        // JSON text is also a valid JavaScript expression, so the payload needs no further
        // quoting. The guard before the call makes it do nothing on a page that has not defined
        // the function.
        test.evaluate("window.__orbelTranslateStart && window.__orbelTranslateStart(" + payload.dump() + ");");
    }

    // The model and the folder are declared before the service, whose constructor uses the address
    // of the one and the path of the other; they are also destroyed after it.
    StandInModel model;
    TempDir folder;
    ServiceProcess service;
    WebKitWebContext* context = nullptr;
    WebKitWebView* view = nullptr;
    GtkWidget* window = nullptr;
    std::vector<json> messages;
};

TEST_F(HudPageView, SignedInItExplainsThePayloadAndReportsClipsAndUsage) {
    load(service.signIn("viewer@example.org"));
    startCall(*this, "What does the chain rule say?");
    ASSERT_TRUE(waitFor("clipsFound"));
    // The page posts the clips and the usage separately, so both are awaited before either is
    // read.
    ASSERT_TRUE(waitFor("usageUpdated"));

    // The reference stays good through the later wait, because it leads to a value held inside the
    // message's own object, which does not move when the list of messages grows.
    const json& clips = find("clipsFound")->at("clips");
    ASSERT_TRUE(clips.is_array());
    ASSERT_FALSE(clips.empty());
    for (const auto& clip : clips) {
        for (const char* key : {"id", "title", "url", "videoId", "concept"}) EXPECT_TRUE(clip.at(key).is_string()) << key;
        EXPECT_TRUE(clip.at("start").is_number_integer());
    }
    const json& usage = *find("usageUpdated");
    // One answer takes 2 of the 100 points, which makes the service's default allowance 50 answers
    // a week.
    EXPECT_EQ(usage.at("remainingPct"), 98);
    EXPECT_TRUE(usage.at("resetLabel").is_string());
    EXPECT_EQ(evaluateToText("document.getElementById('concept').textContent"), "The chain rule");

    // Starring a clip in the page saves it and reports the whole library.
    evaluate("document.querySelector('.clip-star').click();");
    ASSERT_TRUE(waitFor("clipsLibraryUpdated"));
    const json& library = find("clipsLibraryUpdated")->at("clips");
    ASSERT_TRUE(library.is_array());
    // The clip is looked up by its id, as the report holds the whole library and the test does not
    // count on a place in it.
    const auto starred = std::find_if(library.begin(), library.end(),
                                      [&](const json& clip) { return clip.at("id") == clips.at(0).at("id"); });
    ASSERT_NE(starred, library.end());
    EXPECT_EQ(starred->at("saved"), true);

    // The pixel checked lies 4 in from the lower left corner; its top byte is the alpha, which
    // must be neither 0 (nothing painted) nor 255 (opaque).
    cairo_surface_t* image = snapshot("hud-explanation");
    ASSERT_NE(image, nullptr);
    // The page is a translucent panel over the client's backdrop, not an opaque sheet.
    const uint32_t corner = pixelAt(image, 4, cairo_image_surface_get_height(image) - 4);
    EXPECT_GT(corner >> 24, 0u);
    EXPECT_LT(corner >> 24, 255u);
    cairo_surface_destroy(image);
}

// The circled picture shows whole, in a card whose height does not wait for the picture; a formula in the answer
// stays on one line at any width it fits in.
TEST_F(HudPageView, TheCaptureShowsWholeInACardOfSteadyHeightAndFormulasKeepToOneLine) {
    load(service.signIn("layout@example.org"));
    // Starts a question and measures the card in the very next script, before the answer is there.
    // Reading offsetHeight makes the page lay itself out, so the number is current.
    const auto start = [&](const std::string& image) {
        const json payload = {{"imageBase64", image}, {"question", "What does the chain rule say?"}};
        evaluate("window.__orbelTranslateStart(" + payload.dump() + ");");
        return evaluateToText("String(document.getElementById('capture').offsetHeight)");
    };
    // The picture is twice as high as it is wide, the shape most likely to stretch the card or to
    // be cut off in it.
    const std::string tallCard = start(framedDataUrl(300, 600));
    ASSERT_TRUE(waitFor("usageUpdated"));
    EXPECT_EQ(evaluateToText("String(document.getElementById('capture').offsetHeight)"), tallCard)
        << "the card changed height when the picture arrived";

    EXPECT_EQ(frameEdgesInCard("hud-capture-card"), 4) << "the picture is cut off";
    EXPECT_EQ(start(framedDataUrl(600, 150)), tallCard) << "a wide picture gets a card of another height";
    // The first question already left one usageUpdated, so the second answer is the one at index
    // 1.
    ASSERT_TRUE(waitFor("usageUpdated", 1));

    // Narrows and widens the page in 36 steps from 320 to 600 pixels and looks for formulas in
    // each paragraph: words joined by spaced operators, such as "a = b + c". A text range is laid
    // over each match, with at() turning the position in the paragraph into a node and an offset.
    // If the range's rectangles have more than one top, the formula was broken over lines. The
    // result is two numbers, formulas seen and formulas broken.
    const std::string split = evaluateToText(R"((() => {
        // The text node and offset of a character of an element's text.
        const at = (element, offset) => {
          const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
          for (let node; (node = walker.nextNode());) {
            if (offset <= node.data.length) return [node, offset];
            offset -= node.data.length;
          }
        };
        let formulas = 0, broken = 0;
        for (let width = 320; width <= 600; width += 8) {
          document.body.style.width = width + 'px';
          for (const p of document.querySelectorAll('#sections p')) {
            const pattern = /\S+(?:[ \u00a0][=+\u2212\u00b7\u00d7][ \u00a0]\S+)+/g;
            for (let m; (m = pattern.exec(p.textContent));) {
              const range = document.createRange();
              range.setStart(...at(p, m.index));
              range.setEnd(...at(p, m.index + m[0].length));
              formulas += 1;
              if (new Set([...range.getClientRects()].map(r => Math.round(r.top))).size > 1) broken += 1;
            }
          }
        }
        document.body.style.width = '';
        return formulas + ' ' + broken;
      })())");
    // The check for "0 " at the very start keeps the test from passing when the pattern matched
    // nothing: "72 0" is a good result, "0 0" is not.
    EXPECT_NE(split.rfind("0 ", 0), 0u) << "no formula found: " << split;
    EXPECT_EQ(split.substr(split.find(' ') + 1), "0") << "formulas seen, broken: " << split;
}

TEST_F(HudPageView, AskingAboutAVideoFrameRoundTripsThroughTheClient) {
    load(service.signIn("frames@example.org"));
    startCall(*this, "fourier transform");
    ASSERT_TRUE(waitFor("usageUpdated"));
    evaluate("document.querySelector('.clip-main').click();");
    // The player has to be in place before the snap button is pressed, since the page reports the
    // player's rectangle to the client.
    EXPECT_TRUE(spinUntil([&] { return evaluateToText("document.querySelector('#player-frame iframe').src").find("/embed/") != std::string::npos; }));
    evaluate("document.getElementById('snap-button').click();");
    ASSERT_TRUE(waitFor("snapVideoFrame"));
    const json& rect = find("snapVideoFrame")->at("rect");
    for (const char* key : {"x", "y", "width", "height"}) EXPECT_TRUE(rect.at(key).is_number()) << key;
    EXPECT_GE(rect.at("width").get<double>(), 320) << rect;
    // The player keeps to 16:9, so a width of 640 calls for a height of 360; 2 pixels are allowed
    // for rounding.
    EXPECT_NEAR(rect.at("height").get<double>(), rect.at("width").get<double>() * 9 / 16, 2) << rect;

    snapshot("hud-player");
    // Here the test plays the client's part and hands the page a picture of the frame, as there is
    // no client to cut one from the screen.
    evaluate(std::string("window.__orbelVideoFrameSnap && window.__orbelVideoFrameSnap('") +
             "data:image/jpeg;base64,/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAgGBgcGBQgHBwcJCQgKDBQNDAsLDBkSEw8UHRofHh0aHBwgJC4nICIsIxwcKDcpLDAxNDQ0Hyc5PTgyPC4zNDL/wAALCAABAAEBAREA/8QAFAABAAAAAAAAAAAAAAAAAAAACf/EABQQAQAAAAAAAAAAAAAAAAAAAAD/2gAIAQEAAD8AKp//2Q==" +
             "');");
    ASSERT_TRUE(waitFor("usageUpdated", 1)) << "the frame was not explained";
    // The question about the frame is an answer of its own and counts: 98 after the first, 96
    // after this one.
    EXPECT_EQ(find("usageUpdated", 1)->at("remainingPct"), 96);

    evaluate("window.__orbelVideoFrameSnap && window.__orbelVideoFrameSnap('');");
    EXPECT_TRUE(spinUntil([&] { return evaluateToText("document.getElementById('error').hidden") == "false"; }));
}

TEST_F(HudPageView, SignedOutItAsksForSignInAndOpensTheAccount) {
    load("");
    startCall(*this, "What does the chain rule say?");
    EXPECT_TRUE(spinUntil([&] { return evaluateToText("document.getElementById('signed-out-view').hidden") == "false"; }));
    snapshot("hud-signed-out");
    evaluate("document.getElementById('sign-in-button').click();");
    EXPECT_TRUE(waitFor("openAccount"));
    // Looked at only after the page has been through the whole exchange; without a sign-in no
    // answer was given, so neither clips nor usage may have been reported.
    EXPECT_EQ(find("clipsFound"), nullptr);
    EXPECT_EQ(find("usageUpdated"), nullptr);
}

TEST_F(HudPageView, EveryFailedAnswerIsSaidClearlyAndCanBeTriedAgain) {
    load(service.signIn("unlucky@example.org"));
    // For one request the page's own fetch is answered by a stand-in, and its time-out runs at a fraction of its
    // length.
    evaluate("window.__realFetch = window.fetch; window.__realSetTimeout = window.setTimeout;");
    const struct {
        const char* name;
        const char* answer;  // a Promise for the fetch's answer; `init` is the fetch's options
        // A part of the message shown, enough to tell the kinds of failure apart without fixing
        // the whole wording.
        const char* said;
    } cases[] = {
        {"garbage", "Promise.resolve(new Response('<html>Bad gateway', {status: 200}))", "could not be read"},
        {"empty", "Promise.resolve(new Response('', {status: 200}))", "could not be read"},
        {"truncated", "Promise.resolve(new Response('{\"matched\": true, \"concept\": \"The ch', {status: 200}))",
         "could not be read"},
        {"wrong shape", "Promise.resolve(new Response('{\"matched\": true, \"sections\": 3}', {status: 200}))",
         "could not be read"},
        {"50 MB", "Promise.resolve(new Response(new Uint8Array(50 * 1024 * 1024).fill(32), {status: 200}))",
         "too large"},
        {"silence", "new Promise((_, reject) => init.signal.addEventListener('abort', () => reject(new "
                    "DOMException('aborted', 'AbortError'))))",
         "took too long"},
        {"refused", "Promise.reject(new TypeError('Load failed'))", "could not be reached"},
        {"server error", "Promise.resolve(new Response('oops', {status: 502}))", "failed (502)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        evaluate(std::string("window.fetch = (url, init) => { window.fetch = window.__realFetch; return ") + c.answer +
                 "; };"
                 "window.setTimeout = (f, ms, ...rest) => {"
                 "  window.setTimeout = window.__realSetTimeout; return window.__realSetTimeout(f, 300, ...rest); };");
        // An empty picture: the question alone chooses the concept, and no text recognition slows the retry.
        evaluate(R"(window.__orbelTranslateStart({"imageBase64": "data:image/png;base64,",
                                                  "question": "What does the chain rule say?"});)");
        ASSERT_TRUE(spinUntil([&] { return evaluateToText("document.getElementById('error').hidden") == "false"; }));
        EXPECT_NE(evaluateToText("document.getElementById('error').textContent").find(c.said), std::string::npos)
            << evaluateToText("document.getElementById('error').textContent");
        // An error beside loading bars that still run would leave it open whether an answer is on
        // its way.
        EXPECT_EQ(evaluateToText("String(document.getElementById('loading').hidden)"), "true");
        if (std::string(c.name) == "silence") snapshot("hud-answer-timed-out");

        // Trying again asks the real service, which answers.
        EXPECT_EQ(evaluateToText("document.querySelector('#error button').textContent"), "Try again");
        evaluate("document.querySelector('#error button').click();");
        // The concept's text alone is not enough, as it may be left from the case before; the
        // explanation must be visible again too.
        ASSERT_TRUE(spinUntil([&] {
            return evaluateToText("document.getElementById('concept').textContent") == "The chain rule" &&
                   evaluateToText("String(document.getElementById('explanation').hidden)") == "false";
        }, 20)) << evaluateToText("document.getElementById('error').textContent") << "\n" << service.log();
        EXPECT_EQ(evaluateToText("String(document.getElementById('error').hidden)"), "true");
    }
}

TEST_F(HudPageView, AnEndedSessionOffersSignInWhichOpensTheAccount) {
    const std::string token = service.signIn("expired@example.org");
    load(token);
    auto http = service.client();
    // The session is ended at the service after the page has loaded, so the page still believes it
    // is signed in and learns otherwise from the refusal of its question.
    ASSERT_EQ(http.Post("/api/translate/auth", {{"Authorization", "Bearer " + token}}, R"({"action":"logout"})",
                        "application/json")
                  ->status,
              200);
    startCall(*this, "What does the chain rule say?");
    ASSERT_TRUE(spinUntil([&] { return evaluateToText("document.getElementById('error').hidden") == "false"; }));
    // Trying again could not help here, so the same button now offers the sign-in.
    EXPECT_EQ(evaluateToText("document.querySelector('#error button').textContent"), "Sign in");
    evaluate("document.querySelector('#error button').click();");
    EXPECT_TRUE(waitFor("openAccount"));
}

// While the HUD is hidden the page runs nothing of its own, and a button that had the focus lets go of it, so that
// the first key of the next showing rings nothing.
TEST_F(HudPageView, AHiddenPageStepsNoLoadingBarsAndKeepsNoFocus) {
    load(service.signIn("hider@example.org"));
    evaluate("window.fetch = () => new Promise(() => {});");  // the answer never comes
    evaluate(R"(window.__orbelTranslateStart({"imageBase64": "data:image/png;base64,", "question": "Why?"});)");
    // The loading bars are moved by a CSS variable that the page's script rewrites, so a change of
    // its value is a step and a value that stays is a standstill.
    const auto phase = [&] {
        return evaluateToText("document.getElementById('loading').style.getPropertyValue('--shimmer-phase')");
    };
    const std::string shown = phase();
    EXPECT_TRUE(spinUntil([&] { return phase() != shown; }, 2)) << "the bars step while they show";

    // A button must hold the focus before the window goes, or the check that the focus was dropped
    // would prove nothing.
    evaluate("document.getElementById('account-button').focus();");
    gtk_widget_hide(window);
    ASSERT_TRUE(spinUntil([&] { return evaluateToText("String(document.hidden)") == "true"; }));
    const std::string hidden = phase();
    // The condition is never met, so this simply lets the main loop run for the full time, longer
    // than the 2 allowed above for a step to show.
    spinUntil([] { return false; }, 2.5);
    EXPECT_EQ(phase(), hidden) << "no step while hidden";
    EXPECT_EQ(evaluateToText("String(document.activeElement === document.body)"), "true");

    gtk_widget_show(window);
    ASSERT_TRUE(spinUntil([&] { return evaluateToText("String(document.hidden)") == "false"; }));
    // Compared with the value from the hidden time, so it takes a new step after showing to pass.
    EXPECT_TRUE(spinUntil([&] { return phase() != hidden; }, 2)) << "the bars step again once shown";
}

// Packed, a picture holds its bytes and no text; asked for again, it is the very data URL it was made from.
TEST_F(HudPageView, APackedPictureKeepsOnlyItsBytesAndComesBackTheSame) {
    load("");
    const struct {
        const char* name;
        std::string dataUrl;
        bool packs;
    } cases[] = {
        {"capture", captureDataUrl(), true},
        {"video frame", "data:image/jpeg;base64,/9j/4AAQSkZJRgABAQAAAQABAAD/2wBD", true},
        {"no picture", "data:image/png;base64,", false},
        {"not Base64", "data:image/png;base64,%%%", false},
        {"no data URL", "about:blank", false},
    };
    for (const auto& c : cases) {
        // Makes a picture from the data URL, packs it, and notes whether the text is gone and how
        // many bytes are held before dataUrl() is asked for; asking first could bring the text
        // back and hide what packing did.
        const json seen = json::parse(evaluateToText(
            "(p => { p.pack(); const packed = [p.text === null, p.bytes ? p.bytes.length : 0]; "
            "return JSON.stringify([...packed, p.dataUrl()]); })(new window.OrbelCapturePicture(" +
            json(c.dataUrl).dump() + "))"), nullptr, false);
        ASSERT_TRUE(seen.is_array()) << c.name;
        const std::string base64 = c.dataUrl.substr(c.dataUrl.find(',') + 1);
        // Four Base64 characters carry three bytes, and each "=" at the end stands for one byte
        // less: 8 characters with one "=" give 6 - 1 = 5.
        const auto bytes = base64.size() * 3 / 4 - std::count(base64.begin(), base64.end(), '=');
        // Input that does not decode to a picture keeps its text, so that it too comes back
        // unchanged.
        EXPECT_EQ(seen[0], c.packs) << c.name << ": the text is gone";
        EXPECT_EQ(seen[1], c.packs ? bytes : 0) << c.name << ": the bytes kept";
        EXPECT_EQ(seen[2], c.dataUrl) << c.name;
    }
}

TEST_F(HudPageView, CloseButtonAndEscapeAskToClose) {
    load(service.signIn("closer@example.org"));
    snapshot("hud-idle");
    evaluate("document.getElementById('close-button').click();");
    ASSERT_TRUE(waitFor("close"));
    // The key is sent to the document and not to an element, so it must work wherever the focus
    // is.
    evaluate("document.dispatchEvent(new KeyboardEvent('keydown', {key: 'Escape'}));");
    // The button's message is still in the list at index 0; the key has to add a second.
    EXPECT_TRUE(waitFor("close", 1));
}

// The page with answers written by the stand-in model, streamed while they are written.
class ModelPageView : public HudPageView {
protected:
    ModelPageView() : HudPageView(true) {}

    // The streamed answers are written into this element, while those of the catalog go to the
    // sections; text found here therefore comes from the model.
    std::string answerText() { return evaluateToText("document.getElementById('turns').textContent"); }
    // Waits for a part of the error's text, with a longer limit than usual because a failure may
    // show only after the model's time-out has passed.
    bool showsError(const std::string& part) {
        return spinUntil([&] { return evaluateToText("document.getElementById('error').textContent").find(part) != std::string::npos; }, 30);
    }
    // An empty picture unless told: nothing to read on it, which keeps the catalog's answers quick.
    void ask(const std::string& question, const std::string& image = "data:image/png;base64,") {
        const json payload = {{"imageBase64", image}, {"question", question}};
        evaluate("window.__orbelTranslateStart(" + payload.dump() + ");");
    }
};

TEST_F(ModelPageView, TheAnswerShowsAsItIsWrittenWithFormulasSetAndNeverHalfAFormula) {
    ModelScript writing;
    // The inline formula is cut in two between the second and the third piece, so for one delay
    // the page has received an opening dollar sign and half a formula. That is the state in which
    // raw source could appear.
    writing.pieces = {"Concept: The chain rule\n", "### In short\n", "The derivative of $f(g", "(x))$ is\n\n",
                      "$$\\frac{d}{dx} f(g(x)) = f'(g(x))\\,g'(x)$$\n\n", "- an *outer* rate\n", "- an **inner** rate\n",
                      "\nUse `d/dx` on the outside first."};
    // The pause gives the page time to draw between pieces; arriving together, they could be shown
    // in one step and the states in between would not be tested.
    writing.betweenDelay = std::chrono::milliseconds(300);
    model.script(writing);
    load(service.signIn("streamer@example.org"));
    // Every state of the answer on screen is looked at: a formula never shows as its dollar-marked source.
    evaluate("window.__states = []; new MutationObserver(() => window.__states.push("
             "Math.round(performance.now()) + ' ' + document.getElementById('turns').textContent)).observe(document.getElementById('turns'), "
             "{childList: true, subtree: true, characterData: true});");
    ask("What does this say?", slideDataUrl("d/dx f(g(x))", 400, 100));
    ASSERT_TRUE(spinUntil([&] { return answerText().find("In short") != std::string::npos; }, 30));
    // The follow-up field appears when an answer is complete, so its absence proves that the
    // heading was seen while the model was still writing.
    EXPECT_EQ(evaluateToText("String(document.getElementById('follow-up').hidden)"), "true") << "the answer had ended";
    EXPECT_EQ(evaluateToText("document.getElementById('concept').textContent"), "The chain rule");

    ASSERT_TRUE(waitFor("usageUpdated"));
    EXPECT_EQ(find("usageUpdated")->at("remainingPct"), 98);
    ASSERT_TRUE(waitFor("clipsFound"));
    EXPECT_EQ(find("clipsFound")->at("clips").at(0).at("concept"), "The chain rule");
    // KaTeX puts its usual element inside the one for displayed formulas, so the displayed formula
    // counts in both checks: two formulas in all, one of them displayed.
    EXPECT_EQ(evaluateToText("String(document.querySelectorAll('#turns .katex').length)"), "2");
    EXPECT_EQ(evaluateToText("String(document.querySelectorAll('#turns .katex-display').length)"), "1");
    // Elements come in document order, so a list item stands before the emphasis inside it, and
    // its text includes the emphasised word.
    EXPECT_EQ(evaluateToText("[...document.querySelectorAll('#turns h3, #turns li, #turns em, #turns strong, #turns code')]"
                             ".map(e => e.tagName + ':' + e.textContent).join('|')"),
              "H3:In short|LI:an outer rate|EM:outer|LI:an inner rate|STRONG:inner|CODE:d/dx");
    EXPECT_EQ(evaluateToText("String(window.__states.length > 3)"), "true") << "shown only once whole";
    // No recorded state may hold a dollar sign, which the finished text alone could not show.
    EXPECT_EQ(evaluateToText("String(window.__states.filter(t => t.includes('$')).length)"), "0")
        << evaluateToText("JSON.stringify(window.__states.filter(t => t.includes('$')).slice(0, 2))");
    EXPECT_EQ(evaluateToText("String(document.getElementById('follow-up').hidden)"), "false");
    snapshot("hud-model-answer");

    // A follow-up asks about the same picture, with the conversation so far.
    ModelScript second;
    second.pieces = {"Concept: The chain rule\n", "Because rates multiply."};
    model.script(second);
    // requestSubmit runs the form's submit handler as a press of the button would; submit() would
    // pass it by.
    evaluate("document.getElementById('follow-up-input').value = 'Why multiply?';"
             "document.getElementById('follow-up').requestSubmit();");
    ASSERT_TRUE(spinUntil([&] { return answerText().find("Because rates multiply.") != std::string::npos; }, 30));
    ASSERT_TRUE(model.waitForRequests(2));
    const json asked = model.requests().at(1).body.at("messages");
    // With the follow-up, the conversation has four messages: the earlier question with its
    // picture at index 1, the answer at 2 and the new question at 3.
    ASSERT_EQ(asked.size(), 4u) << asked;
    EXPECT_EQ(asked[2].at("role"), "assistant");
    // The earlier answer goes back as the model wrote it, with its TeX source, not as the text of
    // the rendered page.
    EXPECT_NE(asked[2].at("content").get<std::string>().find("$$\\frac{d}{dx}"), std::string::npos);
    EXPECT_EQ(asked[3].at("content"), "Why multiply?");
    EXPECT_NE(asked[1].at("content").dump().find("image_url"), std::string::npos);
}

// A hidden panel's page keeps the picture as its bytes only: no image in the card, no data URL in the document.
// Shown again, the card shows it, and a follow-up asks about the very same picture.
TEST_F(ModelPageView, AHiddenPanelLetsThePictureGoAndHasItBackWhenShown) {
    load(service.signIn("revealer@example.org"));
    const std::string picture = framedDataUrl(300, 600);
    // An answer is over when the follow-up field shows.
    const auto answered = [&] {
        return spinUntil([&] { return evaluateToText("String(document.getElementById('follow-up').hidden)") == "false"; }, 30);
    };
    ask("What is in the frame?", picture);
    ASSERT_TRUE(answered());

    gtk_widget_hide(window);
    ASSERT_TRUE(spinUntil([&] { return evaluateToText("String(document.hidden)") == "true"; }));
    // The serialized document includes attributes, so a picture left in an image source or in a
    // style would be found as well.
    EXPECT_EQ(evaluateToText("String(document.documentElement.outerHTML.includes('data:'))"), "false");
    // A natural width of 0 means that the element has no picture loaded; once shown again it must
    // be 300, the width of the frame drawn above.
    EXPECT_EQ(evaluateToText("String(document.getElementById('capture-image').naturalWidth)"), "0")
        << "the card still holds the decoded picture";

    gtk_widget_show(window);
    ASSERT_TRUE(spinUntil([&] { return evaluateToText("String(document.getElementById('capture-image').naturalWidth)") == "300"; }));
    EXPECT_EQ(frameEdgesInCard("hud-capture-shown-again"), 4);

    ModelScript second;
    second.pieces = {"Concept: A frame\n", "A red one."};
    model.script(second);
    evaluate("document.getElementById('follow-up-input').value = 'What colour?';"
             "document.getElementById('follow-up').requestSubmit();");
    // The request is awaited first, because the follow-up field may still be showing from the
    // first answer and answered() would then hold too early.
    ASSERT_TRUE(model.waitForRequests(2));
    ASSERT_TRUE(answered());
    // The picture sits in the message at index 1 both times. Comparing the whole data URL shows
    // that packing and unpacking changed nothing.
    for (size_t i = 0; i < 2; ++i) {
        const json content = model.requests().at(i).body.at("messages").at(1).at("content");
        const auto sent = std::find_if(content.begin(), content.end(), [](const json& part) { return part.value("type", "") == "image_url"; });
        ASSERT_NE(sent, content.end()) << "request " << i << " sent no picture";
        EXPECT_EQ(sent->at("image_url").at("url"), picture) << "request " << i;
    }
}

TEST_F(ModelPageView, ANewQuestionClosingAndHidingStopTheAnswerUpToTheModelServer) {
    ModelScript endless;
    // 600 words with 50 ms between them take about 30 seconds, so an answer cut off within the
    // waits of 15 below was stopped and had not simply ended.
    endless.pieces = std::vector<std::string>(600, "word ");
    endless.betweenDelay = std::chrono::milliseconds(50);
    model.script(endless);
    load(service.signIn("stopper@example.org"));
    const auto answerBegun = [&] {
        return spinUntil([&] { return answerText().find("word") != std::string::npos; }, 30);
    };

    ask("First?");
    ASSERT_TRUE(answerBegun());
    ask("Second?");
    // The model counts abandoned answers over the whole test: 1 for the new question, 2 after
    // hiding and 3 after Close.
    EXPECT_TRUE(model.waitForAbandoned(1, 15)) << "a new question left the old answer running";
    ASSERT_TRUE(answerBegun());

    gtk_widget_hide(window);
    spinUntil([&] { return evaluateToText("String(document.hidden)") == "true"; });
    EXPECT_TRUE(model.waitForAbandoned(2, 15)) << "hiding left the answer running";
    gtk_widget_show(window);
    // Hiding stops the answer, and the page says so when it is shown again, beside the words that
    // had already arrived.
    EXPECT_TRUE(showsError("stopped when the panel was closed"));
    EXPECT_NE(answerText().find("word"), std::string::npos) << "what had come was lost";

    // Try again starts the answer afresh: what the stopped one wrote goes at once, and the words that come are the
    // new answer's, so that Close below meets an answer the model server is writing.
    EXPECT_EQ(evaluateToText("document.querySelector('#error button').click(); document.getElementById('turns').textContent"),
              "");
    // The error must be gone first, which shows that the new attempt is under way.
    ASSERT_TRUE(spinUntil([&] { return evaluateToText("document.getElementById('error').hidden") == "true"; }));
    ASSERT_TRUE(answerBegun());
    evaluate("document.getElementById('close-button').click();");
    ASSERT_TRUE(waitFor("close"));
    EXPECT_TRUE(model.waitForAbandoned(3, 15)) << "Close left the answer running";
    // Three answers were begun and none was finished, so the allowance may not have been touched.
    EXPECT_EQ(find("usageUpdated"), nullptr) << "a stopped answer was counted";
}

TEST_F(ModelPageView, AFailingModelIsSaidWithTryAgainAndTheCatalogsAnswerOnOffer) {
    ModelScript limited;
    limited.status = 429;
    limited.errorBody = R"({"error":{"message":"slow down"}})";
    // The server's own waiting time must reach the reader: 20 here becomes "Try again in 20 s" on
    // the page.
    limited.headers = {{"Retry-After", "20"}};
    model.script(limited);
    load(service.signIn("limited@example.org"));
    ask("What does the chain rule say?");
    ASSERT_TRUE(showsError("Try again in 20 s"));
    snapshot("hud-model-rate-limited");
    EXPECT_EQ(evaluateToText("[...document.querySelectorAll('#error button')].map(b => b.textContent).join('|')"),
              "Try again|Show the study catalog's answer");

    // Trying again reaches the model, which now answers.
    model.script(ModelScript());
    evaluate("document.querySelector('#error button').click();");
    ASSERT_TRUE(spinUntil([&] { return answerText().find("The derivative of") != std::string::npos; }, 30));
    ASSERT_TRUE(waitFor("usageUpdated"));

    // A stall mid-answer keeps what came; the catalog's answer takes its place on request.
    ModelScript stalling;
    stalling.pieces = {"Concept: The chain rule\n", "It says that "};
    // The stream is left open after its two pieces, which makes the model fall silent in the
    // middle of an answer. The service, started with a limit of 3, then gives up.
    stalling.done = false;
    model.script(stalling);
    ask("What does the chain rule say?");
    ASSERT_TRUE(showsError("stopped answering for 3 s"));
    EXPECT_NE(answerText().find("It says that"), std::string::npos) << "what had come was lost";
    // pop() takes the last of the buttons, the one that offers the catalog's answer; the first
    // would ask the model again.
    evaluate("[...document.querySelectorAll('#error button')].pop().click();");
    // The catalog's answer is made of sections, three for this question, which a model's answer
    // does not fill.
    ASSERT_TRUE(spinUntil([&] { return evaluateToText("document.querySelectorAll('#sections .section').length") == "3"; }, 30))
        << evaluateToText("document.getElementById('answer-view').textContent");
    EXPECT_EQ(evaluateToText("document.getElementById('concept').textContent"), "The chain rule");
}

// The model's text is untrusted: whatever it writes renders as inert text and the page's own few elements.
TEST_F(ModelPageView, HostileAnswersRenderInert) {
    load(service.signIn("hostile@example.org"));
    // Without KaTeX loaded, the TeX case would not go through it and would show nothing about its
    // handling of active commands.
    ASSERT_TRUE(spinUntil([&] { return evaluateToText("String(typeof window.katex)") == "object"; }, 30))
        << "KaTeX was not served";
    const struct {
        const char* name;
        std::string source;  // a JavaScript expression
        const char* shown;   // a text the rendered answer shows
    } cases[] = {
        {"script tag", "'<script>window.__pwned = 1</script> hello'", "<script>window.__pwned = 1</script> hello"},
        {"event attribute", "'<img src=x onerror=\"window.__pwned = 1\"> <b onclick=x>b</b>'", "<img src=x"},
        {"javascript link", "'[click](javascript:window.__pwned=1) and <a href=\"javascript:1\">a</a>'", "[click](javascript:"},
        {"data link", "'[doc](data:text/html;base64,PHNjcmlwdD4=)'", "[doc](data:text/html"},
        {"remote image", "'![x](http://127.0.0.1:9/x.png)'", "![x](http://127.0.0.1:9/x.png)"},
        {"active TeX", "'$\\\\href{javascript:alert(1)}{x}$ and $\\\\includegraphics{http://127.0.0.1:9/a.png}$ and "
                       "$\\\\url{javascript:1}$ and $\\\\htmlId{a}{b}$'", " and "},
        {"one megabyte line", "'a $b '.repeat(200000) + 'end'", "end"},
        {"unbalanced dollars", "'costs $5 and $ x = $ y $$ open \\\\( never'", "costs $5"},
        {"deeply nested lists", "Array.from({length: 300}, (_, i) => ' '.repeat(i * 2) + '- level ' + i).join('\\n')",
         "level 299"},
        {"style", "'<style>body{display:none}</style> fine'", "<style>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The box is attached to the document so that a script or handler that got through could
        // really run. The script then lists elements that load or run something and attributes
        // that carry a handler or an address; "svg" is in lower case because such elements keep
        // the case of their names. The answer's text is cut to its last 200 characters, so that
        // the megabyte case does not flood a failure message, while the search for the expected
        // text uses all of it.
        const std::string result = evaluateToText(
            "(() => { const box = document.createElement('div'); document.body.append(box);"
            "  window.OrbelMarkdown.render(box, " + c.source + ");"
            "  const all = [...box.querySelectorAll('*')];"
            "  const active = all.filter(e => ['SCRIPT','IMG','A','IFRAME','OBJECT','EMBED','STYLE','LINK','svg','IMAGE','FORM','INPUT'].includes(e.tagName) ||"
            "    [...e.attributes].some(a => /^on|^(href|src|srcset|action|formaction|xlink:href)$/i.test(a.name)));"
            "  const depth = (e) => e.parentElement && e !== box ? 1 + depth(e.parentElement) : 0;"
            "  const deepest = Math.max(0, ...all.filter(e => e.tagName === 'LI').map(depth));"
            "  const text = box.textContent; box.remove();"
            "  return JSON.stringify({active: active.map(e => e.tagName), pwned: !!window.__pwned, deepest, text: text.slice(-200), "
            "    holds: text.includes(" + json(c.shown).dump() + ")}); })()");
        const json seen = json::parse(result, nullptr, false);
        ASSERT_TRUE(seen.is_object()) << result;
        EXPECT_EQ(seen.at("active"), json::array()) << result;
        // The flag belongs to the window and stays set, so a script that ran in one case would
        // fail those after it too.
        EXPECT_EQ(seen.at("pwned"), false);
        EXPECT_EQ(seen.at("holds"), true) << result;
        // Depth counts the elements between an item and the box: an item of an outermost list has
        // 2, and each list nested in an item adds 2 more. The 300 levels of the input must be
        // flattened well before that grows with them.
        EXPECT_LE(seen.at("deepest").get<int>(), 16) << "lists nest without bound";
    }
}

}  // namespace
}  // namespace orbel::devservice::testing
