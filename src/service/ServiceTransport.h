#pragma once

#include "platform/Codecs.h"
#include "platform/HttpClient.h"
#include "service/ServiceResponse.h"
#include "service/SessionTokenStore.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace orbel {

enum class BearerToken {
    none,        // the call carries no credential of its own
    whenStored,  // "Authorization: Bearer" when a token is stored, else the call goes without it
    required,    // without a stored token the call is not sent at all
    given,       // the call's own `token`, for a notice about a token no longer stored; none: not sent
};

// One call to the service, before the conventions are applied.
struct ServiceCall {
    std::string method = "GET";
    std::string path;                        // begins with "/"; query values already percent-encoded
    std::optional<nlohmann::json> jsonBody;  // sent as POST with "content-type: application/json"
    BearerToken bearer = BearerToken::none;
    std::optional<std::string> token;  // with BearerToken::given

    static ServiceCall get(std::string path, BearerToken bearer = BearerToken::none) {
        return {"GET", std::move(path), std::nullopt, bearer, std::nullopt};
    }
    static ServiceCall post(std::string path, nlohmann::json body, BearerToken bearer = BearerToken::none) {
        return {"POST", std::move(path), std::move(body), bearer, std::nullopt};
    }
    static ServiceCall remove(std::string path) {
        return {"DELETE", std::move(path), std::nullopt, BearerToken::none, std::nullopt};
    }
};

// The request conventions every call to the service follows, and the three ways of reading the answer. Nothing is
// retried, cancelled or merged; each completion runs on the main loop when its transfer ends. A send answers
// whether a request went out (no URL from the base address, or a required token missing, sends nothing).
class ServiceTransport {
public:
    static constexpr double kTimeoutSeconds = 60;

    ServiceTransport(HttpClient& http, const Codecs& codecs, const SessionTokenStore& tokens)
        : http_(http), codecs_(codecs), tokens_(tokens) {}

    // The base address without any "/" at either end, then the path; none when that is not a URL.
    static std::optional<std::string> serviceURL(const Codecs& codecs, std::string_view base, std::string_view path);

    std::optional<HttpRequest> buildRequest(std::string_view base, const ServiceCall& call) const;

    bool sendStrict(std::string_view base, const ServiceCall& call, std::string defaultMessage,
                    std::function<void(StrictOutcome)> completion);
    // The completion runs only when the answer is a JSON object.
    bool sendLenient(std::string_view base, const ServiceCall& call, std::function<void(nlohmann::json)> completion);
    // The completion runs when the transfer ends, whatever its outcome.
    bool sendFireAndForget(std::string_view base, const ServiceCall& call, std::function<void()> completion = {});

private:
    bool send(std::string_view base, const ServiceCall& call, std::function<void(HttpResult)> completion);

    HttpClient& http_;
    const Codecs& codecs_;
    const SessionTokenStore& tokens_;
};

}  // namespace orbel
