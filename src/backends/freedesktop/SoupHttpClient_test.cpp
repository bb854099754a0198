/*
 * Runs the client against real HTTP servers on loopback ports and checks what went over the wire.
 * LoopbackServer answers on its own thread and records the requests it gets, while the test thread
 * sends through exchange(), which waits for one answer before the next request goes out; that
 * order is what lets the tests index into seen(). The fixture gives each test a temporary folder
 * with its own cookie file. A restart is played by destroying one client and building another on
 * the same file.
 */
#include "backends/freedesktop/SoupHttpClient.h"

#include "backends/testing/DesktopTesting.h"
#include "backends/testing/LoopbackPages.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <libsoup/soup.h>

#include <mutex>
#include <thread>

namespace orbel {
namespace {

using testing::SilentPort;
using testing::spinUntil;

// An HTTP server on a free loopback port, answering on its own thread.
class LoopbackServer {
public:
    struct Seen {
        std::string method, path, body;
        httplib::Headers headers;
        // Gives nothing when the header was absent, so a test can tell a missing Cookie from an
        // empty one. httplib's Headers ignore case in the lookup.
        std::optional<std::string> header(const std::string& name) const {
            const auto found = headers.find(name);
            return found == headers.end() ? std::nullopt : std::optional(found->second);
        }
    };

    // Binds before the thread starts, so port_ is final when url() first reads it. Returns once
    // the server is running, so that a test can send at once and the destructor's stop() has a
    // running server to stop.
    explicit LoopbackServer(const std::function<void(httplib::Server&)>& routes) {
        routes(server_);
        // Ends idle kept-alive connections after a second, so that they do not hold up the join in
        // the destructor for long.
        server_.set_keep_alive_timeout(1);
        // Before the response goes out: the logger runs after it, when the client may have asked already.
        server_.set_post_routing_handler([this](const httplib::Request& request, httplib::Response&) {
            std::lock_guard lock(mutex_);
            // Requests without a route come through here as well, so they count in seen() although
            // they get an error status.
            seen_.push_back({request.method, request.path, request.body, request.headers});
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    // The thread uses mutex_ and seen_, which are destroyed before thread_, so it has to end
    // within this body.
    ~LoopbackServer() {
        server_.stop();
        thread_.join();
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // Returns a copy, as the server thread may still add to the list.
    std::vector<Seen> seen() const {
        std::lock_guard lock(mutex_);
        return seen_;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<Seen> seen_;
};

class SoupHttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        gchar* dir = g_dir_make_tmp("orbel-http-XXXXXX", nullptr);
        root = dir;
        g_free(dir);
        // The folders below `root` do not exist yet; the client has to create them at its first
        // use.
        jar = root + "/data/orbel/cookies.sqlite";
    }
    void TearDown() override { ASSERT_EQ(std::system(("rm -rf '" + root + "'").c_str()), 0); }

    // Sends and waits for the answer; also checks that it did not arrive inside send().
    static HttpResult exchange(HttpClient& client, HttpRequest request, double seconds = 10) {
        std::optional<HttpResult> result;
        client.send(std::move(request), [&](HttpResult r) { result = std::move(r); });
        EXPECT_FALSE(result) << "answered before returning";
        EXPECT_TRUE(spinUntil([&] { return result.has_value(); }, seconds));
        return result.value_or(TransportError{"no answer"});
    }

    std::string root;
    std::string jar;
};

// Leaves the time-out at its default; a test that needs another sets it on the returned request.
HttpRequest request(std::string method, std::string url, HttpHeaders headers = {},
                    std::optional<std::string> body = std::nullopt) {
    HttpRequest out;
    out.method = std::move(method);
    out.url = std::move(url);
    out.headers = std::move(headers);
    out.body = std::move(body);
    return out;
}

// Ignores case, since names may come as the server spelled them: X-Answer is found as x-answer.
// The first match wins.
std::optional<std::string> header(const HttpHeaders& headers, const std::string& name) {
    for (const auto& [key, value] : headers) {
        if (g_ascii_strcasecmp(key.c_str(), name.c_str()) == 0) return value;
    }
    return std::nullopt;
}

// The answer is larger than one read: 300 KiB is 307200 bytes against 65536 for a chunk, so at
// least five chunks have to be joined without loss. The 401 must come back as an HttpResponse,
// because a status the server chose is an answer and not a transport failure.
TEST_F(SoupHttpClientTest, TheServerReceivesWhatWasSentAndTheAnswerComesBackWhole) {
    const std::string big(300 * 1024, 'z');
    LoopbackServer server([&](httplib::Server& s) {
        s.Post("/api/translate/auth", [&](const httplib::Request&, httplib::Response& response) {
            response.status = 401;
            response.set_header("X-Answer", "yes");
            response.set_content(big, "text/plain");
        });
        s.Get("/api/translate/usage", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(R"({"remainingPct":40})", "application/json");
        });
    });
    SoupHttpClient client(jar);

    const HttpResult posted =
        exchange(client, request("POST", server.url("/api/translate/auth"),
                                 {{"content-type", "application/json"}, {"Authorization", "Bearer t1"}},
                                 R"({"action":"begin"})"));
    // The streamed text is evaluated only when the assertion fails, so std::get<TransportError>
    // does not throw on a good answer.
    ASSERT_TRUE(std::holds_alternative<HttpResponse>(posted)) << std::get<TransportError>(posted).description;
    const auto& answer = std::get<HttpResponse>(posted);
    EXPECT_EQ(answer.statusCode, 401);
    EXPECT_EQ(header(answer.headers, "x-answer"), "yes");
    EXPECT_EQ(answer.body, big);

    const HttpResult got = exchange(client, request("GET", server.url("/api/translate/usage"), {}, std::nullopt));
    ASSERT_TRUE(std::holds_alternative<HttpResponse>(got));
    EXPECT_EQ(std::get<HttpResponse>(got).statusCode, 200);
    EXPECT_EQ(std::get<HttpResponse>(got).body, R"({"remainingPct":40})");

    const auto seen = server.seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].header("content-type"), "application/json");
    EXPECT_EQ(seen[0].header("Authorization"), "Bearer t1");
    EXPECT_EQ(seen[0].body, R"({"action":"begin"})");
    EXPECT_EQ(seen[1].method, "GET");
    // The second request uses the same client but must carry nothing over from the first.
    for (const char* absent : {"Authorization", "Content-Type", "Cookie"}) {
        EXPECT_FALSE(seen[1].header(absent)) << absent;
    }
    EXPECT_EQ(seen[1].body, "");
}

// The server sets its cookie when a request comes without one, and a lost cookie would show as a
// missing header in seen(). Max-Age is what lets the cookie outlast the first client; without an
// expiry it would not be written to the file.
TEST_F(SoupHttpClientTest, ACookieTheServiceSetsIsSentBackAndSurvivesARestart) {
    LoopbackServer server([](httplib::Server& s) {
        s.Get("/api/translate/clips", [](const httplib::Request& request, httplib::Response& response) {
            if (!request.has_header("Cookie")) {
                response.set_header("Set-Cookie", "orbel_clips=owner-7; Max-Age=3600; Path=/; HttpOnly");
            }
            response.set_content(R"({"clips":[]})", "application/json");
        });
    });
    {
        SoupHttpClient client(jar);
        EXPECT_FALSE(g_file_test(jar.c_str(), G_FILE_TEST_EXISTS)) << "a client that sent nothing wrote a file";
        exchange(client, request("GET", server.url("/api/translate/clips")));
        // Only GET has a route. This POST and the DELETE below get an error status, but they are
        // recorded and must carry the cookie like the others.
        exchange(client, request("POST", server.url("/api/translate/clips"), {}, "{}"));
        exchange(client, request("GET", server.url("/api/translate/clips")));
    }
    // The first client is gone by now, so the cookie can come from the file alone.
    SoupHttpClient restarted(jar);
    exchange(restarted, request("DELETE", server.url("/api/translate/clips?id=a%20b")));

    const auto seen = server.seen();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_FALSE(seen[0].header("Cookie"));
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i].header("Cookie"), "orbel_clips=owner-7") << i;
    EXPECT_EQ(seen[3].method, "DELETE");
    EXPECT_TRUE(g_file_test(jar.c_str(), G_FILE_TEST_IS_REGULAR));
}

TEST_F(SoupHttpClientTest, EachServerOnAHostGetsOnlyTheCookiesItSetItselfAcrossARestart) {
    const auto owner = [](const std::string& name) {
        return [name](httplib::Server& s) {
            s.Get("/api/translate/clips", [name](const httplib::Request& request, httplib::Response& response) {
                if (!request.has_header("Cookie"))
                    response.set_header("Set-Cookie", "orbel_clips=" + name + "; Max-Age=3600; Path=/; HttpOnly");
                response.set_content("{}", "application/json");
            });
        };
    };
    LoopbackServer a(owner("owner-a")), b(owner("owner-b"));
    {
        SoupHttpClient client(jar);
        exchange(client, request("GET", a.url("/api/translate/clips")));
        exchange(client, request("GET", b.url("/api/translate/clips")));
        exchange(client, request("GET", a.url("/api/translate/clips")));
        exchange(client, request("GET", b.url("/api/translate/clips")));
        // This client was given no credential names, yet the cookie must not outlive it, as it has
        // no expiry: after the restart seenA[2] holds owner-a alone.
        client.setSessionCookie(a.url("/"), "orbel_tr_session", "tok-a");
        exchange(client, request("GET", b.url("/api/translate/clips")));
    }
    SoupHttpClient restarted(jar);
    exchange(restarted, request("GET", a.url("/api/translate/clips")));
    exchange(restarted, request("GET", b.url("/api/translate/clips")));

    const auto seenA = a.seen(), seenB = b.seen();
    ASSERT_EQ(seenA.size(), 3u);
    ASSERT_EQ(seenB.size(), 4u);
    EXPECT_FALSE(seenA[0].header("Cookie"));
    EXPECT_FALSE(seenB[0].header("Cookie")) << "server A's cookie went to server B";
    EXPECT_EQ(seenA[1].header("Cookie"), "orbel_clips=owner-a");
    EXPECT_EQ(seenB[1].header("Cookie"), "orbel_clips=owner-b");
    EXPECT_EQ(seenB[2].header("Cookie"), "orbel_clips=owner-b") << "A's session cookie stays with A";
    EXPECT_EQ(seenA[2].header("Cookie"), "orbel_clips=owner-a");
    EXPECT_EQ(seenB[3].header("Cookie"), "orbel_clips=owner-b");
}

// Plays a file that still keeps its cookie under the bare host. A is asked first and takes the
// cookie over; B, on the same host, must get nothing. The second client shows that the takeover
// reached the file, since A still gets the cookie after the restart.
TEST_F(SoupHttpClientTest, CookiesAnOlderVersionKeptForAHostGoToTheFirstOfItsServersAskedOnly) {
    LoopbackServer a([](httplib::Server& s) {
        s.Get("/x", [](const httplib::Request&, httplib::Response& response) { response.set_content("{}", "text/plain"); });
    });
    LoopbackServer b([](httplib::Server& s) {
        s.Get("/x", [](const httplib::Request&, httplib::Response& response) { response.set_content("{}", "text/plain"); });
    });
    // The jar is opened here without the client, so its folder has to be made by hand.
    g_mkdir_with_parents((root + "/data/orbel").c_str(), 0700);
    {
        SoupCookieJar* old = soup_cookie_jar_db_new(jar.c_str(), FALSE);
        // A domain without the origin suffix is what makes openFile() put the cookie among the
        // unclaimed. The 3600 seconds of life get it written to disk.
        SoupCookie* cookie = soup_cookie_new("orbel_clips", "owner-old", "127.0.0.1", "/", 3600);
        soup_cookie_jar_add_cookie(old, cookie);
        g_object_unref(old);
    }
    {
        SoupHttpClient client(jar);
        exchange(client, request("GET", a.url("/x")));
        exchange(client, request("GET", b.url("/x")));
    }
    SoupHttpClient restarted(jar);
    exchange(restarted, request("GET", a.url("/x")));
    exchange(restarted, request("GET", b.url("/x")));
    for (const auto& seen : a.seen()) EXPECT_EQ(seen.header("Cookie"), "orbel_clips=owner-old");
    for (const auto& seen : b.seen()) EXPECT_FALSE(seen.header("Cookie"));
}

// Four clients use one file in turn. The first names the session cookie as a credential and sends
// it within its run; the second must no longer have it. The third names no credentials and so
// writes the token to the file; the fourth names it again and must drop it on loading. That makes
// five requests: two, one, one and one.
TEST_F(SoupHttpClientTest, ACredentialCookieIsSentInThisRunButNeverWrittenButTheOthersBesideItAre) {
    LoopbackServer server([](httplib::Server& s) {
        s.Post("/api/translate/auth", [](const httplib::Request&, httplib::Response& response) {
            response.set_header("Set-Cookie", "orbel_tr_session=secret-token-41; Max-Age=3600; Path=/; HttpOnly");
            // set_header adds a second Set-Cookie beside the first, so one answer sets both
            // cookies.
            response.set_header("Set-Cookie", "orbel_clips=owner-7; Max-Age=3600; Path=/; HttpOnly");
            response.set_content(R"({"token":"secret-token-41"})", "application/json");
        });
        s.Get("/api/translate/clips", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("{}", "application/json");
        });
    });
    {
        SoupHttpClient client(jar, {"orbel_tr_session"});
        const auto answer = exchange(client, request("POST", server.url("/api/translate/auth"), {}, "{}"));
        ASSERT_TRUE(std::holds_alternative<HttpResponse>(answer));
        EXPECT_NE(std::get<HttpResponse>(answer).body.find("secret-token-41"), std::string::npos);
        exchange(client, request("GET", server.url("/api/translate/clips")));
    }
    gchar* stored = nullptr;
    gsize length = 0;
    ASSERT_TRUE(g_file_get_contents(jar.c_str(), &stored, &length, nullptr));
    // The raw bytes are searched, so no knowledge of the table layout is needed. Finding owner-7
    // shows that values are stored as plain text, without which the missing token would prove
    // nothing.
    const std::string bytes(stored, length);
    g_free(stored);
    EXPECT_EQ(bytes.find("secret-token-41"), std::string::npos) << "the credential reached the disk";
    EXPECT_NE(bytes.find("owner-7"), std::string::npos);

    {
        SoupHttpClient restarted(jar, {"orbel_tr_session"});
        exchange(restarted, request("GET", server.url("/api/translate/clips")));
    }
    {
        SoupHttpClient writingEverything(jar);
        exchange(writingEverything, request("POST", server.url("/api/translate/auth"), {}, "{}"));
    }
    SoupHttpClient afterIt(jar, {"orbel_tr_session"});
    exchange(afterIt, request("GET", server.url("/api/translate/clips")));

    const auto seen = server.seen();
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[1].header("Cookie"), "orbel_tr_session=secret-token-41; orbel_clips=owner-7");
    EXPECT_EQ(seen[2].header("Cookie"), "orbel_clips=owner-7") << "the session is gone with the run";
    EXPECT_EQ(seen[4].header("Cookie"), "orbel_clips=owner-7") << "a credential found in the file is dropped";
}

// Follows one session cookie as it is handed over, replaced, set by the server's answer and
// removed. The expected list below has one entry per request, in order; setSessionCookie() sends
// nothing and so adds no entry.
TEST_F(SoupHttpClientTest, ASessionCookieHandedOverGoesToItsSiteOnlyUntilRemoved) {
    LoopbackServer server([](httplib::Server& s) {
        s.Get("/api/translate/clips", [](const httplib::Request& request, httplib::Response& response) {
            if (!request.has_header("Cookie")) {
                response.set_header("Set-Cookie", "orbel_clips=owner-7; Max-Age=3600; Path=/; HttpOnly");
            }
            response.set_content("{}", "application/json");
        });
        s.Post("/api/translate/auth", [](const httplib::Request&, httplib::Response& response) {
            response.set_header("Set-Cookie", "orbel_tr_session=from-sign-in; Max-Age=3600; Path=/; HttpOnly");
            response.set_content("{}", "application/json");
        });
    });
    const std::string localhost = "http://localhost:" + server.url("").substr(server.url("").rfind(':') + 1);
    {
        // Leaves orbel_clips in the file, so that the later requests show the session cookie
        // joining a stored one without displacing it.
        SoupHttpClient client(jar, {"orbel_tr_session"});
        exchange(client, request("GET", server.url("/api/translate/clips")));
    }
    SoupHttpClient client(jar, {"orbel_tr_session"});
    // An empty path and "/" have to reach the same cookie; the calls in this test use both forms.
    client.setSessionCookie(server.url(""), "orbel_tr_session", "from-store");
    exchange(client, request("GET", server.url("/api/translate/clips")));
    exchange(client, request("GET", localhost + "/api/translate/clips"));
    client.setSessionCookie(server.url("/"), "orbel_tr_session", "replaced");
    exchange(client, request("GET", server.url("/api/translate/clips")));
    // Still carries `replaced`: the sign-in's cookie comes with the answer and shows from the next
    // request on.
    exchange(client, request("POST", server.url("/api/translate/auth"), {}, "{}"));
    exchange(client, request("GET", server.url("/api/translate/clips")));
    // Has to remove the cookie the server set, not just one that was handed over.
    client.setSessionCookie(server.url(""), "orbel_tr_session", std::nullopt);
    exchange(client, request("GET", server.url("/api/translate/clips")));
    // Must return quietly, as the call has no result to report a bad address with.
    client.setSessionCookie("not a url", "orbel_tr_session", "ignored");

    const auto seen = server.seen();
    ASSERT_EQ(seen.size(), 7u);
    const std::vector<std::optional<std::string>> cookies = {
        std::nullopt,
        "orbel_clips=owner-7; orbel_tr_session=from-store",
        std::nullopt,  // another host name, another site
        "orbel_clips=owner-7; orbel_tr_session=replaced",
        "orbel_clips=owner-7; orbel_tr_session=replaced",
        "orbel_clips=owner-7; orbel_tr_session=from-sign-in",
        "orbel_clips=owner-7",
    };
    for (std::size_t i = 0; i < cookies.size(); ++i) EXPECT_EQ(seen[i].header("Cookie"), cookies[i]) << i;
}

TEST_F(SoupHttpClientTest, ARefusedConnectionIsATransportErrorInThePlatformsWords) {
    SilentPort closed(false);
    SoupHttpClient client(jar);
    const HttpResult result = exchange(client, request("GET", closed.origin() + "/api/translate/usage"));
    ASSERT_TRUE(std::holds_alternative<TransportError>(result));
    // Checks a fragment, as the rest of the wording is the platform's.
    EXPECT_NE(std::get<TransportError>(result).description.find("refused"), std::string::npos)
        << std::get<TransportError>(result).description;
}

// The two sides of the idle time-out. The first server sends nothing, so the 300 ms timer runs out
// and the cancelled request is reported in the client's own words. With the second, each chunk
// that arrives restarts the timer.
TEST_F(SoupHttpClientTest, AServerThatNeverAnswersTimesOutButASlowSteadyOneDoesNot) {
    SilentPort hanging(true);
    SoupHttpClient client(jar);
    HttpRequest never = request("GET", hanging.origin() + "/api/translate/usage");
    never.timeoutSeconds = 0.3;
    const HttpResult result = exchange(client, never);
    ASSERT_TRUE(std::holds_alternative<TransportError>(result));
    EXPECT_EQ(std::get<TransportError>(result).description, "The request timed out.");

    // The time-out bounds silence, not the whole transfer: ten chunks 0.15 s apart outlast a 1 s time-out.
    LoopbackServer steady([](httplib::Server& s) {
        s.Get("/slow", [](const httplib::Request&, httplib::Response& response) {
            // Not a compressible type: a compressing server would hold the chunks back.
            response.set_chunked_content_provider("application/octet-stream",
                                                  [](size_t offset, httplib::DataSink& sink) {
                                                      // `offset` counts the bytes written so far. With one
                                                      // byte per chunk it is also the number of chunks, so
                                                      // 10 ends the body.
                                                      if (offset >= 10) {
                                                          sink.done();
                                                          return true;
                                                      }
                                                      std::this_thread::sleep_for(std::chrono::milliseconds(150));
                                                      sink.write("x", 1);
                                                      return true;
                                                  });
        });
    });
    HttpRequest slow = request("GET", steady.url("/slow"));
    slow.timeoutSeconds = 1;
    const HttpResult answered = exchange(client, slow);
    ASSERT_TRUE(std::holds_alternative<HttpResponse>(answered)) << std::get<TransportError>(answered).description;
    EXPECT_EQ(std::get<HttpResponse>(answered).body, "xxxxxxxxxx");
}

// Whichever step turns the address down, the result must be an error with a text. That it comes
// after send() has returned is checked in exchange().
TEST_F(SoupHttpClientTest, AnAddressTheClientCannotUseFailsOnALaterTurn) {
    SoupHttpClient client(jar);
    for (const char* url : {"not a url", "ftp://127.0.0.1/file", "http://"}) {
        const HttpResult result = exchange(client, request("GET", url));
        ASSERT_TRUE(std::holds_alternative<TransportError>(result)) << url;
        EXPECT_FALSE(std::get<TransportError>(result).description.empty()) << url;
    }
}

// The request is still pending when the client goes, and its callback may run afterwards. The loop
// is therefore kept turning for 300 ms before the test checks that the completion was not called.
TEST_F(SoupHttpClientTest, ADroppedClientAnswersNothingMore) {
    SilentPort hanging(true);
    bool answered = false;
    {
        SoupHttpClient client(jar);
        client.send(request("GET", hanging.origin() + "/api/translate/usage"), [&](HttpResult) { answered = true; });
    }
    bool settled = false;
    // No answer is due that could end the wait, so a separate timer does.
    g_timeout_add_once(
        300, +[](gpointer flag) { *static_cast<bool*>(flag) = true; }, &settled);
    ASSERT_TRUE(spinUntil([&] { return settled; }));
    EXPECT_FALSE(answered);
}

}  // namespace
}  // namespace orbel
