/*
 * Drives the sign-in flow through the real token store, transport and API, with the HTTP client,
 * keychain and main loop simulated. A test fills the surface's fields, calls the flow, inspects
 * the request that went out, then supplies the answer and runs the main loop. The recording
 * surface notes the order of field changes and success steps, and each step also notes what the
 * token store held at that moment. That is how the tests can check order as well as the final
 * state.
 */
#include "service/SignInFlow.h"

#include "backends/sim/SimPlatform.h"

#include <gtest/gtest.h>

namespace orbel {
namespace {

using nlohmann::json;

// A surface with its own column, recording its success steps and every field it was told of.
class RecordingSurface final : public ObservableObject, public SignInSurface {
public:
    explicit RecordingSurface(const SessionTokenStore& tokens) : tokens_(tokens) {
        // Records field names in the order they change. The observation is declared after the list
        // it writes to, so it is destroyed first.
        observation_ = observe([this](const Change& change) { changes.emplace_back(change.field); });
    }

    Published<std::string> email{*this, "email", ""};
    Published<std::string> code{*this, "code", ""};
    Published<std::optional<std::string>> challengeId{*this, "challengeId", std::nullopt};
    Published<std::optional<std::string>> devCode{*this, "devCode", std::nullopt};
    Published<bool> busy{*this, "busy", false};
    Published<std::optional<std::string>> status{*this, "status", std::nullopt};
    Published<std::optional<std::string>> error{*this, "error", std::nullopt};
    std::string base = "http://127.0.0.1:3003";
    std::vector<std::string> changes;
    std::vector<std::string> steps;

    std::string baseAddress() const override { return base; }
    // The flow writes through what this returns, and the tests then see the change in the
    // surface's own members.
    Fields fields() override { return {email, code, challengeId, devCode, busy, status, error}; }
    // Both values may be absent; an absent id overwrites the challenge that was there.
    void codeSent(const std::string& sentTo, std::optional<std::string> id, std::optional<std::string> dev) override {
        steps.push_back("codeSent " + sentTo);
        challengeId = std::move(id);
        devCode = std::move(dev);
    }
    // Reads the store at the moment of the call, so the recorded step shows whether the token had
    // been saved before the surface was told.
    void signedIn(const std::string& token, const std::string& signedInEmail) override {
        steps.push_back("signedIn " + token + " " + signedInEmail + " stored:" +
                        tokens_.readSessionToken().value_or("none"));
    }
    void signedOut() override {
        // In the same way, "stored:no" shows that the token was gone before the surface heard of
        // the sign-out.
        steps.push_back(std::string("signedOut stored:") + (tokens_.readSessionToken() ? "yes" : "no"));
    }

private:
    const SessionTokenStore& tokens_;
    Observation observation_;
};

class SignInFlowTest : public ::testing::Test {
protected:
    // A request without a body parses as JSON null instead of failing to parse.
    json lastBody() const { return json::parse(sim.http.lastRequest().body.value_or("null")); }
    std::optional<std::string> lastBearer() const {
        for (const auto& [name, value] : sim.http.lastRequest().headers) {
            if (name == "Authorization") return value;
        }
        return std::nullopt;
    }
    // The main loop has to run as well: the flow posts the clearing of busy to it, and until then
    // another request would be turned away.
    void answer(int status, const std::string& body) {
        sim.http.respondToLast(status, body);
        sim.mainLoop.runPending();
    }
    // Puts the surface in the state that a sent code leaves, without a request. The change list is
    // emptied last, so that these assignments are not taken for the flow's work.
    void pendingChallenge() {
        surface->challengeId = std::string("ch-1");
        surface->devCode = std::string("12345678");
        surface->changes.clear();
    }

    // Members are built in this order and each uses earlier ones, so the order of declaration
    // matters.
    SimPlatform sim;
    SessionTokenStore tokens{sim.secureStore, [] { return std::string(ORBEL_DEFAULT_SERVER_URL); }};
    ServiceTransport transport{sim.http, sim.codecs, tokens};
    AccountApi api{transport};
    SignInFlow flow{api, tokens, sim.mainLoop, sim.unicodeText};
    std::shared_ptr<RecordingSurface> surface = std::make_shared<RecordingSurface>(tokens);
};

TEST_F(SignInFlowTest, ABlankEmailSendsNothingAndChangesNothing) {
    // U+3000 is the ideographic space: trimming has to go beyond ASCII for this address to count
    // as blank.
    surface->email = " \t\u3000\n";
    surface->changes.clear();
    flow.sendSignInCode(surface);
    EXPECT_TRUE(sim.http.exchanges().empty());
    EXPECT_TRUE(surface->changes.empty());
}

TEST_F(SignInFlowTest, ACodeRequestSendsTheTrimmedAddressAndDropsBusyInAStepOfItsOwn) {
    surface->email = "  ada@example.org \n";
    surface->error = std::string("old error");
    surface->status = std::string("old status");
    flow.sendSignInCode(surface);
    ASSERT_EQ(sim.http.exchanges().size(), 1u);
    EXPECT_EQ(sim.http.lastRequest().url, "http://127.0.0.1:3003/api/translate/auth");
    EXPECT_EQ(lastBody(), (json{{"action", "begin"}, {"email", "ada@example.org"}}));
    // No token has been saved in this test, so the request goes out without a bearer.
    EXPECT_FALSE(lastBearer());
    EXPECT_TRUE(surface->busy);
    EXPECT_FALSE(surface->error->has_value());
    EXPECT_FALSE(surface->status->has_value());

    // Drops the changes made while sending, so that the last entry checked below comes from the
    // answer.
    surface->changes.clear();
    answer(200, R"({"id":"ch-9","devCode":"87654321"})");
    EXPECT_EQ(surface->steps, (std::vector<std::string>{"codeSent ada@example.org"}));
    EXPECT_EQ(surface->challengeId.get(), "ch-9");
    EXPECT_EQ(surface->devCode.get(), "87654321");
    EXPECT_FALSE(surface->busy);
    EXPECT_EQ(surface->changes.back(), "busy") << "busy clears after the answer's own changes";
}

TEST_F(SignInFlowTest, AnAnswerWithoutAnIdLeavesNoChallenge) {
    pendingChallenge();
    surface->email = "ada@example.org";
    flow.sendSignInCode(surface);
    // An id that is a number counts as no id. The answer is still a success, so codeSent runs,
    // clears "ch-1" and takes the new hint.
    answer(200, R"({"devCode":"87654321","id":5})");
    EXPECT_FALSE(surface->challengeId->has_value());
    EXPECT_EQ(surface->devCode.get(), "87654321");
}

TEST_F(SignInFlowTest, AFailedCodeRequestShowsWhyAndKeepsThePendingChallenge) {
    // The three sources of the message: the service's own "error" text, the fallback when the body
    // is not JSON, and the transport's description when there was no response at all.
    const std::pair<HttpResult, std::string> cases[] = {
        {HttpResponse{429, {}, R"({"error":"Too many codes."})"}, "Too many codes."},
        {HttpResponse{500, {}, "<html>"}, "Could not send code."},
        {TransportError{"Could not connect to 127.0.0.1: Connection refused"},
         "Could not connect to 127.0.0.1: Connection refused"},
    };
    for (const auto& [result, message] : cases) {
        // Needed in each round, because sending a code clears the hint that is checked below.
        pendingChallenge();
        surface->email = "ada@example.org";
        flow.sendSignInCode(surface);
        EXPECT_FALSE(surface->devCode->has_value()) << "the hint belongs to the answer being waited for";
        // Answered by index because a transport error has no status or body to pass to answer().
        // The list grows each round, so the newest exchange is the last.
        sim.http.respond(sim.http.exchanges().size() - 1, result);
        sim.mainLoop.runPending();
        EXPECT_EQ(surface->error.get(), message);
        EXPECT_EQ(surface->challengeId.get(), "ch-1");
        EXPECT_FALSE(surface->busy);
        EXPECT_TRUE(surface->steps.empty());
    }
}

TEST_F(SignInFlowTest, WithoutAUrlNothingIsSentAndBusyClears) {
    surface->base = "not a url";
    surface->email = "ada@example.org";
    flow.sendSignInCode(surface);
    // Without a challenge, verify would return before it reached the API, and the second half
    // would show nothing.
    pendingChallenge();
    surface->code = "12345678";
    flow.verifySignInCode(surface);
    EXPECT_TRUE(sim.http.exchanges().empty());
    // The main loop has not run here: the flow itself drops busy when the API reports that nothing
    // was sent.
    EXPECT_FALSE(surface->busy);
    EXPECT_FALSE(surface->error->has_value());
}

TEST_F(SignInFlowTest, OnlyExactlyEightDigitsAreSentAsTyped) {
    // Spaces and hyphens are dropped before counting. The Arabic-Indic digits count as eight and
    // go out unconverted, while seven or nine digits are refused.
    const std::pair<const char*, std::optional<const char*>> cases[] = {
        {"1234 5678", "12345678"},
        {"1234-5678", "12345678"},
        {"\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668", "\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668"},
        {"1234567", std::nullopt},
        {"123456789", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [typed, sent] : cases) {
        SCOPED_TRACE(typed);
        pendingChallenge();
        // The previous round's error would otherwise still be there, and the check on the message
        // has to see what this round wrote.
        surface->error = std::nullopt;
        surface->code = typed;
        const auto before = sim.http.exchanges().size();
        flow.verifySignInCode(surface);
        if (!sent) {
            EXPECT_EQ(sim.http.exchanges().size(), before);
            EXPECT_EQ(surface->error.get(), "Enter all 8 digits.");
            EXPECT_FALSE(surface->busy);
            continue;
        }
        ASSERT_EQ(sim.http.exchanges().size(), before + 1);
        EXPECT_EQ(lastBody(), (json{{"action", "verify"}, {"id", "ch-1"}, {"code", *sent}, {"client", "mac"}}));
        EXPECT_TRUE(surface->busy);
        EXPECT_EQ(surface->devCode.get(), "12345678") << "the hint stays while verifying";
        // Any answer will do; it ends the request so that busy clears. With busy still set, the
        // next round would return early.
        answer(401, "{}");
    }
}

TEST_F(SignInFlowTest, WithoutAChallengeVerifyDoesNothing) {
    // Also too short, yet no message about digits appears, because the challenge is checked before
    // the code.
    surface->code = "12";
    surface->changes.clear();
    flow.verifySignInCode(surface);
    EXPECT_TRUE(surface->changes.empty());
    EXPECT_TRUE(sim.http.exchanges().empty());
}

TEST_F(SignInFlowTest, ASuccessStoresTheTokenFirstAndSignsInTheAccountTheAnswerNames) {
    pendingChallenge();
    surface->email = "typed@example.org";
    surface->code = "12345678";
    flow.verifySignInCode(surface);
    // The account's address differs from the typed one, and the step below shows that the answer's
    // address is used.
    answer(200, R"({"token":"tok-1","account":{"email":"named@example.org"}})");
    EXPECT_EQ(surface->steps, (std::vector<std::string>{"signedIn tok-1 named@example.org stored:tok-1"}));
    EXPECT_FALSE(surface->busy);

    // A second sign-in replaces the token without logging the first one out.
    pendingChallenge();
    // The code typed earlier is still in its field, so the new challenge is all that this round
    // needs.
    flow.verifySignInCode(surface);
    answer(200, R"({"token":"tok-2","account":{"email":"named@example.org"}})");
    EXPECT_EQ(tokens.readSessionToken(), "tok-2");
    // Two verifications and nothing else: a logout for tok-1 would have made it three.
    EXPECT_EQ(sim.http.exchanges().size(), 2u);
}

TEST_F(SignInFlowTest, ASessionTheKeychainCannotKeepIsSaidSoAndHoldsForThisRun) {
    const struct {
        bool available, locked;
        const char* notice;
    } cases[] = {{false, false, SignInFlow::kNotKeptNoStore}, {true, true, SignInFlow::kNotKeptLocked}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notice);
        sim.secureStore.available = c.available;
        sim.secureStore.locked = c.locked;
        pendingChallenge();
        surface->code = "12345678";
        flow.verifySignInCode(surface);
        answer(200, R"({"token":"tok-mem","account":{"email":"named@example.org"}})");
        EXPECT_EQ(surface->steps.back(), "signedIn tok-mem named@example.org stored:tok-mem");
        // The flow sets the notice after signedIn, so that whatever a surface resets there does
        // not wipe it.
        EXPECT_EQ(surface->status.get(), std::optional<std::string>(c.notice));
        EXPECT_TRUE(sim.secureStore.items.empty());
        // What goes to the service next carries the session.
        api.fetchUsage(surface->base, [](auto) {});
        // The transport got its token from memory here, as the keychain has no items.
        EXPECT_EQ(lastBearer(), "Bearer tok-mem");
        flow.signOut(surface);
        // Sign-out must empty the memory copy too, since the store never held this token.
        EXPECT_FALSE(tokens.readSessionToken());
    }
}

TEST_F(SignInFlowTest, WhileARequestIsOutAgainSendsNothingMore) {
    surface->email = "ada@example.org";
    // The first call sets busy and the other nine return at once, so one exchange goes out. After
    // the answer, ten verify calls add one more, which makes two.
    for (int i = 0; i < 10; ++i) flow.sendSignInCode(surface);
    EXPECT_EQ(sim.http.exchanges().size(), 1u);
    answer(200, R"({"id":"ch-1"})");
    surface->code = "12345678";
    for (int i = 0; i < 10; ++i) flow.verifySignInCode(surface);
    EXPECT_EQ(sim.http.exchanges().size(), 2u);
}

TEST_F(SignInFlowTest, AFailedVerificationShowsWhyKeepsTheChallengeAndStoresNothing) {
    // A token from before shows that a failed verification neither replaces nor deletes what is
    // stored.
    tokens.saveSessionToken("earlier");
    // Both are answered with status 200, yet an answer that lacks the account or the token counts
    // as a failure.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"token":"t"})", "Unexpected sign-in response."},
        {R"({"account":{"email":"a@b.c"}})", "Unexpected sign-in response."},
    };
    for (const auto& [body, message] : cases) {
        pendingChallenge();
        surface->code = "12345678";
        flow.verifySignInCode(surface);
        answer(200, body);
        EXPECT_EQ(surface->error.get(), message);
        EXPECT_EQ(tokens.readSessionToken(), "earlier");
        EXPECT_EQ(surface->challengeId.get(), "ch-1");
    }
    for (const auto& [status, body, message] : {std::tuple{400, "{}", "Invalid code."},
                                                std::tuple{400, R"({"error":"Code expired."})", "Code expired."}}) {
        // The challenge and the code are left over from the loop above: that this request goes out
        // shows a failed attempt can be followed by another.
        flow.verifySignInCode(surface);
        answer(status, body);
        EXPECT_EQ(surface->error.get(), message);
    }
    EXPECT_TRUE(surface->steps.empty());
}

TEST_F(SignInFlowTest, SignOutIsLocalFirstAndTheLogoutCarriesTheOldToken) {
    flow.signOut(surface);
    // The surface is told of the sign-out even when there was no token to delete.
    EXPECT_EQ(surface->steps, (std::vector<std::string>{"signedOut stored:no"}));
    EXPECT_TRUE(sim.http.exchanges().empty()) << "no token, no logout";

    tokens.saveSessionToken("tok-old");
    flow.signOut(surface);
    EXPECT_EQ(surface->steps.back(), "signedOut stored:no");
    ASSERT_EQ(sim.http.exchanges().size(), 1u);
    EXPECT_EQ(lastBody(), (json{{"action", "logout"}}));
    // The store is already empty when this request is built. The flow read the token before
    // deleting it and hands it to the logout call.
    EXPECT_EQ(lastBearer(), "Bearer tok-old");
    sim.http.respond(0, TransportError{"unreachable"});
    surface->changes.clear();
    sim.mainLoop.runPending();
    EXPECT_TRUE(surface->changes.empty()) << "the logout's outcome is ignored";
}

}  // namespace
}  // namespace orbel
