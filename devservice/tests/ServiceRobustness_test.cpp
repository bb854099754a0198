// Malformed and oversized requests, restarts, and the HUD page's delivery.
#include "HttpTesting.h"
#include "ServiceProcess.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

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

int connectTo(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

TEST(ServiceRobustness, ClientsThatTrickleTheirRequestStopNobodyAndAreCutOff) {
    TempDir folder;
    ServiceProcess service(folder.path() + "/data");
    const std::string token = service.signIn("patient@example.org");

    // Far more trickling clients than the service has workers, each sending one byte of its head per second.
    constexpr int kSlowClients = 40;
    std::vector<int> slow;
    for (int i = 0; i < kSlowClients; ++i) {
        const int fd = connectTo(service.port());
        ASSERT_GE(fd, 0);
        slow.push_back(fd);
    }
    std::atomic<bool> trickling = true;
    std::atomic<int> cutOff = 0;
    std::thread trickle([&] {
        const std::string head = "GET /api/translate/usage HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
        for (std::size_t sent = 0; trickling; ++sent) {
            for (int& fd : slow) {
                if (fd < 0) continue;
                const char byte = sent < head.size() ? head[sent] : 'x';
                if (send(fd, &byte, 1, MSG_NOSIGNAL) != 1) {
                    close(std::exchange(fd, -1));
                    ++cutOff;
                }
            }
            for (int i = 0; i < 10 && trickling; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });

    // Meanwhile, and well past the time a head may take, everyone else is answered promptly.
    auto http = service.client();
    http.set_read_timeout(4);
    for (int round = 0; round < 14; ++round) {
        const auto usage = http.Get("/api/translate/usage", bearer(token));
        ASSERT_TRUE(usage) << "round " << round << ": " << httplib::to_string(usage.error());
        EXPECT_EQ(usage->status, 200);
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }

    // The service has hung up on every one of them by now; their bytes go nowhere.
    for (int round = 0; round < 50 && cutOff < kSlowClients; ++round)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    trickling = false;
    trickle.join();
    EXPECT_EQ(cutOff, kSlowClients);
    for (const int fd : slow)
        if (fd >= 0) close(fd);
    EXPECT_EQ(service.stop(), 0);
}

}  // namespace
}  // namespace orbel::devservice::testing
