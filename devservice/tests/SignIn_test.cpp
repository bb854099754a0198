// The sign-in flow and the bearer endpoints, against the real service on loopback.
#include "HttpTesting.h"
#include "ServiceProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

namespace orbel::devservice::testing {
namespace {

using nlohmann::json;

// Each test runs the sign-in protocol over HTTP against a service it starts itself. start() has to
// come first, because service is null until then and the helpers ask it for their client. begin()
// fetches a challenge holding an id and the development code, and verify() sends the id back with
// a code. GoogleTest builds a new fixture for each test, so request limits, challenges and
// sessions are met from a fresh start.
class SignIn : public ::testing::Test {
protected:
    void start(const std::vector<std::string>& arguments = {}) {
        service = std::make_unique<ServiceProcess>(folder.path() + "/data", arguments);
    }
    // The body is handed back for refusals as well, so a caller can read "error" from a 400 or 429
    // just as it reads "id" and "devCode" from a 200.
    json begin(const std::string& email, int expectedStatus = 200) {
        auto http = service->client();
        const auto result = postJson(http, "/api/translate/auth", {{"action", "begin"}, {"email", email}});
        EXPECT_TRUE(result);
        EXPECT_EQ(result->status, expectedStatus) << result->body;
        return jsonOf(result);
    }
    // Only "id" is read from the challenge, so a test may pass a hand-made object to try an id the
    // service never gave out.
    httplib::Result verify(const json& challenge, const std::string& code) {
        auto http = service->client();
        return postJson(http, "/api/translate/auth",
                        {{"action", "verify"}, {"id", challenge.at("id")}, {"code", code}, {"client", "mac"}});
    }
    // The whole body is compared, so a refusal that carries anything besides "error" fails too.
    static void expectRefused(const httplib::Result& result, const std::string& error) {
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 400);
        EXPECT_EQ(jsonOf(result), (json{{"error", error}}));
    }
    static void expectInvalidCode(const httplib::Result& result) { expectRefused(result, "Invalid code."); }
    // A used code, a challenge worn out by wrong codes, a second try after expiry and an unknown
    // id all get this one text, so the reply does not tell them apart.
    static void expectEnded(const httplib::Result& result) {
        expectRefused(result, "This code can no longer be used. Ask for a new code.");
    }

    // Members are destroyed in reverse order, so the service goes before the folder that holds its
    // data. Keep folder declared first.
    TempDir folder;
    std::unique_ptr<ServiceProcess> service;
};

TEST_F(SignIn, DevCodeSignsInWithTokenAccountAndSessionCookie) {
    start();
    const json challenge = begin("  Ada@Example.ORG \n");
    ASSERT_TRUE(challenge.at("id").is_string());
    EXPECT_TRUE(std::regex_match(challenge.at("devCode").get<std::string>(), std::regex("[0-9]{8}")));

    const auto result = verify(challenge, challenge.at("devCode"));
    ASSERT_TRUE(result);
    ASSERT_EQ(result->status, 200) << result->body;
    const json answer = jsonOf(result);
    const std::string token = answer.at("token");
    EXPECT_GE(token.size(), 32u);
    EXPECT_EQ(answer.at("account"), (json{{"email", "ada@example.org"}}));
    CookieJar jar;
    jar.take(result);
    // The cookie and the JSON answer must carry the same token, not two separate sessions.
    EXPECT_EQ(jar.value("orbel_tr_session"), token);

    // A code signs in once.
    expectEnded(verify(challenge, challenge.at("devCode")));
}

TEST_F(SignIn, CodeTypedInAnotherScriptCounts) {
    start();
    const json challenge = begin("lin@example.org");
    std::string arabicIndic;
    for (char digit : challenge.at("devCode").get<std::string>()) {
        const char32_t scalar = 0x0660 + static_cast<char32_t>(digit - '0');  // two UTF-8 bytes each
        // For example, '7' becomes U+0667: the upper bits 0x19 give the lead byte 0xD9 and the
        // lower six bits 0x27 give 0xA7.
        arabicIndic += static_cast<char>(0xC0 | (scalar >> 6));
        arabicIndic += static_cast<char>(0x80 | (scalar & 0x3F));
    }
    const auto result = verify(challenge, arabicIndic);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200) << result->body;
}

TEST_F(SignIn, WrongCodesKeepTheChallengeUntilTheFifth) {
    start();
    const json patient = begin("patient@example.org");
    // The trailing letter means this can never equal an eight-digit code, so all four tries are
    // sure misses.
    for (int attempt = 0; attempt < 4; ++attempt) expectInvalidCode(verify(patient, "00000000x"));
    const auto corrected = verify(patient, patient.at("devCode"));
    ASSERT_TRUE(corrected);
    EXPECT_EQ(corrected->status, 200);

    const json careless = begin("careless@example.org");
    // This guess is well formed, unlike the one above. The second choice covers the rare case that
    // the real code is 12345678.
    const std::string wrong = careless.at("devCode") == "12345678" ? "87654321" : "12345678";
    // The fifth miss still answers "Invalid code."; that the challenge has ended shows only on the
    // next try, even with the right code.
    for (int attempt = 0; attempt < 5; ++attempt) expectInvalidCode(verify(careless, wrong));
    expectEnded(verify(careless, careless.at("devCode")));
}

TEST_F(SignIn, ExpiredAndUnknownChallengesAreRefused) {
    start({"--code-lifetime", "1"});
    const json challenge = begin("late@example.org");
    // The wait passes the one-second lifetime by 300 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    // Another address asking for a code meanwhile does not make the late one unknown.
    begin("other@example.org");
    // The order of these two checks matters: expiry is reported on the first try, and after that
    // the challenge counts as ended.
    expectRefused(verify(challenge, challenge.at("devCode")), "This code has expired. Ask for a new code.");
    expectEnded(verify(challenge, challenge.at("devCode")));
    expectEnded(verify(json{{"id", "no-such-challenge"}}, "12345678"));
}

TEST_F(SignIn, CodeRequestsAreLimitedPerAddress) {
    start({"--code-requests", "2"});
    begin("busy@example.org");
    // Capitals and a trailing blank do not make a new address, so this uses up the second of the
    // two allowed requests and the next one gets 429.
    begin("BUSY@example.org ");
    const json refused = begin("busy@example.org", 429);
    EXPECT_FALSE(refused.at("error").get<std::string>().empty());
    begin("calm@example.org");
}

TEST_F(SignIn, MalformedBeginAndVerifyAreAnsweredWithReadableErrors) {
    start();
    auto http = service->client();
    // Each body has one thing missing, blank, of the wrong type or unknown. The service must
    // answer all of them with 400 and a text.
    for (const json& body : {json{{"action", "begin"}}, json{{"action", "begin"}, {"email", "   "}},
                             json{{"action", "begin"}, {"email", "no-at-sign"}}, json{{"action", "begin"}, {"email", 7}},
                             json{{"action", "verify"}, {"id", "x"}}, json{{"action", "verify"}, {"code", "12345678"}},
                             json{{"action", "launch"}}, json{{"email", "a@b.c"}}}) {
        const auto result = postJson(http, "/api/translate/auth", body);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 400) << body;
        EXPECT_TRUE(jsonOf(result).at("error").is_string()) << body;
    }
}

TEST_F(SignIn, BearerEndpointsTellValidUnknownAndMissingTokensApart) {
    start();
    const std::string token = service->signIn("grace@example.org");
    auto http = service->client();

    const json account = jsonOf(http.Get("/api/translate/auth", bearer(token)));
    EXPECT_EQ(account.at("authenticated"), true);
    EXPECT_EQ(account.at("account").at("email"), "grace@example.org");
    // Nothing has been translated yet, so the whole weekly allowance remains.
    EXPECT_EQ(account.at("weekly").at("remainingPct"), 100);
    EXPECT_TRUE(std::regex_match(account.at("weekly").at("resetLabel").get<std::string>(),
                                 std::regex("Resets (Mon|Tue|Wed|Thu|Fri|Sat|Sun)")));
    const json usage = jsonOf(http.Get("/api/translate/usage", bearer(token)));
    EXPECT_EQ(usage.at("email"), "grace@example.org");
    EXPECT_EQ(usage.at("weekly").at("remainingPct"), 100);

    // A made-up token and no token at all are treated alike: the endpoints still answer JSON, with
    // a weekly object for usage but nothing that names an account.
    for (const httplib::Headers& headers : {bearer("not-a-token"), httplib::Headers{}}) {
        const json unknownAccount = jsonOf(http.Get("/api/translate/auth", headers));
        EXPECT_EQ(unknownAccount.at("authenticated"), false);
        EXPECT_FALSE(unknownAccount.contains("account"));
        const json unknownUsage = jsonOf(http.Get("/api/translate/usage", headers));
        EXPECT_TRUE(unknownUsage.at("weekly").is_object());
        EXPECT_FALSE(unknownUsage.contains("email"));
    }
}

TEST_F(SignIn, LogoutEndsTheSessionAndOnboardingNeedsOne) {
    start();
    const std::string token = service->signIn("hopper@example.org");
    auto http = service->client();
    // Done while the session is live, to show that the 401 for the same action below comes from
    // the logout and not from the action.
    const auto completed = postJson(http, "/api/translate/auth", {{"action", "complete_onboarding"}}, bearer(token));
    ASSERT_TRUE(completed);
    EXPECT_EQ(completed->status, 200);

    const auto loggedOut = postJson(http, "/api/translate/auth", {{"action", "logout"}}, bearer(token));
    ASSERT_TRUE(loggedOut);
    EXPECT_EQ(loggedOut->status, 200);
    EXPECT_EQ(jsonOf(http.Get("/api/translate/auth", bearer(token))).at("authenticated"), false);

    // The ended token is refused even for logging out again.
    for (const char* action : {"logout", "complete_onboarding"}) {
        const auto refused = postJson(http, "/api/translate/auth", {{"action", action}}, bearer(token));
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 401) << action;
        EXPECT_TRUE(jsonOf(refused).at("error").is_string());
    }
}

TEST_F(SignIn, TheMailCommandGetsTheAddressAfterTheEndOfOptionsAndTheCodeOnItsInput) {
    const std::string mailer = folder.path() + "/mailer";
    const std::string outbox = folder.path() + "/outbox";
    {
        // The inner block closes the stream, so the whole script is on disk before the service
        // runs it.
        std::ofstream script(mailer);
        // The script records its argument count, each argument on its own line, then its standard
        // input. It writes to a temporary name and renames it, so the polling loop below cannot
        // read half a mail.
        script << "#!/bin/sh\n{ printf '%s\\n' \"$#\" \"$@\"; cat; } > '" << outbox << ".tmp'\nmv '" << outbox
               << ".tmp' '" << outbox << "'\n";
    }
    // A file made by ofstream is not executable, and the service has to run this one.
    std::filesystem::permissions(mailer, std::filesystem::perms::owner_all);
    start({"--mail-command", mailer});
    // A mail program would take these for its options (queue, SMTP session, extra recipients).
    for (const char* option : {"-oqx@example.org", "-bs@example.org", " -t@example.org"}) {
        EXPECT_EQ(begin(option, 400).at("error"), "Enter a valid e-mail address.") << option;
    }
    // A shell would split and run this; the mail program must see it verbatim, as one argument.
    const std::string address = "x;y|z$(id)'-q@example.org";
    const json challenge = begin(address);
    std::string mail;
    // Delivery may finish after begin() has its answer, so this polls for about 5 seconds (200
    // times 25 ms). A file that is not there yet reads as empty and the loop goes on.
    for (int wait = 0; wait < 200 && mail.empty(); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        std::ifstream delivered(outbox);
        mail.assign(std::istreambuf_iterator<char>(delivered), std::istreambuf_iterator<char>());
    }
    // Two arguments are expected, "--" and the address, and the input must start with the To line.
    // rfind from position 0 matches only a prefix.
    EXPECT_EQ(mail.rfind("2\n--\n" + address + "\nTo: " + address + "\n", 0), 0u) << mail;
    EXPECT_NE(mail.find(challenge.at("devCode").get<std::string>()), std::string::npos);
}

TEST_F(SignIn, TheLogHoldsOneLinePerRequestAndNoSecret) {
    start();
    auto http = service->client();
    const json challenge = begin("quiet@example.org");
    const auto verified = verify(challenge, challenge.at("devCode"));
    const std::string token = jsonOf(verified).at("token");
    http.Get("/api/translate/usage", bearer(token));
    http.Get("/api/translate/clips", {{"Cookie", "orbel_tr_session=" + token}});
    // The log is read after the service has stopped, when no more lines can be added.
    service->stop();

    const std::string log = service->log();
    EXPECT_EQ(log.find(challenge.at("devCode").get<std::string>()), std::string::npos);
    EXPECT_EQ(log.find(token), std::string::npos);
    EXPECT_EQ(log.find("orbel_tr_session"), std::string::npos);
    // The four lines are begin, verify, usage and clips, so starting and stopping must not add
    // lines of their own.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 4) << log;
}

}  // namespace
}  // namespace orbel::devservice::testing
