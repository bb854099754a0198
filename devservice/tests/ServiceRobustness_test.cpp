// Malformed and oversized requests, restarts, and the HUD page's delivery.
#include "HttpTesting.h"
#include "ServiceProcess.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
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
    // Nine MiB, which the cases below expect to be refused for its size, with 413 rather than 400.
    const std::string huge(9 * 1024 * 1024, 'x');
    struct Case {
        const char* path;
        std::string body;
        int status;
    };
    // The small bodies fail in parsing or in shape: JSON cut short, an array instead of an object,
    // nothing at all, a null action, and a question without `imageBase64`.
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
        // Each case has a connection of its own, as a server may close one after refusing its
        // body, and that must not disturb the next case.
        auto http = service.client();
        const auto result = http.Post(request.path, session, request.body, "application/json");
        ASSERT_TRUE(result) << request.path;
        // Only the first 40 characters are quoted, or a failure with the huge body would flood the
        // output.
        EXPECT_EQ(result->status, request.status) << request.path << " " << request.body.substr(0, 40);
        EXPECT_TRUE(jsonOf(result).at("error").is_string()) << result->body;
    }
    auto http = service.client();
    EXPECT_EQ(http.Get("/no/such/path")->status, 404);
    // The session opened before all the bad requests must still be good after them.
    EXPECT_EQ(jsonOf(http.Get("/api/translate/usage", bearer(token))).at("email"), "robust@example.org");
}

// Two processes run one after the other on the same data folder. The token, the allowance used and
// the clip come from the first and are looked up in the second.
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
        // A clip is starred by posting it back with `saved` set. The changed copy is kept, to be
        // compared whole after the restart.
        saved["saved"] = true;
        ASSERT_EQ(http.Post("/api/translate/clips", session, saved.dump(), "application/json")->status, 200);
        // Stopped explicitly to check the exit status, and so that the first process is gone
        // before the second opens the same folder.
        EXPECT_EQ(service.stop(), 0);
    }
    ServiceProcess service(data, {"--weekly-allowance", "4"});
    auto http = service.client();
    const json usage = jsonOf(http.Get("/api/translate/usage", bearer(token)));
    EXPECT_EQ(usage.at("email"), "keeper@example.org");
    // One question out of the weekly four was spent before the restart: 3 of 4 are left, which is
    // 75 percent.
    EXPECT_EQ(usage.at("weekly").at("remainingPct"), 75);
    const json clips = jsonOf(http.Get("/api/translate/clips", {{"Cookie", "orbel_tr_session=" + token}})).at("clips");
    // Compares the complete JSON, so a lost, added or altered field fails, and so does a second
    // clip in the library.
    EXPECT_EQ(clips, json::array({saved}));
}

TEST(ServiceRobustness, TheHudPageKnowsItsSessionAndCannotBeBrokenOutOf) {
    TempDir folder;
    ServiceProcess service(folder.path() + "/data");
    // Written raw into a script element of the page, this address would end the element and open a
    // tag.
    const std::string token = service.signIn("</script><b>@example.org");
    auto http = service.client();

    const auto signedOut = http.Get("/translate/hud");
    ASSERT_EQ(signedOut->status, 200);
    EXPECT_EQ(signedOut->get_header_value("Content-Type"), "text/html; charset=utf-8");
    // A session exists by now, but this request sends no cookie, so the page must not know the
    // address.
    EXPECT_EQ(signedOut->body.find("@example.org"), std::string::npos);

    const auto signedIn = http.Get("/translate/hud", {{"Cookie", "orbel_tr_session=" + token}});
    EXPECT_NE(signedIn->body.find("\\u003c/script\\u003e\\u003cb\\u003e@example.org"), std::string::npos);
    EXPECT_EQ(signedIn->body.find("<b>"), std::string::npos);
    EXPECT_NE(signedIn->get_header_value("Content-Security-Policy").find("script-src 'self'"), std::string::npos);

    for (const char* asset : {"/translate/hud/hud.js", "/translate/hud/hud.css"}) {
        const auto served = http.Get(asset);
        EXPECT_EQ(served->status, 200) << asset;
        // More than 1000 bytes rules out an empty file or a short error text served with status
        // 200.
        EXPECT_GT(served->body.size(), 1000u) << asset;
    }
}

// Opens a plain socket, because an HTTP client would not let the tests choose when each byte
// leaves. Answers -1 when the connection fails; otherwise the caller has to close the descriptor.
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

// Clients that send `opening` at once and then the bytes of `trickled` one a second (its last byte again and again
// once it is through), until the service hangs up on them.
class Tricklers {
public:
    Tricklers(int port, int count, const std::string& opening, std::string trickled) : trickled_(std::move(trickled)) {
        for (int i = 0; i < count; ++i) {
            const int fd = connectTo(port);
            EXPECT_GE(fd, 0);
            // With an empty opening, send answers 0, which equals the size, so the check holds for
            // that too.
            EXPECT_EQ(send(fd, opening.data(), opening.size(), MSG_NOSIGNAL), static_cast<ssize_t>(opening.size()));
            fds_.push_back(fd);
        }
        // Started once all connections are in `fds_`. From here until the join only run() changes
        // the elements, and allCutOff() reads just the vector's size, so no lock is needed.
        thread_ = std::thread([this] { run(); });
    }
    ~Tricklers() {
        trickling_ = false;
        // Joined before the descriptors are closed, or the thread could write to a number already
        // closed or given to another file. Those at -1 were closed by run().
        thread_.join();
        for (const int fd : fds_)
            if (fd >= 0) close(fd);
    }
    // Waits, up to a minute, until the service has hung up on every one of them.
    bool allCutOff() {
        // 600 rounds of 100 ms make up the minute; the loop ends early once all are counted.
        for (int round = 0; round < 600 && cutOff_ < static_cast<int>(fds_.size()); ++round)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return cutOff_ == static_cast<int>(fds_.size());
    }

private:
    void run() {
        for (std::size_t sent = 0; trickling_; ++sent) {
            for (int& fd : fds_) {
                if (fd < 0) continue;
                // The index stops at the last byte: of three bytes, rounds 0 to 4 send numbers 0,
                // 1, 2, 2, 2. `trickled_` must not be empty, as size() - 1 would wrap around.
                const char byte = trickled_[std::min(sent, trickled_.size() - 1)];
                // A hang-up is noticed by a failing send, which may be a round late, since the
                // first send after the peer closes can still succeed. MSG_NOSIGNAL makes it an
                // error instead of a SIGPIPE that would end the test program.
                if (send(fd, &byte, 1, MSG_NOSIGNAL) != 1) {
                    // `fd` refers to the element in `fds_`, so the -1 marks this connection as
                    // done: it is neither counted nor closed twice.
                    close(std::exchange(fd, -1));
                    ++cutOff_;
                }
            }
            // The second is slept in tenths so that the destructor need not wait a whole one for
            // the thread.
            for (int i = 0; i < 10 && trickling_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    std::string trickled_;
    std::vector<int> fds_;
    // This flag and the counter below are shared between the test's thread and the trickling one,
    // hence atomic.
    std::atomic<bool> trickling_ = true;
    std::atomic<int> cutOff_ = 0;
    std::thread thread_;
};

// Meanwhile, everyone else is answered promptly, round after round a second apart.
void expectPromptAnswers(const ServiceProcess& service, const std::string& token, int rounds) {
    auto http = service.client();
    // Replaces the 30 seconds set by client(): a service that keeps this request waiting longer
    // than 4 counts as blocked.
    http.set_read_timeout(4);
    for (int round = 0; round < rounds; ++round) {
        const auto usage = http.Get("/api/translate/usage", bearer(token));
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(usage) << "round " << round << ": " << httplib::to_string(usage.error());
        EXPECT_EQ(usage->status, 200);
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}

// Far more trickling clients than the service has workers, each slow in its head or in its body.
TEST(ServiceRobustness, ClientsThatTrickleTheirRequestStopNobodyAndAreCutOff) {
    TempDir folder;
    ServiceProcess service(folder.path() + "/data");
    const std::string token = service.signIn("patient@example.org");
    constexpr int kSlowClients = 40;
    const std::string body =
        std::string(R"({"id": "slow", "title": "Slow", "url": "u", "pad": ")") + std::string(100, 'x') + "\"}";
    // Even the request line trickles here. Once the text is through, its final "x" repeats and
    // lengthens the header value, so the head never comes to an end.
    Tricklers slowHeads(service.port(), kSlowClients, "",
                        "GET /api/translate/usage HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: x");
    // The head goes out whole and announces the body's true length of 154 bytes. At one a second
    // that takes over two and a half minutes, far longer than the sixteen rounds below.
    Tricklers slowBodies(service.port(), kSlowClients,
                         "POST /api/translate/clips HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                         "Content-Length: " +
                             std::to_string(body.size()) + "\r\n\r\n",
                         body);
    // Well past the time a head may take, and until the bodies' time is nearly up.
    expectPromptAnswers(service, token, 16);
    EXPECT_TRUE(slowHeads.allCutOff());
    EXPECT_TRUE(slowBodies.allCutOff());
    EXPECT_EQ(service.stop(), 0);
}

TEST(ServiceRobustness, IdleConnectionsLockNobodyOut) {
    // The test holds more connections than the usual soft limit of descriptors allows.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    // Raising the soft limit to the hard one needs no privilege. It comes before the service
    // starts because a child process inherits the limit, and the service has to hold as many
    // connections.
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);

    TempDir folder;
    ServiceProcess service(folder.path() + "/data");
    const std::string token = service.signIn("crowded@example.org");
    // All at once, well within the time the service gives a silent connection.
    constexpr int kIdle = 1100;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(service.port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::vector<pollfd> idle;
    for (int i = 0; i < kIdle; ++i) {
        // Non-blocking, so that connect returns at once and all the connections are under way
        // together. Its result is not looked at; poll tells the outcome later.
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ASSERT_GE(fd, 0) << i;
        connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        idle.push_back({fd, POLLOUT, 0});
    }
    const auto settled = [&] {
        // With a timeout of 0 poll only refreshes `revents`. It reports errors and hang-ups
        // unasked, so a connection counts as settled when it is writable or has failed.
        poll(idle.data(), idle.size(), 0);
        return std::all_of(idle.begin(), idle.end(), [](const pollfd& p) { return p.revents != 0; });
    };
    // At most 400 waits of 50 ms, which is 20 seconds.
    for (int wait = 0; wait < 400 && !settled(); ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(settled());
    // The idle connections are still held open by the test during these rounds and closed only
    // afterwards.
    expectPromptAnswers(service, token, 3);
    for (const pollfd& connection : idle) close(connection.fd);
    EXPECT_EQ(service.stop(), 0);
}

}  // namespace
}  // namespace orbel::devservice::testing
