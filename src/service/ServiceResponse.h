#pragma once

#include "platform/HttpClient.h"
#include "service/AuthError.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>
#include <variant>

namespace orbel {

// The success of a strict call: the response object, possibly empty.
using StrictOutcome = std::variant<nlohmann::json, AuthError>;

// The three ways a service call reads its answer.
class ServiceResponse {
public:
    // The body as a JSON object; the empty object when it is not JSON or not an object.
    static nlohmann::json responseObject(std::string_view body);

    // Status below 400 succeeds with the response object. Otherwise an Auth error with the status (500 when the
    // answer was not HTTP) and the body's "error" text or `defaultMessage`; a transport error carries its own
    // description.
    static StrictOutcome strict(const HttpResult& result, std::string_view defaultMessage);

    // The status does not matter; none when there was no answer or its body is not a JSON object.
    static std::optional<nlohmann::json> lenient(const HttpResult& result);
};

}  // namespace orbel
