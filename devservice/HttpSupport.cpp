/*
 * Helpers the HTTP endpoints share for reading requests and writing answers. On the way in they
 * parse a JSON body, pick out cookies, a bearer token and the raw query, and decode percent
 * escapes; missing or malformed input comes back as an empty result, not an exception. The body
 * readers also write the refusal themselves, through sendError and sendJson, so a caller that gets
 * nothing from them just returns.
 */
#include "HttpSupport.h"

#include "LiftedMember.h"

#include <cctype>
#include <chrono>

namespace orbel::devservice::http {

// Wall-clock time since the Unix epoch; it can jump when the system clock is set, so it does not
// suit measuring durations.
int64_t nowMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::optional<nlohmann::json> objectBody(const httplib::Request& request, httplib::Response& response) {
    // The last argument turns exceptions off: malformed text gives a discarded value, which the
    // next check catches.
    auto body = nlohmann::json::parse(request.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
        sendError(response, 400, "The request body must be a JSON object.");
        return std::nullopt;
    }
    return body;
}

// Tries to cut the member out of the raw text first and parses only the rest; if that fails, it
// parses the whole body and moves the string out of the tree. With key "image",
// {"image":"x","question":"q"} gives `text` "x" and the object {"question":"q"}. On a 400 `text`
// is left untouched.
std::optional<nlohmann::json> objectBody(const httplib::Request& request, httplib::Response& response,
                                         const char* key, std::optional<std::string>& text) {
    auto lifted = liftStringMember(request.body, key);
    auto body = nlohmann::json::parse(lifted ? lifted->rest : request.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
        sendError(response, 400, "The request body must be a JSON object.");
        return std::nullopt;
    }
    const auto found = body.find(key);
    if (lifted) {
        text = std::move(lifted->value);
    } else if (found != body.end() && found->is_string()) {
        text = std::move(found->get_ref<std::string&>());
    } else {
        text.reset();
    }
    // The key goes in either case, even when its value was not a string, so callers do not meet it
    // in the object.
    if (found != body.end()) body.erase(found);
    return body;
}

std::optional<std::string> textMember(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

void sendJson(httplib::Response& response, int status, const nlohmann::json& body) {
    response.status = status;
    response.set_header("Cache-Control", "no-store");
    // The replace handler puts U+FFFD in place of invalid UTF-8, where the default would throw.
    response.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
}

void sendError(httplib::Response& response, int status, const std::string& message) {
    sendJson(response, status, {{"error", message}});
}

// Looks through all Cookie headers, and the first match wins. In "a=1; b=2" the second pair is "
// b=2", whose leading space is dropped before the names are compared. The split is at the first
// "=", so "t=x=y" has the value "x=y".
std::optional<std::string> cookie(const httplib::Request& request, std::string_view name) {
    const auto headers = request.headers.equal_range("Cookie");
    for (auto header = headers.first; header != headers.second; ++header) {
        std::string_view rest = header->second;
        while (!rest.empty()) {
            const auto end = rest.find(';');
            std::string_view pair = rest.substr(0, end);
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
            while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
            const auto equals = pair.find('=');
            if (equals != std::string_view::npos && pair.substr(0, equals) == name) {
                return std::string(pair.substr(equals + 1));
            }
        }
    }
    return std::nullopt;
}

// The scheme matches in any letter case: "Bearer abc" and "BEARER abc" both give "abc". A header
// with nothing after the scheme counts as having no token.
std::string bearerToken(const httplib::Request& request) {
    const std::string header = request.get_header_value("Authorization");
    constexpr std::string_view kScheme = "bearer ";
    if (header.size() <= kScheme.size()) return {};
    for (size_t i = 0; i < kScheme.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(header[i])) != kScheme[i]) return {};
    }
    return header.substr(kScheme.size());
}

namespace {

// Name and value are written as they stand, so neither may contain a ";".
void addCookie(httplib::Response& response, std::string_view name, std::string_view value, int64_t maxAgeSeconds) {
    response.set_header("Set-Cookie", std::string(name) + "=" + std::string(value) +
                                          "; Path=/; HttpOnly; SameSite=Lax; Max-Age=" + std::to_string(maxAgeSeconds));
}

}  // namespace

void setCookie(httplib::Response& response, std::string_view name, std::string_view value) {
    // 400 days, which is 34,560,000 seconds.
    addCookie(response, name, value, 400 * 24 * 60 * 60);
}

// A Max-Age of 0 makes the browser drop the cookie; the path has to equal the one it was set with,
// which sharing addCookie ensures.
void clearCookie(httplib::Response& response, std::string_view name) { addCookie(response, name, "", 0); }

// "a%20b" becomes "a b": 2 * 16 + 0 is 32, a space. The result may hold any byte, zero included,
// and is not checked to be UTF-8.
std::optional<std::string> percentDecoded(std::string_view text) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must be there, so "%4" at the end of the text fails.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hex(text[i + 1]);
        const int low = hex(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

// The view points into the request's target and must not outlive it. "/a?" gives an empty query,
// "/a" gives nothing.
std::optional<std::string_view> rawQuery(const httplib::Request& request) {
    const std::string_view target = request.target;
    const auto mark = target.find('?');
    if (mark == std::string_view::npos) return std::nullopt;
    return target.substr(mark + 1);
}

}  // namespace orbel::devservice::http
