/*
 * Stores each request with its completion and sends nothing. A test later supplies the result
 * through respond(), which posts the completion to the main loop instead of calling it directly.
 * Session cookies live in a map of their own, which send() does not consult.
 */
#include "backends/sim/SimHttpClient.h"

#include <stdexcept>

namespace orbel {

void SimHttpClient::send(HttpRequest request, std::function<void(HttpResult)> completion) {
    exchanges_.push_back({std::move(request), std::move(completion)});
}

void SimHttpClient::setSessionCookie(const std::string& url, const std::string& name,
                                     std::optional<std::string> value) {
    if (value) {
        sessionCookies_[{url, name}] = std::move(*value);
    } else {
        sessionCookies_.erase({url, name});
    }
}

std::optional<std::string> SimHttpClient::sessionCookie(const std::string& url, const std::string& name) const {
    const auto found = sessionCookies_.find({url, name});
    return found == sessionCookies_.end() ? std::nullopt : std::optional(found->second);
}

void SimHttpClient::respond(std::size_t index, HttpResult result) {
    // A moved-from std::function has an unspecified state, so the slot is set to null explicitly;
    // that null makes a second answer throw. An index past the end throws from at().
    auto completion = std::move(exchanges_.at(index).completion);
    exchanges_.at(index).completion = nullptr;
    if (!completion) throw std::logic_error("request answered twice");
    mainLoop_.post([completion = std::move(completion), result = std::move(result)] { completion(result); });
}

void SimHttpClient::respondToLast(int status, std::string body) {
    if (exchanges_.empty()) throw std::logic_error("no request to answer");
    respond(exchanges_.size() - 1, HttpResponse{status, {}, std::move(body)});
}

}  // namespace orbel
