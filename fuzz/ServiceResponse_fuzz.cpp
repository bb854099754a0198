// Answers of the service: the first two bytes are the status (0 means the answer did not come over HTTP, 1 a
// transport error), the rest is the body. Each of the three readings must follow its rule for any body.
#include "FuzzCheck.h"
#include "service/ServiceResponse.h"

#include <nlohmann/json.hpp>

#include <string>

namespace {

using nlohmann::json;
using orbel::AuthError;
using orbel::HttpResponse;
using orbel::HttpResult;
using orbel::ServiceResponse;
using orbel::TransportError;

constexpr const char* kDefaultMessage = "Could not reach the service.";

// Works out the expected outcome from the same inputs: a transport error becomes code 500 with its
// description, a status below 400 gives the object, and 400 or more gives an error with that
// status.
void checkStrict(const HttpResult& result, int status, const json& object) {
    const auto outcome = ServiceResponse::strict(result, kDefaultMessage);
    if (std::holds_alternative<TransportError>(result)) {
        // std::get throws if the outcome holds the other alternative, so the wrong kind of outcome
        // stops the run too.
        FUZZ_CHECK(std::get<AuthError>(outcome) == (AuthError{500, std::get<TransportError>(result).description}));
        return;
    }
    if (status < 400) {
        FUZZ_CHECK(std::get<json>(outcome) == object);
        return;
    }
    const auto& error = std::get<AuthError>(outcome);
    FUZZ_CHECK(error.code == status);
    const bool hasText = object.contains("error") && object["error"].is_string();
    FUZZ_CHECK(error.message == (hasText ? object["error"].get<std::string>() : std::string(kDefaultMessage)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // High byte first: 0x01 0x94 reads as 404, and 0x00 0x01 as 1, the transport error.
    const int code = data[0] << 8 | data[1];
    const std::string body(orbel::fuzz::textOf(data + 2, size - 2));

    const json parsed = json::parse(body, nullptr, false);
    const bool isObject = !parsed.is_discarded() && parsed.is_object();
    // A body that is not a JSON object counts as an empty one, so status 200 still succeeds with
    // {}.
    const json object = isObject ? parsed : json::object();

    const json read = ServiceResponse::responseObject(body);
    FUZZ_CHECK(read.is_object());
    FUZZ_CHECK(read == object);

    HttpResult result;
    // Stays 500 when code 0 leaves statusCode unset, so strict must report an error.
    int status = 500;
    if (code == 1) {
        result = TransportError{body};
    } else {
        HttpResponse response;
        if (code != 0) response.statusCode = status = code;
        response.body = body;
        result = response;
    }
    checkStrict(result, status, object);

    const auto lenient = ServiceResponse::lenient(result);
    // The status plays no part here: an object body sent with 404 is still answered.
    const bool answered = std::holds_alternative<HttpResponse>(result) && isObject;
    FUZZ_CHECK(lenient.has_value() == answered);
    if (lenient) FUZZ_CHECK(*lenient == parsed);
    return 0;
}
