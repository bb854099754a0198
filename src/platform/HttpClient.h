#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace orbel {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

enum class HttpCachePolicy {
    useProtocolCachePolicy,  // whatever the protocol's own rules allow
};

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    HttpHeaders headers;  // sent as given; the client adds only what the protocol itself needs
    std::optional<std::string> body;
    double timeoutSeconds = 60;  // the longest the transfer may stay idle
    HttpCachePolicy cachePolicy = HttpCachePolicy::useProtocolCachePolicy;
};

struct HttpResponse {
    std::optional<int> statusCode;  // none when the answer did not come over HTTP
    HttpHeaders headers;
    std::string body;
};

// No answer at all: refused, unreachable, timed out, an address the client cannot use.
struct TransportError {
    std::string description;  // readable, in the platform's own words
};

using HttpResult = std::variant<HttpResponse, TransportError>;

// The one HTTP client of the process. Cookies that responses set are kept (across restarts where the platform
// keeps them) and sent back on later requests to the same site. Credential cookies the platform was told of live in
// memory only; setSessionCookie() is how the core hands one back after a restart.
class HttpClient {
public:
    virtual ~HttpClient() = default;

    // Starts the transfer and returns at once; `completion` runs later on the main loop, exactly once.
    virtual void send(HttpRequest request, std::function<void(HttpResult)> completion) = 0;

    // Sets the cookie `name` for the site of `url`, in memory only, and sends it like any other cookie of that
    // site; none removes it.
    virtual void setSessionCookie(const std::string& url, const std::string& name,
                                  std::optional<std::string> value) = 0;
};

}  // namespace orbel
