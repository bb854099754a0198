/*
 * Signs people in with a one-time code tied to an email address, then recognises them by session
 * token. begin() stores a challenge and hands its id and code to the caller; verify() takes both
 * back and, on a match, trades the challenge for a session, adding an account if the address has
 * none. The tables hold digests of codes and tokens, so a plain value the caller loses can't be
 * read back. The caller passes the current time in milliseconds.
 */
#include "AccountStore.h"

#include "CodeDigits.h"
#include "Secrets.h"

#include <algorithm>
#include <cctype>

namespace orbel::devservice {

AccountStore::AccountStore(Database& database, SignInLimits limits) : database_(database), limits_(limits) {}

// Returns the trimmed, lower-cased address, or an empty string when it is implausible: " A@B "
// gives "a@b", while "a@" fails because nothing follows the "@". Accounts and the request limit
// are keyed by this form, so changing it would part people from their existing accounts.
std::string AccountStore::normalizedEmail(const std::string& typed) {
    const auto first = typed.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = typed.find_last_not_of(" \t\r\n");
    std::string email = typed.substr(first, last - first + 1);
    std::transform(email.begin(), email.end(), email.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto at = email.rfind('@');
    // A leading "-" would read as an option to a mail program.
    const bool plausible =
        email.size() <= 254 && at != std::string::npos && at > 0 && at + 1 < email.size() && email.front() != '-' &&
        std::none_of(email.begin(), email.end(), [](unsigned char c) { return c < 0x21 || c == 0x7F; });
    return plausible ? email : std::string();
}

// Mixing in the challenge id gives the same code a different digest in each challenge. begin() and
// verify() must build it alike, or no code would match.
std::vector<unsigned char> AccountStore::codeDigest(const std::string& challengeId, const std::string& code) {
    return secrets::sha256(challengeId + ":" + code);
}

AccountStore::Challenge AccountStore::begin(const std::string& typedEmail, int64_t nowMs) {
    Challenge challenge;
    challenge.email = normalizedEmail(typedEmail);
    if (challenge.email.empty()) {
        challenge.outcome = Challenge::Outcome::invalidEmail;
        return challenge;
    }
    return database_.transaction([&](Database& db) {
        // Rows that have left the window go first, so the count below covers just the sliding
        // window. With a window of 60000 at time 100000, a request made at 40000 no longer counts.
        db.prepare("DELETE FROM code_requests WHERE requested_at <= ?1")
            .bind(1, nowMs - limits_.codeRequestWindowMs)
            .run();
        // Expired challenges stay for expiredKeptMs so that verify() can still answer "expired"
        // rather than "ended".
        db.prepare("DELETE FROM challenges WHERE expires_at <= ?1").bind(1, nowMs - limits_.expiredKeptMs).run();
        auto recent = db.prepare("SELECT COUNT(*) FROM code_requests WHERE email = ?1");
        recent.bind(1, challenge.email).step();
        // A refused request returns before the insert, so repeated tries while limited don't
        // prolong the wait.
        if (recent.integer(0) >= limits_.codeRequestsPerWindow) {
            challenge.outcome = Challenge::Outcome::rateLimited;
            return challenge;
        }
        db.prepare("INSERT INTO code_requests (email, requested_at) VALUES (?1, ?2)")
            .bind(1, challenge.email)
            .bind(2, nowMs)
            .run();
        challenge.id = secrets::newIdentifier();
        challenge.code = secrets::newCode();
        db.prepare("INSERT INTO challenges (id, email, code_hash, expires_at) VALUES (?1, ?2, ?3, ?4)")
            .bind(1, challenge.id)
            .bind(2, challenge.email)
            .bindBlob(3, codeDigest(challenge.id, challenge.code))
            .bind(4, nowMs + limits_.codeLifetimeMs)
            .run();
        return challenge;
    });
}

AccountStore::SignIn AccountStore::verify(const std::string& challengeId, const std::string& code,
                                          const std::string& client, int64_t nowMs) {
    const auto digits = asciiDecimalDigits(code);
    using Outcome = SignIn::Outcome;
    return database_.transaction([&](Database& db) -> SignIn {
        auto found = db.prepare("SELECT email, code_hash, expires_at FROM challenges WHERE id = ?1");
        found.bind(1, challengeId);
        if (!found.step()) return {Outcome::ended, {}, {}};
        const std::string email = found.text(0);
        const auto expected = found.blob(1);
        const int64_t expiresAt = found.integer(2);
        auto forget = [&] { db.prepare("DELETE FROM challenges WHERE id = ?1").bind(1, challengeId).run(); };
        // The expiry instant itself is already too late. Forgetting the challenge means a second
        // try with it gets "ended".
        if (nowMs >= expiresAt) {
            forget();
            return {Outcome::expired, {}, {}};
        }
        // Input that doesn't yield exactly eight digits skips the digest but still counts as a
        // failed attempt.
        const bool matches = digits && digits->size() == 8 &&
                             secrets::constantTimeEqual(codeDigest(challengeId, *digits), expected);
        if (!matches) {
            db.prepare("UPDATE challenges SET failed_attempts = failed_attempts + 1 WHERE id = ?1")
                .bind(1, challengeId)
                .run();
            // Runs after the increment, so the try that reaches the limit removes the challenge;
            // from then on even the right code gets "ended".
            db.prepare("DELETE FROM challenges WHERE id = ?1 AND failed_attempts >= ?2")
                .bind(1, challengeId)
                .bind(2, limits_.maxFailedAttempts)
                .run();
            return {Outcome::wrongCode, {}, {}};
        }
        // Removing the challenge in the transaction that creates the session makes the code work
        // once.
        forget();
        SignIn signIn{Outcome::signedIn, secrets::newToken(), Account{accountFor(db, email, nowMs), email}};
        db.prepare("INSERT INTO sessions (token_hash, account_id, client, created_at) VALUES (?1, ?2, ?3, ?4)")
            .bindBlob(1, secrets::sha256(signIn.token))
            .bind(2, signIn.account.id)
            .bind(3, client)
            .bind(4, nowMs)
            .run();
        return signIn;
    });
}

int64_t AccountStore::accountFor(Database& db, const std::string& email, int64_t nowMs) {
    // A returning address keeps its row and its created_at. As the insert may do nothing, the id
    // is read back by email, which finds the row in both cases.
    db.prepare("INSERT INTO accounts (email, created_at) VALUES (?1, ?2) ON CONFLICT (email) DO NOTHING")
        .bind(1, email)
        .bind(2, nowMs)
        .run();
    auto id = db.prepare("SELECT id FROM accounts WHERE email = ?1");
    id.bind(1, email).step();
    return id.integer(0);
}

std::optional<Account> AccountStore::accountForToken(const std::string& token) {
    if (token.empty()) return std::nullopt;
    return database_.run([&](Database& db) -> std::optional<Account> {
        auto query = db.prepare(
            "SELECT accounts.id, accounts.email FROM sessions JOIN accounts ON accounts.id = sessions.account_id "
            "WHERE sessions.token_hash = ?1");
        query.bindBlob(1, secrets::sha256(token));
        if (!query.step()) return std::nullopt;
        return Account{query.integer(0), query.text(1)};
    });
}

bool AccountStore::endSession(const std::string& token) {
    if (token.empty()) return false;
    return database_.run([&](Database& db) {
        db.prepare("DELETE FROM sessions WHERE token_hash = ?1").bindBlob(1, secrets::sha256(token)).run();
        // Must directly follow the delete, whose row count it reads; false means that no session
        // had this token.
        return db.changes() > 0;
    });
}

bool AccountStore::completeOnboarding(const std::string& token, int64_t nowMs) {
    const auto account = accountForToken(token);
    if (!account) return false;
    database_.run([&](Database& db) {
        // The NULL condition keeps the first completion time; a repeated call changes nothing and
        // still returns true.
        db.prepare(
              "UPDATE accounts SET onboarding_completed_at = ?1 WHERE id = ?2 AND onboarding_completed_at IS NULL")
            .bind(1, nowMs)
            .bind(2, account->id)
            .run();
    });
    return true;
}

}  // namespace orbel::devservice
