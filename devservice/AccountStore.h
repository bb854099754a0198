#pragma once

#include "Database.h"

#include <cstdint>
#include <optional>
#include <string>

namespace orbel::devservice {

struct Account {
    int64_t id = 0;
    std::string email;
};

struct SignInLimits {
    int64_t codeLifetimeMs = 10 * 60 * 1000;
    int64_t maxFailedAttempts = 5;
    int64_t codeRequestsPerWindow = 5;
    int64_t codeRequestWindowMs = 10 * 60 * 1000;
    // An expired challenge is remembered this long, so that its code can be answered as expired, not unknown.
    int64_t expiredKeptMs = 24 * 60 * 60 * 1000;
};

// Accounts, sign-in challenges and sessions. Codes and session tokens are kept only as SHA-256 digests.
class AccountStore {
public:
    struct Challenge {
        enum class Outcome { started, invalidEmail, rateLimited } outcome = Outcome::started;
        std::string id;
        std::string code;
        std::string email;
    };
    struct SignIn {
        // ended: no such challenge, or it was used or tried too often.
        enum class Outcome { signedIn, wrongCode, expired, ended } outcome = Outcome::signedIn;
        std::string token;
        Account account;
    };

    AccountStore(Database& database, SignInLimits limits);

    // `nowMs` is milliseconds since the epoch; the store has no clock of its own.
    Challenge begin(const std::string& typedEmail, int64_t nowMs);
    // Only a signed-in outcome carries a token and an account.
    SignIn verify(const std::string& challengeId, const std::string& code, const std::string& client, int64_t nowMs);
    std::optional<Account> accountForToken(const std::string& token);
    bool endSession(const std::string& token);
    bool completeOnboarding(const std::string& token, int64_t nowMs);

    // Trimmed and lower-cased, or empty when the text is not an e-mail address.
    static std::string normalizedEmail(const std::string& typed);

private:
    static std::vector<unsigned char> codeDigest(const std::string& challengeId, const std::string& code);
    static int64_t accountFor(Database& db, const std::string& email, int64_t nowMs);

    Database& database_;
    SignInLimits limits_;
};

}  // namespace orbel::devservice
