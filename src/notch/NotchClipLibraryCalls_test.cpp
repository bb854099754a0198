/*
 * Checks the clip library calls against a simulated HTTP client and a real panel controller. Each
 * test makes a call, looks at the list before any answer, then answers by the number of the
 * exchange and looks again. Exchanges are numbered from 0 in the order they were sent, so an extra
 * or missing request shows up in the indices and counts.
 */
#include "notch/NotchClipLibraryCalls.h"

#include "notch/NotchTestBed.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace orbel {
namespace {

using nlohmann::json;

// The id also goes into the title and the URL, so clips with different ids differ in those too.
NotchRagClip clip(std::string id, bool saved = false) {
    return NotchRagClip{id, "v", "c", "t " + id, "", 0, 60, false, "https://v.example/" + id, saved};
}

// A saved clip gets a trailing star, so one comparison covers membership, order and saved flags:
// {"a*", "b"} is a saved clip followed by an unsaved one.
std::vector<std::string> ids(const std::vector<NotchRagClip>& clips) {
    std::vector<std::string> out;
    for (const auto& c : clips) out.push_back(c.id + (c.saved ? "*" : ""));
    return out;
}

class NotchClipLibraryCallsTest : public ::testing::Test, protected NotchTestBed {
protected:
    NotchClipLibraryCallsTest() {
        observation = panel->state.observe([this](const Change& change) {
            if (change.field == "recentClips") listAnimations.push_back(change.animation);
        });
    }

    const HttpRequest& request(std::size_t i) { return sim.http.exchanges().at(i).request; }
    void answer(std::size_t i, int status, const std::string& body) {
        sim.http.respond(i, HttpResponse{status, {}, body});
        // The main loop is run here so that callers can check the state straight after the answer.
        sim.mainLoop.runPending();
    }

    // Ends in a slash while the path starts with one; the expected URLs have a single slash
    // between them.
    std::string base = "http://127.0.0.1:3003/";
    std::shared_ptr<NotchPanelController> panel = makeController();
    // Takes its weak reference from `panel`, which therefore has to be declared before it.
    NotchClipLibraryCalls calls{sim.http, sim.codecs, [this] { return base; }, panel};
    Observation observation;
    std::vector<std::optional<Spring>> listAnimations;
};

TEST_F(NotchClipLibraryCallsTest, SyncReplacesTheListWithAnyAnswerOfTheRightShape) {
    calls.sync();
    const HttpRequest& get = request(0);
    EXPECT_EQ(get.method, "GET");
    EXPECT_EQ(get.url, "http://127.0.0.1:3003/api/translate/clips");
    EXPECT_TRUE(get.headers.empty()) << "no token, no headers: only the client's cookies";
    EXPECT_FALSE(get.body);
    EXPECT_DOUBLE_EQ(get.timeoutSeconds, 60);
    // The entry with a numeric id is dropped by itself, and the rest of the list still counts.
    answer(0, 500, R"({"clips": [{"id": "a", "title": "t", "url": "u"}, {"id": 1}]})");
    EXPECT_EQ(ids(panel->state.recentClips), std::vector<std::string>{"a"}) << "the status is not examined";
    EXPECT_EQ(panel->state.clipFilter.get(), NotchClipFilter::recent) << "nothing saved: off the Saved tab";
    EXPECT_EQ(listAnimations.back(), (Spring{0.34, 0.84}));

    // An object instead of the array, a missing key, an array without a single usable entry, text
    // that is no JSON and a bare array: each must leave the earlier list in place.
    for (const char* body : {R"({"clips": {}})", R"({"other": []})", R"({"clips": [1]})", "not json", "[]"}) {
        calls.sync();
        answer(sim.http.exchanges().size() - 1, 200, body);
        EXPECT_EQ(ids(panel->state.recentClips), std::vector<std::string>{"a"}) << body;
    }
    calls.sync();
    sim.http.respond(sim.http.exchanges().size() - 1, TransportError{"refused"});
    sim.mainLoop.runPending();
    EXPECT_EQ(panel->state.recentClips->size(), 1u);

    calls.sync();
    answer(sim.http.exchanges().size() - 1, 200, R"({"clips": []})");
    EXPECT_TRUE(panel->state.recentClips->empty()) << "an empty array empties the list";
}

TEST_F(NotchClipLibraryCallsTest, SavingStarsAtOnceThenSyncsWhateverTheAnswer) {
    panel->setRecentClips({clip("a"), clip("b")});
    calls.save(clip("a"));
    EXPECT_EQ(ids(panel->state.recentClips), (std::vector<std::string>{"a*", "b"})) << "before the service answers";
    const HttpRequest& post = request(0);
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.headers, (HttpHeaders{{"content-type", "application/json"}}));
    const json body = json::parse(*post.body);
    EXPECT_EQ(body.size(), 10u);
    EXPECT_EQ(body.at("saved"), true);
    EXPECT_EQ(body.at("id"), "a");
    // The sync waits for the answer to the save, so only the POST has gone out so far.
    EXPECT_EQ(sim.http.exchanges().size(), 1u);

    sim.http.respond(0, TransportError{"refused"});
    sim.mainLoop.runPending();
    ASSERT_EQ(sim.http.exchanges().size(), 2u) << "a failed save is followed by a sync";
    EXPECT_EQ(request(1).method, "GET");
    // The sync is still unanswered here, so what shows is the star set locally.
    EXPECT_EQ(ids(panel->state.recentClips), (std::vector<std::string>{"a*", "b"})) << "the local change stays";
}

TEST_F(NotchClipLibraryCallsTest, AClipHandedInFromTheListItselfSurvivesTheReplacement) {
    // The id is too long for a string's inline buffer, so a reference left dangling by the
    // replacement would point at freed heap memory instead of seeming to work.
    panel->setRecentClips({clip("first clip with a long id that lives on the heap"), clip("b")});
    calls.save(panel->state.recentClips->front());
    calls.remove(panel->state.recentClips->front());
    EXPECT_EQ(ids(panel->state.recentClips), std::vector<std::string>{"b"});
    // Exchange 0 is the POST of the save; it was never answered, so no sync came in between.
    EXPECT_EQ(request(1).url,
              "http://127.0.0.1:3003/api/translate/clips?id=first%20clip%20with%20a%20long%20id%20that%20lives%20on%20"
              "the%20heap");
}

TEST_F(NotchClipLibraryCallsTest, DeletingEncodesTheIdWithTheQueryCharacters) {
    const std::string id = "lecture one#2 100%:a/b&c=d?é";
    panel->setRecentClips({clip(id), clip("b")});
    calls.remove(clip(id));
    EXPECT_EQ(ids(panel->state.recentClips), std::vector<std::string>{"b"});
    const HttpRequest& del = request(0);
    EXPECT_EQ(del.method, "DELETE");
    // The é goes out as its two UTF-8 bytes, C3 and A9, each with its own percent sign.
    EXPECT_EQ(del.url, "http://127.0.0.1:3003/api/translate/clips?id=lecture%20one%232%20100%25:a/b&c=d?%C3%A9");
    EXPECT_TRUE(del.headers.empty());
    answer(0, 404, "{}");
    EXPECT_EQ(sim.http.exchanges().size(), 1u) << "no sync after a delete";
}

TEST_F(NotchClipLibraryCallsTest, ClearKeepsTheSavedClipsAndSendsOneDeleteWithoutAQuery) {
    // Saved and unsaved clips alternate, so the check also shows that the saved ones keep their
    // order.
    panel->setRecentClips({clip("a"), clip("s1", true), clip("b"), clip("s2", true)});
    calls.clear();
    EXPECT_EQ(ids(panel->state.recentClips), (std::vector<std::string>{"s1*", "s2*"}));
    ASSERT_EQ(sim.http.exchanges().size(), 1u);
    EXPECT_EQ(request(0).method, "DELETE");
    EXPECT_EQ(request(0).url, "http://127.0.0.1:3003/api/translate/clips");
}

TEST_F(NotchClipLibraryCallsTest, AnAddressThatIsNoURLSendsNothingButKeepsTheLocalChange) {
    // Set after `calls` was built; it takes effect because the address is read again for each
    // call.
    base = "not a url";
    panel->setRecentClips({clip("a")});
    calls.remove(clip("a"));
    calls.sync();
    EXPECT_TRUE(sim.http.exchanges().empty());
    EXPECT_TRUE(panel->state.recentClips->empty());
}

}  // namespace
}  // namespace orbel
