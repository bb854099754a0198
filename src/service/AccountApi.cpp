/*
 * Turns account operations into service calls and their JSON answers into typed results. Each
 * request method builds a ServiceCall, hands it to the transport and returns the transport's bool;
 * false means no request went out, so the completion will not run. Signing in takes two calls: the
 * id from the challenge goes back with the code. Answers pass through a lambda to a static parser,
 * or are read in place for the first sign-in step. Types are checked before values are read, so
 * odd answers give defaults, none or an error, not exceptions.
 */
#include "service/AccountApi.h"

namespace orbel {

namespace {

using nlohmann::json;

// A missing member, null or a value of another type gives none. The type test comes first because
// get<std::string>() throws on a value that is not a string.
std::optional<std::string> textMember(const json& object, const char* name) {
    const auto found = object.find(name);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

// A JSON number, integer or fractional; JSON has no other numbers, and Booleans are not numbers.
std::optional<double> numberMember(const json& object, const char* name) {
    const auto found = object.find(name);
    if (found == object.end() || !found->is_number()) return std::nullopt;
    return found->get<double>();
}

// The pointer refers into `object` itself, so it is good for no longer than that document lives.
const json* objectMember(const json& object, const char* name) {
    const auto found = object.find(name);
    if (found == object.end() || !found->is_object()) return nullptr;
    return &*found;
}

}  // namespace

bool AccountApi::beginSignIn(const std::string& base, const std::string& email,
                             std::function<void(std::variant<SignInChallenge, AuthError>)> completion) {
    const auto call = ServiceCall::post(kAuthPath, {{"action", "begin"}, {"email", email}});
    return transport_.sendStrict(base, call, "Could not send code.",
                                 [completion = std::move(completion)](StrictOutcome outcome) {
                                     if (auto* error = std::get_if<AuthError>(&outcome)) {
                                         completion(std::move(*error));
                                         return;
                                     }
                                     const json& answer = std::get<json>(outcome);
                                     // A success without an id still arrives as a SignInChallenge,
                                     // with id none, so the caller has to check it before
                                     // verifying.
                                     completion(SignInChallenge{textMember(answer, "id"), textMember(answer, "devCode")});
                                 });
}

bool AccountApi::verifySignIn(const std::string& base, const std::string& challengeId, const std::string& code,
                              std::function<void(std::variant<SignedInAccount, AuthError>)> completion) {
    const auto call =
        ServiceCall::post(kAuthPath, {{"action", "verify"}, {"id", challengeId}, {"code", code}, {"client", kClient}});
    return transport_.sendStrict(base, call, "Invalid code.",
                                 [completion = std::move(completion)](StrictOutcome outcome) {
                                     if (auto* error = std::get_if<AuthError>(&outcome)) {
                                         completion(std::move(*error));
                                         return;
                                     }
                                     // A status below 400 is not enough here: signedInAccount can
                                     // still turn the answer into an AuthError.
                                     completion(signedInAccount(std::get<json>(outcome)));
                                 });
}

bool AccountApi::logout(const std::string& base, const std::optional<std::string>& token) {
    ServiceCall call = ServiceCall::post(kAuthPath, {{"action", "logout"}}, BearerToken::given);
    // post() leaves the token none, and with BearerToken::given the transport sends nothing for
    // none or an empty text, so it must be set before the send.
    call.token = token;
    return transport_.sendFireAndForget(base, call);
}

bool AccountApi::completeOnboarding(const std::string& base) {
    return transport_.sendFireAndForget(
        base, ServiceCall::post(kAuthPath, {{"action", "complete_onboarding"}}, BearerToken::required));
}

bool AccountApi::refreshAccount(const std::string& base, std::function<void(AccountState)> completion) {
    return transport_.sendLenient(base, ServiceCall::get(kAuthPath, BearerToken::whenStored),
                                  [completion = std::move(completion)](const json& answer) {
                                      completion(accountState(answer));
                                  });
}

bool AccountApi::fetchUsage(const std::string& base, std::function<void(UsageReport)> completion) {
    return transport_.sendLenient(base, ServiceCall::get(kUsagePath, BearerToken::whenStored),
                                  [completion = std::move(completion)](const json& answer) {
                                      // An answer without a weekly object is dropped in silence,
                                      // so a caller cannot rely on this completion to learn that
                                      // the request ended.
                                      if (auto report = usageReport(answer)) completion(std::move(*report));
                                  });
}

std::variant<SignedInAccount, AuthError> AccountApi::signedInAccount(const json& answer) {
    const auto token = textMember(answer, "token");
    const json* account = objectMember(answer, "account");
    const auto email = account ? textMember(*account, "email") : std::nullopt;
    // An empty token could never be stored or sent; it is no token.
    if (!token || token->empty() || !email) return AuthError{500, "Unexpected sign-in response."};
    return SignedInAccount{*token, *email};
}

AccountState AccountApi::accountState(const json& answer) {
    AccountState state;
    const auto authenticated = answer.find("authenticated");
    // Only a JSON true counts; the text "yes" or the number 1 reads as false, and the type test
    // keeps get<bool>() from throwing.
    state.authenticated = authenticated != answer.end() && authenticated->is_boolean() && authenticated->get<bool>();
    if (const json* account = objectMember(answer, "account")) state.email = textMember(*account, "email");
    if (const json* weekly = objectMember(answer, "weekly")) {
        // Defaults apply member by member: a weekly object with just the label "Resets Tue" gives
        // 100 and that label.
        state.remainingPct = numberMember(*weekly, "remainingPct").value_or(100);
        state.resetLabel = textMember(*weekly, "resetLabel").value_or(kDefaultResetLabel);
    }
    return state;
}

std::optional<UsageReport> AccountApi::usageReport(const json& answer) {
    const json* weekly = objectMember(answer, "weekly");
    if (!weekly) return std::nullopt;
    UsageReport report;
    report.remainingPct = numberMember(*weekly, "remainingPct").value_or(100);
    report.resetLabel = textMember(*weekly, "resetLabel").value_or(kDefaultResetLabel);
    // Here the email sits at the top level of the answer, not under "account" as in accountState.
    report.email = textMember(answer, "email");
    return report;
}

}  // namespace orbel
