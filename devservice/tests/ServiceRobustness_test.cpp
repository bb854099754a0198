// Malformed and oversized requests, restarts, and the HUD page's delivery.
#include "HttpTesting.h"
#include "ServiceProcess.h"

#include <gtest/gtest.h>

namespace orbel::devservice::testing {
namespace {

using nlohmann::json;

TEST(ServiceRobustness, MalformedRequestsGetAReadableErrorAndTheServiceCarriesOn) {
    TempDir folder;
    ServiceProcess service(folder.path() + "/data");
    const std::string token = service.signIn("robust@example.org");
    const httplib::Headers session = {{"Cookie", "orbel_tr_session=" + token}};
    const std::string huge(9 * 1024 * 1024, 'x');
    struct Case {
        const char* path;
        std::string body;
        int status;
    };
    const std::vector<Case> cases = {
        {"/api/translate/auth", "{\"action\": ", 400},
        {"/api/translate/auth", "[\"begin\"]", 400},
        {"/api/translate/auth", "", 400},
        {"/api/translate/auth", "{\"action\": null}", 400},
        {"/api/translate/clips", "{\"id\": ", 400},
        {"/translate/api/explain", "not json", 400},
        {"/translate/api/explain", "{\"question\": \"limits\"}", 400},
        {"/api/translate/auth", huge, 413},
        {"/api/translate/clips", huge, 413},
        {"/translate/api/explain", huge, 413},
    };
    for (const auto& request : cases) {
        auto http = service.client();
        const auto result = http.Post(request.path, session, request.body, "application/json");
        ASSERT_TRUE(result) << request.path;
        EXPECT_EQ(result->status, request.status) << request.path << " " << request.body.substr(0, 40);
        EXPECT_TRUE(jsonOf(result).at("error").is_string()) << result->body;
    }
    auto http = service.client();
    EXPECT_EQ(http.Get("/no/such/path")->status, 404);
    EXPECT_EQ(jsonOf(http.Get("/api/translate/usage", bearer(token))).at("email"), "robust@example.org");
}

TEST(ServiceRobustness, EverythingSurvivesARestart) {
    TempDir folder;
    const std::string data = folder.path() + "/data";
    std::string token;
    json saved;
    {
        ServiceProcess service(data, {"--weekly-allowance", "4"});
        token = service.signIn("keeper@example.org");
        auto http = service.client();
        const httplib::Headers session = {{"Cookie", "orbel_tr_session=" + token}};
        const auto answer = postJson(http, "/translate/api/explain",
                                     {{"imageBase64", "data:image/png;base64,"}, {"question", "gradient descent"}},
                                     session);
        ASSERT_EQ(answer->status, 200) << answer->body;
        saved = jsonOf(answer).at("clips").at(0);
        saved["saved"] = true;
        ASSERT_EQ(http.Post("/api/translate/clips", session, saved.dump(), "application/json")->status, 200);
        EXPECT_EQ(service.stop(), 0);
    }
    ServiceProcess service(data, {"--weekly-allowance", "4"});
    auto http = service.client();
    const json usage = jsonOf(http.Get("/api/translate/usage", bearer(token)));
    EXPECT_EQ(usage.at("email"), "keeper@example.org");
    EXPECT_EQ(usage.at("weekly").at("remainingPct"), 75);
    const json clips = jsonOf(http.Get("/api/translate/clips", {{"Cookie", "orbel_tr_session=" + token}})).at("clips");
    EXPECT_EQ(clips, json::array({saved}));
}

TEST(ServiceRobustness, TheHudPageKnowsItsSessionAndCannotBeBrokenOutOf) {
    TempDir folder;
    ServiceProcess service(folder.path() + "/data");
    const std::string token = service.signIn("</script><b>@example.org");
    auto http = service.client();

    const auto signedOut = http.Get("/translate/hud");
    ASSERT_EQ(signedOut->status, 200);
    EXPECT_EQ(signedOut->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(signedOut->body.find("@example.org"), std::string::npos);

    const auto signedIn = http.Get("/translate/hud", {{"Cookie", "orbel_tr_session=" + token}});
    EXPECT_NE(signedIn->body.find("\\u003c/script\\u003e\\u003cb\\u003e@example.org"), std::string::npos);
    EXPECT_EQ(signedIn->body.find("<b>"), std::string::npos);
    EXPECT_NE(signedIn->get_header_value("Content-Security-Policy").find("script-src 'self'"), std::string::npos);

    for (const char* asset : {"/translate/hud/hud.js", "/translate/hud/hud.css"}) {
        const auto served = http.Get(asset);
        EXPECT_EQ(served->status, 200) << asset;
        EXPECT_GT(served->body.size(), 1000u) << asset;
    }
}

}  // namespace
}  // namespace orbel::devservice::testing
