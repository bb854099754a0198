/*
 * Turns sign-in and usage requests into calls on the account store and the weekly allowance, and
 * their outcomes into JSON answers. A POST is routed by the "action" text of its body: "begin"
 * creates a challenge, "verify" trades its id and code for a session token, and the two remaining
 * actions work on the session named by the request's token. Handlers keep nothing between
 * requests; what lasts is in the store and the allowance.
 */
#include "AuthApi.h"

#include "HttpSupport.h"

#include <ctime>

namespace orbel::devservice {

namespace {

// The allowance is asked in whole seconds while the account store takes milliseconds, so the two
// times must not be swapped.
std::time_t nowSeconds() { return static_cast<std::time_t>(http::nowMillis() / 1000); }

}  // namespace

// Sends just these two members of the status; the others stay inside the service.
nlohmann::json weeklyJson(const WeeklyStatus& status) {
    return {{"remainingPct", status.remainingPct}, {"resetLabel", status.resetLabel}};
}

AuthApi::AuthApi(AccountStore& accounts, WeeklyAllowance& allowance, std::optional<MailCommand> mail)
    : accounts_(accounts), allowance_(allowance), mail_(std::move(mail)) {}

// The handlers capture this object by pointer, so it must outlive the server's use of them.
void AuthApi::install(httplib::Server& server) {
    server.Post("/api/translate/auth", [this](const auto& request, auto& response) { post(request, response); });
    server.Get("/api/translate/auth", [this](const auto& request, auto& response) { accountState(request, response); });
    server.Get("/api/translate/usage", [this](const auto& request, auto& response) { usage(request, response); });
}

// logout and complete_onboarding get the request rather than the body, because they identify the
// session by its token.
void AuthApi::post(const httplib::Request& request, httplib::Response& response) {
    const auto body = http::objectBody(request, response);
    // objectBody() was given the response as well, so nothing is sent from here when it yields no
    // object.
    if (!body) return;
    const auto action = http::textMember(*body, "action");
    if (!action) return http::sendError(response, 400, "Missing action.");
    if (*action == "begin") return begin(*body, response);
    if (*action == "verify") return verify(*body, response);
    if (*action == "logout") return logout(request, response);
    if (*action == "complete_onboarding") return completeOnboarding(request, response);
    http::sendError(response, 400, "Unknown action.");
}

// Each refusal returns from the switch, so the code after it runs only for a started challenge,
// the one case with a code to deliver.
void AuthApi::begin(const nlohmann::json& body, httplib::Response& response) {
    const auto email = http::textMember(body, "email");
    if (!email) return http::sendError(response, 400, "Enter your e-mail address.");
    const auto challenge = accounts_.begin(*email, http::nowMillis());
    switch (challenge.outcome) {
        case AccountStore::Challenge::Outcome::invalidEmail:
            return http::sendError(response, 400, "Enter a valid e-mail address.");
        case AccountStore::Challenge::Outcome::rateLimited:
            // Retry-After counts seconds: 600 equals the default request window of 10 minutes in
            // SignInLimits. It is a fixed text and does not follow other limits given to the
            // store.
            response.set_header("Retry-After", "600");
            return http::sendError(response, 429, "Too many codes were requested for this address. Try again later.");
        case AccountStore::Challenge::Outcome::started: break;
    }
    // Mail goes to the address the store returned, not to the text as typed. Without a mail
    // command this step is skipped and the answer below is the same.
    if (mail_) mail_->deliver(challenge.email, challenge.code);
    // A development service hands the code back so that sign-in works without a mail server.
    http::sendJson(response, 200, {{"id", challenge.id}, {"devCode", challenge.code}});
}

void AuthApi::verify(const nlohmann::json& body, httplib::Response& response) {
    const auto id = http::textMember(body, "id");
    const auto code = http::textMember(body, "code");
    if (!id || !code) return http::sendError(response, 400, "Missing id or code.");
    // The client's name is optional and comes from the request, so it is cut to 32 bytes before it
    // reaches the store.
    std::string client = http::textMember(body, "client").value_or("unknown");
    if (client.size() > 32) client.resize(32);
    const auto signIn = accounts_.verify(*id, *code, client, http::nowMillis());
    using Outcome = AccountStore::SignIn::Outcome;
    // Expired and ended both send the user for a new code, while a wrong code asks for no new one.
    // The token and account are read only after the switch, since no other outcome carries them.
    switch (signIn.outcome) {
        case Outcome::wrongCode:
            return http::sendError(response, 400, "Invalid code.");
        case Outcome::expired:
            return http::sendError(response, 400, "This code has expired. Ask for a new code.");
        case Outcome::ended:
            return http::sendError(response, 400, "This code can no longer be used. Ask for a new code.");
        case Outcome::signedIn:
            break;
    }
    // The token goes out twice: the cookie lets clip_owners::ofSession() find the account, and the
    // body gives the client the value itself.
    http::setCookie(response, http::kSessionCookie, signIn.token);
    http::sendJson(response, 200, {{"token", signIn.token}, {"account", {{"email", signIn.account.email}}}});
}

void AuthApi::logout(const httplib::Request& request, httplib::Response& response) {
    // The cookie is cleared only when a session was really ended; a token without one gets 401 and
    // its cookie is left alone.
    if (!accounts_.endSession(http::bearerToken(request))) return http::sendError(response, 401, "Not signed in.");
    http::clearCookie(response, http::kSessionCookie);
    http::sendJson(response, 200, {{"ok", true}});
}

void AuthApi::completeOnboarding(const httplib::Request& request, httplib::Response& response) {
    if (!accounts_.completeOnboarding(http::bearerToken(request), http::nowMillis())) {
        return http::sendError(response, 401, "Not signed in.");
    }
    http::sendJson(response, 200, {{"ok", true}});
}

// Unlike usage(), this answers 401 for a missing token too, and gives no allowance with it.
void AuthApi::accountState(const httplib::Request& request, httplib::Response& response) {
    const auto account = accounts_.accountForToken(http::bearerToken(request));
    if (!account) {
        return http::sendJson(response, 401, {{"authenticated", false}, {"error", "Not signed in."}});
    }
    http::sendJson(response, 200,
                   {{"authenticated", true},
                    {"account", {{"email", account->email}}},
                    {"weekly", weeklyJson(allowance_.status(account->id, nowSeconds()))}});
}

void AuthApi::usage(const httplib::Request& request, httplib::Response& response) {
    const std::string token = http::bearerToken(request);
    const auto account = accounts_.accountForToken(token);
    if (!account) {
        // Without an account the allowance is untouched; the missing "email" tells the client it is signed out.
        const nlohmann::json full = weeklyJson(WeeklyStatus{100, WeeklyAllowance::resetLabel(nowSeconds()), 0, 0});
        // No token at all is an ordinary signed-out visitor and gets 200; a token that matches no
        // account gets 401, with the same full allowance in the body.
        if (token.empty()) return http::sendJson(response, 200, {{"weekly", full}});
        return http::sendJson(response, 401, {{"weekly", full}, {"error", "Not signed in."}});
    }
    http::sendJson(response, 200,
                   {{"weekly", weeklyJson(allowance_.status(account->id, nowSeconds()))}, {"email", account->email}});
}

}  // namespace orbel::devservice
