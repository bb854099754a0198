#pragma once

#include "service/ServiceTransport.h"

#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace orbel {

// The answer to a request for a code: the challenge to send back, and the code itself from a development service.
struct SignInChallenge {
    std::optional<std::string> id;
    std::optional<std::string> devCode;
};

// A verified sign-in.
struct SignedInAccount {
    std::string token;
    std::string email;
    friend bool operator==(const SignedInAccount&, const SignedInAccount&) = default;
};

struct AccountState {
    bool authenticated = false;
    std::optional<std::string> email;
    double remainingPct = 100;
    std::string resetLabel = "Resets Mon";
};

struct UsageReport {
    double remainingPct = 100;
    std::string resetLabel = "Resets Mon";
    std::optional<std::string> email;  // none reads as signed out
};

// The account calls of the service on "/api/translate/auth" and "/api/translate/usage", with every member they
// send and read. Each answers whether a request went out; the completions run on the main loop.
class AccountApi {
public:
    static constexpr const char* kAuthPath = "/api/translate/auth";
    static constexpr const char* kUsagePath = "/api/translate/usage";
    static constexpr const char* kClient = "mac";
    static constexpr const char* kDefaultResetLabel = "Resets Mon";

    explicit AccountApi(ServiceTransport& transport) : transport_(transport) {}

    bool beginSignIn(const std::string& base, const std::string& email,
                     std::function<void(std::variant<SignInChallenge, AuthError>)> completion);
    bool verifySignIn(const std::string& base, const std::string& challengeId, const std::string& code,
                      std::function<void(std::variant<SignedInAccount, AuthError>)> completion);
    // Fire-and-forget notices that carry `token` as their bearer; none goes out without a token.
    bool logout(const std::string& base, const std::optional<std::string>& token);
    bool completeOnboarding(const std::string& base);
    // Lenient reads with the stored token when there is one; a failure never reaches the completion.
    bool refreshAccount(const std::string& base, std::function<void(AccountState)> completion);
    bool fetchUsage(const std::string& base, std::function<void(UsageReport)> completion);

    // The answers as the calls read them; exposed for the parsers' own tests.
    static std::variant<SignedInAccount, AuthError> signedInAccount(const nlohmann::json& answer);
    static AccountState accountState(const nlohmann::json& answer);
    // None when "weekly" is missing or not an object: such an answer changes nothing.
    static std::optional<UsageReport> usageReport(const nlohmann::json& answer);

private:
    ServiceTransport& transport_;
};

}  // namespace orbel
