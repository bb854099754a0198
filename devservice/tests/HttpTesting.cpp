/*
 * Lets the HTTP tests act as a client with a session: CookieJar folds the cookies of each answer
 * into a map and writes them back as one request header, beside small helpers that send and read
 * JSON.
 */
#include "HttpTesting.h"

namespace orbel::devservice::testing {

void CookieJar::take(const httplib::Result& result) {
    if (!result) return;
    // An answer may set several cookies, each in a header of its own.
    const auto range = result->headers.equal_range("Set-Cookie");
    for (auto header = range.first; header != range.second; ++header) {
        const std::string& text = header->second;
        const auto equals = text.find('=');
        const auto end = text.find(';');
        const std::string name = text.substr(0, equals);
        // For "orbel_library=abc; Path=/" the equals sign is at 13 and the semicolon at 17, which
        // leaves 3 characters; without a semicolon, substr stops at the end of the text.
        const std::string value = text.substr(equals + 1, end - equals - 1);
        if (text.find("Max-Age=0") != std::string::npos) {
            cookies_.erase(name);
        } else {
            cookies_[name] = value;
        }
    }
}

httplib::Headers CookieJar::headers() const {
    std::string line;
    for (const auto& [name, value] : cookies_) line += (line.empty() ? "" : "; ") + name + "=" + value;
    if (line.empty()) return {};
    return {{"Cookie", line}};
}

std::string CookieJar::value(const std::string& name) const {
    const auto found = cookies_.find(name);
    return found == cookies_.end() ? std::string() : found->second;
}

nlohmann::json jsonOf(const httplib::Result& result) {
    if (!result) return nullptr;
    // The final false turns malformed JSON into a discarded value instead of an exception.
    return nlohmann::json::parse(result->body, nullptr, false);
}

httplib::Result postJson(httplib::Client& client, const std::string& path, const nlohmann::json& body,
                         const httplib::Headers& headers) {
    return client.Post(path.c_str(), headers, body.dump(), "application/json");
}

httplib::Headers bearer(const std::string& token) { return {{"Authorization", "Bearer " + token}}; }

}  // namespace orbel::devservice::testing
