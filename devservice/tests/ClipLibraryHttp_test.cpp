// The clip library over HTTP: owners recognised by the cookies the service set, never by a bearer header.
#include "HttpTesting.h"
#include "ServiceProcess.h"

#include <gtest/gtest.h>

namespace orbel::devservice::testing {
namespace {

using nlohmann::json;

// Builds a complete clip in the form the service stores. The tests compare whole objects, so a
// field that the service dropped, added or changed on the way through would fail them.
json clip(const std::string& id, bool saved = false) {
    return {{"id", id},       {"videoId", "vid"}, {"concept", "Limits"}, {"title", "Lecture " + id}, {"channel", "MIT"},
            {"start", 65},    {"end", 150},       {"whole", false},      {"url", "https://v.example/" + id},
            {"saved", saved}};
}

// One client's shared HTTP session.
class Session {
public:
    explicit Session(const ServiceProcess& service) : http_(service.client()) {}

    json list() {
        const auto result = http_.Get("/api/translate/clips", jar_.headers());
        // The cookies are kept before anything else is looked at: the first answer names the
        // library's owner, and without that cookie the next request would come from a stranger
        // with an empty library.
        jar_.take(result);
        EXPECT_EQ(result->status, 200);
        return jsonOf(result).at("clips");
    }
    // Returns the status instead of checking it, since several tests expect a refusal.
    int save(const json& body) {
        const auto result = http_.Post("/api/translate/clips", jar_.headers(), body.dump(), "application/json");
        jar_.take(result);
        return result->status;
    }
    int remove(const std::string& target) {
        const auto result = http_.Delete(target.c_str(), jar_.headers());
        jar_.take(result);
        return result->status;
    }
    // Keeps the order of the service's list, so the expectations below also check that the newest
    // clip comes first.
    std::vector<std::string> ids() {
        std::vector<std::string> out;
        for (const auto& entry : list()) out.push_back(entry.at("id"));
        return out;
    }
    CookieJar& jar() { return jar_; }

private:
    httplib::Client http_;
    CookieJar jar_;
};

class ClipLibraryHttp : public ::testing::Test {
protected:
    // The folder is declared before the service because the service's data path is built from it;
    // members are destroyed in reverse, so the folder also outlives the process that writes into
    // it.
    TempDir folder;
    ServiceProcess service{folder.path() + "/data"};
};

TEST_F(ClipLibraryHttp, SavesUnsavesAndListsNewestFirst) {
    Session session(service);
    // This request has to come before the check of the jar, as it is the answer to it that sets
    // the owner's cookie.
    EXPECT_EQ(session.list(), json::array());
    EXPECT_FALSE(session.jar().value("orbel_library").empty());

    EXPECT_EQ(session.save(clip("a")), 200);
    EXPECT_EQ(session.save(clip("b", true)), 200);
    // The braces make a JSON array here, because the elements are objects and not name and value
    // pairs.
    EXPECT_EQ(session.list(), (json{clip("b", true), clip("a")}));

    EXPECT_EQ(session.save(clip("b", false)), 200);  // unstarred: it stays, as a recent clip, in its place
    EXPECT_EQ(session.list(), (json{clip("b", false), clip("a")}));
}

TEST_F(ClipLibraryHttp, DeletesTheClipNamedByAnEncodedId) {
    Session session(service);
    // The second id holds "a" before its "&" on purpose: reading the query as ordinary parameters
    // would delete the clip "a" instead, and the list checked below would show it.
    const std::vector<std::string> ids = {"lecture one#2", "a&b=c+d/e:f", "a", "b"};
    for (const auto& id : ids) session.save(clip(id));
    // The client percent-encodes space and "#" but leaves "&", "=", "+", "/" and ":" as they are.
    EXPECT_EQ(session.remove("/api/translate/clips?id=lecture%20one%232"), 200);
    EXPECT_EQ(session.remove("/api/translate/clips?id=a&b=c+d/e:f"), 200);
    EXPECT_EQ(session.ids(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(session.remove("/api/translate/clips?id=missing"), 404);
    // "%zz" is no percent escape, so the request is malformed (400), unlike a well-formed id that
    // names no clip (404).
    EXPECT_EQ(session.remove("/api/translate/clips?id=%zz"), 400);
    // A query without an id is refused and not taken for the bare path, which clears the library's
    // unsaved clips.
    EXPECT_EQ(session.remove("/api/translate/clips?clip=a"), 400);
}

TEST_F(ClipLibraryHttp, ClearingKeepsExactlyTheSavedClips) {
    Session session(service);
    // Saved and unsaved clips alternate, so that clearing by position or age could not give the
    // right answer by chance.
    for (const auto& [id, saved] : {std::pair{"r1", false}, {"s1", true}, {"r2", false}, {"s2", true}}) {
        session.save(clip(id, saved));
    }
    EXPECT_EQ(session.remove("/api/translate/clips"), 200);
    EXPECT_EQ(session.ids(), (std::vector<std::string>{"s2", "s1"}));
}

TEST_F(ClipLibraryHttp, OwnersAreKeptApartAndABearerHeaderNamesNone) {
    // Each session has its own jar and so gets its own library cookie, although both talk to one
    // service.
    Session first(service);
    Session second(service);
    first.save(clip("first"));
    second.save(clip("second"));
    EXPECT_EQ(first.ids(), (std::vector<std::string>{"first"}));
    EXPECT_EQ(second.ids(), (std::vector<std::string>{"second"}));

    const std::string token = service.signIn("owner@example.org");
    Session signedIn(service);
    // The session cookie is put in by hand, which makes this client the signed-in account without
    // going through a page.
    signedIn.jar().set("orbel_tr_session", token);
    signedIn.save(clip("account"));
    EXPECT_EQ(signedIn.ids(), (std::vector<std::string>{"account"}));

    auto http = service.client();
    // The token is valid and its account holds a clip, but it comes without a cookie, so the
    // answer is an empty library and not the account's.
    const auto byBearer = http.Get("/api/translate/clips", bearer(token));
    EXPECT_EQ(jsonOf(byBearer).at("clips"), json::array());
}

TEST_F(ClipLibraryHttp, ClipsWithoutTheRequiredTextsAreRefused) {
    Session session(service);
    json noUrl = clip("x");
    noUrl.erase("url");
    json numericId = clip("x");
    numericId["id"] = 7;
    // The last two bodies are valid JSON but no objects, so they test the shape check apart from
    // the check of the fields.
    for (const json& body : {noUrl, numericId, json::array(), json("clip")}) {
        EXPECT_EQ(session.save(body), 400) << body;
    }
    EXPECT_EQ(session.list(), json::array());
}

TEST_F(ClipLibraryHttp, AnonymousLibrariesAndSavesAreBounded) {
    Session anonymous(service);
    json oversized = clip("big");
    // Seven megabytes in a single text make the request too large as a whole, which is answered
    // with 413 before the clip counts for anything.
    oversized["title"] = std::string(7 * 1024 * 1024, 't');
    EXPECT_EQ(anonymous.save(oversized), 413);
    EXPECT_EQ(anonymous.list(), json::array());

    for (int i = 0; i < 100; ++i) ASSERT_EQ(anonymous.save(clip("c" + std::to_string(i))), 200) << i;
    auto http = service.client();
    // Posted directly because save() gives back the status alone, and the text of the refusal is
    // checked too; the jar's headers keep the owner the same.
    const auto full =
        http.Post("/api/translate/clips", anonymous.jar().headers(), clip("one-more").dump(), "application/json");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->status, 403);
    EXPECT_NE(jsonOf(full).at("error").get<std::string>().find("full"), std::string::npos) << full->body;
    // What the library holds can still be starred, and deleting makes room.
    EXPECT_EQ(anonymous.save(clip("c7", true)), 200);
    EXPECT_EQ(anonymous.remove("/api/translate/clips?id=c8"), 200);
    EXPECT_EQ(anonymous.save(clip("one-more")), 200);
    // 100 clips, less c8, plus the new one: the library is exactly full again.
    EXPECT_EQ(anonymous.list().size(), 100u);

    // A signed-in owner's library is not held to the anonymous bound.
    Session account(service);
    account.jar().set("orbel_tr_session", service.signIn("keeper@example.org"));
    // The loop includes 100, so it saves 101 clips, one more than an anonymous library takes.
    for (int i = 0; i <= 100; ++i) ASSERT_EQ(account.save(clip("k" + std::to_string(i))), 200) << i;
}

}  // namespace
}  // namespace orbel::devservice::testing
