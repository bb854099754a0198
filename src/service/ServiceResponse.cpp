/*
 * Reads an HTTP result in two ways, both parsing the body through parsedObject. Strict reading
 * turns a transport failure or a status of 400 and up into an AuthError; lenient reading ignores
 * the status but needs a JSON object.
 */
#include "service/ServiceResponse.h"

namespace orbel {

namespace {

std::optional<nlohmann::json> parsedObject(std::string_view body) {
    auto value = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
    // With exceptions off, a failed parse yields a discarded value, which is not an object and so
    // ends here too.
    if (!value.is_object()) return std::nullopt;
    return value;
}

}  // namespace

nlohmann::json ServiceResponse::responseObject(std::string_view body) {
    return parsedObject(body).value_or(nlohmann::json::object());
}

StrictOutcome ServiceResponse::strict(const HttpResult& result, std::string_view defaultMessage) {
    if (const auto* failure = std::get_if<TransportError>(&result)) return AuthError{500, failure->description};
    const auto& response = std::get<HttpResponse>(result);
    const int status = response.statusCode.value_or(500);
    nlohmann::json object = responseObject(response.body);
    if (status < 400) return object;
    // For a body such as an HTML page the object is empty, so the lookup finds nothing and the
    // default message is used.
    const auto error = object.find("error");
    if (error != object.end() && error->is_string()) return AuthError{status, error->get<std::string>()};
    return AuthError{status, std::string(defaultMessage)};
}

std::optional<nlohmann::json> ServiceResponse::lenient(const HttpResult& result) {
    const auto* response = std::get_if<HttpResponse>(&result);
    if (!response) return std::nullopt;
    return parsedObject(response->body);
}

}  // namespace orbel
