/*
 * Tests the request conventions and the delivery of answers against a simulated platform, so no
 * network is used. Some checks call buildRequest and look at the request itself; others send and
 * look at what the simulated HTTP client recorded. Answers are supplied by hand with respond and
 * reach the completions when the simulated main loop runs. The fixture shares one token store
 * between test and transport, so saving a token changes the requests built after it.
 */
#include "service/ServiceTransport.h"

#include "backends/sim/SimPlatform.h"

#include <gtest/gtest.h>

namespace orbel {
namespace {

using nlohmann::json;

TEST(ServiceTransport, ServiceUrlStripsEverySlashAtBothEndsOfTheBase) {
    SimCodecs codecs;
    // The path is appended after the outer slashes are gone, so the inner "/app" survives. The
    // last two cases leave the path alone as the URL, which has no scheme or host and is refused.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"http://127.0.0.1:3003", "http://127.0.0.1:3003/api/translate/usage"},
        {"http://127.0.0.1:3003///", "http://127.0.0.1:3003/api/translate/usage"},
        {"https://orbel.example/app/", "https://orbel.example/app/api/translate/usage"},
        {"//https://orbel.example/", "https://orbel.example/api/translate/usage"},
        {"http://host with space", std::nullopt},
        {"orbel.example", std::nullopt},
        {"///", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [base, url] : cases) {
        EXPECT_EQ(ServiceTransport::serviceURL(codecs, base, "/api/translate/usage"), url) << base;
    }
}

// Holds the simulated platform, the token store and the transport in that order: the store is
// built on sim.secureStore and the transport on both, so the declarations cannot be reordered.
class ServiceTransportTest : public ::testing::Test {
protected:
    static constexpr const char* kBase = "http://127.0.0.1:3003/";

    static std::optional<std::string> header(const HttpRequest& request, const std::string& name) {
        for (const auto& [key, value] : request.headers) {
            if (key == name) return value;
        }
        return std::nullopt;
    }

    SimPlatform sim;
    SessionTokenStore tokens{sim.secureStore, [] { return std::string(kBase); }};
    ServiceTransport transport{sim.http, sim.codecs, tokens};
};

TEST_F(ServiceTransportTest, AGetCarriesNoHeaderASixtySecondTimeOutAndTheDefaultCachePolicy) {
    // The token is saved first to show that a call with BearerToken::none ignores it.
    tokens.saveSessionToken("tok");
    const auto request = transport.buildRequest(kBase, ServiceCall::get("/api/translate/clips?id=a%20b"));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "GET");
    // The query comes through as given: %20 is not encoded a second time.
    EXPECT_EQ(request->url, "http://127.0.0.1:3003/api/translate/clips?id=a%20b");
    EXPECT_TRUE(request->headers.empty());
    EXPECT_FALSE(request->body);
    EXPECT_EQ(request->timeoutSeconds, 60);
    EXPECT_EQ(request->cachePolicy, HttpCachePolicy::useProtocolCachePolicy);
    EXPECT_EQ(transport.buildRequest(kBase, ServiceCall::remove("/api/translate/clips"))->method, "DELETE");
}

TEST_F(ServiceTransportTest, AJsonBodyMakesAPostWithContentTypeAndCompactJson) {
    const auto request = transport.buildRequest(kBase, ServiceCall::post("/api/translate/auth", {{"action", "begin"}}));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "POST");
    EXPECT_EQ(request->headers, (HttpHeaders{{"content-type", "application/json"}}));
    EXPECT_EQ(request->body, R"({"action":"begin"})");

    // The byte 0xff is not valid UTF-8, so dump() throws inside buildRequest; the request is still
    // made, but without a body.
    const auto unencodable =
        transport.buildRequest(kBase, ServiceCall::post("/api/translate/auth", {{"email", "\xff"}}));
    ASSERT_TRUE(unencodable);
    EXPECT_FALSE(unencodable->body);
}

TEST_F(ServiceTransportTest, TheBearerHeaderFollowsTheStoredTokenAndRequiredCallsWaitForOne) {
    const auto usage = ServiceCall::get("/api/translate/usage", BearerToken::whenStored);
    const auto logout = ServiceCall::post("/api/translate/auth", {{"action", "logout"}}, BearerToken::required);
    EXPECT_TRUE(transport.buildRequest(kBase, usage)->headers.empty());
    // Without a token the refusal happens before the HTTP client is reached, hence no exchange.
    EXPECT_FALSE(transport.sendFireAndForget(kBase, logout));
    EXPECT_TRUE(sim.http.exchanges().empty());

    tokens.saveSessionToken("tok-1");
    EXPECT_EQ(header(*transport.buildRequest(kBase, usage), "Authorization"), "Bearer tok-1");
    ASSERT_TRUE(transport.sendFireAndForget(kBase, logout));
    // The comparison covers the order too: content-type is added before Authorization.
    EXPECT_EQ(sim.http.lastRequest().headers,
              (HttpHeaders{{"content-type", "application/json"}, {"Authorization", "Bearer tok-1"}}));

    tokens.saveSessionToken("tok-2");  // read afresh for every request
    EXPECT_EQ(header(*transport.buildRequest(kBase, usage), "Authorization"), "Bearer tok-2");
    EXPECT_FALSE(header(*transport.buildRequest(kBase, ServiceCall::get("/api/translate/clips")), "Authorization"));

    // A call to any other server goes without the token, and a call that needs one is not sent.
    EXPECT_FALSE(header(*transport.buildRequest("http://127.0.0.2:3003", usage), "Authorization"));
    // The port alone differs here, 3004 against 3003, and that is enough to count as another
    // server.
    EXPECT_FALSE(transport.buildRequest("http://127.0.0.1:3004", logout));
}

TEST_F(ServiceTransportTest, AGivenTokenIsSentInsteadOfTheStoredOneAndNoneSendsNothing) {
    tokens.saveSessionToken("stored");
    ServiceCall notice = ServiceCall::post("/api/translate/auth", {{"action", "logout"}}, BearerToken::given);
    // A token is stored, yet neither a missing nor an empty given token falls back on it.
    EXPECT_FALSE(transport.buildRequest(kBase, notice));
    notice.token = "";
    EXPECT_FALSE(transport.buildRequest(kBase, notice));
    notice.token = "old";
    EXPECT_EQ(header(*transport.buildRequest(kBase, notice), "Authorization"), "Bearer old");
}

TEST_F(ServiceTransportTest, NoUrlMeansNoRequest) {
    EXPECT_FALSE(transport.sendLenient("not a url", ServiceCall::get("/api/translate/usage"), [](json) {}));
    EXPECT_FALSE(transport.sendStrict("", ServiceCall::get("/api/translate/auth"), "x", [](StrictOutcome) {}));
    EXPECT_TRUE(sim.http.exchanges().empty());
}

TEST_F(ServiceTransportTest, AnswersArriveThroughTheMainLoopInArrivalOrder) {
    std::vector<std::string> seen;
    transport.sendStrict(
        kBase, ServiceCall::post("/api/translate/auth", {{"action", "begin"}}), "Could not send code.",
        [&](StrictOutcome outcome) { seen.push_back("strict:" + std::get<AuthError>(outcome).message); });
    transport.sendLenient(kBase, ServiceCall::get("/api/translate/usage"),
                          [&](json object) { seen.push_back("lenient:" + object.dump()); });
    transport.sendLenient(kBase, ServiceCall::get("/api/translate/usage"), [&](json) { seen.push_back("never"); });
    transport.sendFireAndForget(kBase, ServiceCall::get("/api/translate/clips"), [&] { seen.push_back("done"); });

    // The numbers are positions in send order, answered as 1, 3, 2, 0. The first answer has status
    // 500, which a lenient read ignores; the one for 2 holds no JSON object, so "never" is not
    // recorded.
    sim.http.respond(1, HttpResponse{500, {}, R"({"pct":5})"});
    sim.http.respond(3, TransportError{"offline"});
    sim.http.respond(2, HttpResponse{200, {}, "<html>"});
    sim.http.respond(0, HttpResponse{502, {}, "<html>"});
    // Responding does not run the completions by itself; they wait for the main loop.
    EXPECT_TRUE(seen.empty());
    sim.mainLoop.runPending();
    // "done" appears although that transfer failed, and the strict call, sent first, comes last
    // because it was answered last.
    EXPECT_EQ(seen, (std::vector<std::string>{R"(lenient:{"pct":5})", "done", "strict:Could not send code."}));
}

}  // namespace
}  // namespace orbel
