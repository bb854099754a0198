/*
 * Builds requests for the service and delivers their answers in the form the caller asked for. The
 * strict, lenient and fire-and-forget sends all go through send, which builds the request and
 * hands it to the HTTP client with a lambda that reads the result through ServiceResponse or
 * ignores it. When buildRequest gives none, send returns false and drops the completion, so the
 * return value is the sole sign of that.
 */
#include "service/ServiceTransport.h"

namespace orbel {

std::optional<std::string> ServiceTransport::serviceURL(const Codecs& codecs, std::string_view base,
                                                        std::string_view path) {
    const auto first = base.find_first_not_of('/');
    const std::string_view stripped = first == std::string_view::npos
                                          ? std::string_view{}
                                          : base.substr(first, base.find_last_not_of('/') - first + 1);
    std::string url = std::string(stripped) + std::string(path);
    if (!codecs.isValidUrl(url)) return std::nullopt;
    return url;
}

std::optional<HttpRequest> ServiceTransport::buildRequest(std::string_view base, const ServiceCall& call) const {
    auto url = serviceURL(codecs_, base, call.path);
    if (!url) return std::nullopt;
    HttpRequest request;
    request.url = std::move(*url);
    request.method = call.method;
    request.timeoutSeconds = kTimeoutSeconds;
    request.cachePolicy = HttpCachePolicy::useProtocolCachePolicy;
    if (call.jsonBody) {
        // A body forces POST, whatever method the call names.
        request.method = "POST";
        request.headers.emplace_back("content-type", "application/json");
        try {
            request.body = call.jsonBody->dump();
        } catch (const nlohmann::json::exception&) {
            // Text that is not UTF-8 cannot be encoded; the request then goes without a body.
        }
    }
    // The modes differ in what a missing token does: given and required give up the request,
    // whenStored sends it without the header.
    if (call.bearer == BearerToken::given) {
        if (!call.token || call.token->empty()) return std::nullopt;
        request.headers.emplace_back("Authorization", "Bearer " + *call.token);
    } else if (call.bearer != BearerToken::none) {
        // The lookup takes the base as the caller gave it, slashes included, and is made anew for
        // each request that needs it.
        if (const auto token = tokens_.readSessionTokenFor(std::string(base))) {
            request.headers.emplace_back("Authorization", "Bearer " + *token);
        } else if (call.bearer == BearerToken::required) {
            return std::nullopt;
        }
    }
    return request;
}

bool ServiceTransport::send(std::string_view base, const ServiceCall& call,
                            std::function<void(HttpResult)> completion) {
    auto request = buildRequest(base, call);
    if (!request) return false;
    http_.send(std::move(*request), std::move(completion));
    return true;
}

bool ServiceTransport::sendStrict(std::string_view base, const ServiceCall& call, std::string defaultMessage,
                                  std::function<void(StrictOutcome)> completion) {
    return send(
        base, call,
        [defaultMessage = std::move(defaultMessage), completion = std::move(completion)](const HttpResult& result) {
            if (completion) completion(ServiceResponse::strict(result, defaultMessage));
        });
}

bool ServiceTransport::sendLenient(std::string_view base, const ServiceCall& call,
                                   std::function<void(nlohmann::json)> completion) {
    return send(base, call, [completion = std::move(completion)](const HttpResult& result) {
        auto object = ServiceResponse::lenient(result);
        // Without an object nothing is reported, so the caller hears of neither a transport
        // failure nor an unreadable body.
        if (object && completion) completion(std::move(*object));
    });
}

bool ServiceTransport::sendFireAndForget(std::string_view base, const ServiceCall& call,
                                         std::function<void()> completion) {
    return send(base, call, [completion = std::move(completion)](const HttpResult&) {
        if (completion) completion();
    });
}

}  // namespace orbel
