#pragma once

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orbel::devservice::http {

constexpr const char* kSessionCookie = "orbel_tr_session";
constexpr const char* kLibraryCookie = "orbel_library";

int64_t nowMillis();

// The body as a JSON object, or nothing (and a 400 answer already written) when it is not one.
std::optional<nlohmann::json> objectBody(const httplib::Request& request, httplib::Response& response);
// The same, with the string member `key` moved out of the object into `text` (nothing when it is missing or not a
// string): a large member is then never parsed into the tree nor copied out of it.
std::optional<nlohmann::json> objectBody(const httplib::Request& request, httplib::Response& response,
                                         const char* key, std::optional<std::string>& text);
// The member as text, or nothing when it is missing or not a string.
std::optional<std::string> textMember(const nlohmann::json& object, const char* key);

void sendJson(httplib::Response& response, int status, const nlohmann::json& body);
void sendError(httplib::Response& response, int status, const std::string& message);

// The value of a cookie the request carries, or nothing.
std::optional<std::string> cookie(const httplib::Request& request, std::string_view name);
// The token of an "Authorization: Bearer ..." header, or the empty text.
std::string bearerToken(const httplib::Request& request);
// A lasting cookie for every path of the service that scripts cannot read. It outlives the client's process, so
// that its shared HTTP session still names the owner of a clip library after a restart.
void setCookie(httplib::Response& response, std::string_view name, std::string_view value);
void clearCookie(httplib::Response& response, std::string_view name);

// RFC 3986 percent-decoding ("+" stays "+"); nothing when an escape is malformed.
std::optional<std::string> percentDecoded(std::string_view text);
// The raw query of the request target, after the first "?"; nothing when there is none.
std::optional<std::string_view> rawQuery(const httplib::Request& request);

}  // namespace orbel::devservice::http
