#pragma once

#include "platform/HttpClient.h"
#include "platform/MainLoop.h"

#include <cstddef>
#include <map>
#include <vector>

namespace orbel {

// Records every request; the test answers each one, and the answer reaches the caller through the main loop.
class SimHttpClient final : public HttpClient {
public:
    explicit SimHttpClient(MainLoop& mainLoop) : mainLoop_(mainLoop) {}

    void send(HttpRequest request, std::function<void(HttpResult)> completion) override;
    void setSessionCookie(const std::string& url, const std::string& name,
                          std::optional<std::string> value) override;

    // Answers the request at `index` (in sending order); each request can be answered once.
    void respond(std::size_t index, HttpResult result);
    // Answers the latest request with the given status and body.
    void respondToLast(int status, std::string body);

    struct Exchange {
        HttpRequest request;
        std::function<void(HttpResult)> completion;  // empty once answered
    };
    const std::vector<Exchange>& exchanges() const { return exchanges_; }
    const HttpRequest& lastRequest() const { return exchanges_.back().request; }
    // The session cookie last set for exactly this address and name.
    std::optional<std::string> sessionCookie(const std::string& url, const std::string& name) const;

private:
    MainLoop& mainLoop_;
    std::vector<Exchange> exchanges_;
    std::map<std::pair<std::string, std::string>, std::string> sessionCookies_;
};

}  // namespace orbel
