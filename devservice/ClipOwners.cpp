/*
 * Decides whose clips a request works on. A session that leads to an account wins, then a
 * well-formed library cookie; failing both, a new anonymous library is started and its cookie set.
 * The prefix of the key tells the two kinds of owner apart.
 */
#include "ClipOwners.h"

#include "HttpSupport.h"
#include "Secrets.h"

#include <cctype>

namespace orbel::devservice::clip_owners {

namespace {

constexpr std::string_view kLibraryPrefix = "library:";

// The cookie is a bearer secret of its own, so only its digest names the library.
std::string ofLibraryCookie(const std::string& value) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string key(kLibraryPrefix);
    for (unsigned char byte : secrets::sha256(value)) {
        // Each byte becomes two digits, high half first: 0xAF gives "af". The 32 bytes of the
        // digest thus make a key of 72 characters with the prefix.
        key += kHex[byte >> 4];
        key += kHex[byte & 0x0F];
    }
    return key;
}

// Accepts exactly 43 letters, digits, dashes and underscores; ofRequest() replaces anything else
// with a new cookie.
bool isLibraryCookie(const std::string& value) {
    if (value.size() != 43) return false;
    for (unsigned char c : value) {
        if (!std::isalnum(c) && c != '-' && c != '_') return false;
    }
    return true;
}

}  // namespace

std::string ofAccount(int64_t accountId) { return "account:" + std::to_string(accountId); }

bool isAnonymous(const std::string& owner) { return owner.compare(0, kLibraryPrefix.size(), kLibraryPrefix) == 0; }

// Gives nothing both without a cookie and for a token with no account, so an ended session falls
// back to the anonymous library.
std::optional<std::string> ofSession(AccountStore& accounts, const httplib::Request& request) {
    const auto token = http::cookie(request, http::kSessionCookie);
    if (!token) return std::nullopt;
    const auto account = accounts.accountForToken(*token);
    if (!account) return std::nullopt;
    return ofAccount(account->id);
}

std::string ofRequest(AccountStore& accounts, const httplib::Request& request, httplib::Response& response) {
    if (auto owner = ofSession(accounts, request)) return *owner;
    const auto library = http::cookie(request, http::kLibraryCookie);
    if (library && isLibraryCookie(*library)) return ofLibraryCookie(*library);
    // The browser gets the token and the key is made from its digest, so the same cookie leads to
    // the same library next time.
    const std::string fresh = secrets::newToken();
    http::setCookie(response, http::kLibraryCookie, fresh);
    return ofLibraryCookie(fresh);
}

}  // namespace orbel::devservice::clip_owners
