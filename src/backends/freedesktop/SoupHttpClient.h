#pragma once

#include "platform/HttpClient.h"

#include <memory>
#include <string>
#include <vector>

namespace orbel {

// One libsoup session for the whole process, with a persistent cookie jar (SQLite, by default
// $XDG_DATA_HOME/orbel/cookies.sqlite), so that cookies the service sets survive restarts. Each server (scheme,
// host and port) has cookies of its own: a cookie goes back only to the server that set it, never to another port
// of the same host. Cookies are accepted from the site a request goes to and not from third parties a redirect
// leads to. The request's time-out bounds
// how long a transfer may go without progress (connecting, sending, each chunk received). Results arrive on the
// GLib main context that was current when send() was called. Dropping the client drops pending completions.
// Cookies named in `credentialCookies` (the session the service hands out at sign-in) are kept in memory only and
// never written to the file, so that a credential does not reach the disk in the clear.
class SoupHttpClient final : public HttpClient {
public:
    explicit SoupHttpClient(std::string cookieJarPath = defaultCookieJarPath(),
                            std::vector<std::string> credentialCookies = {});
    ~SoupHttpClient() override;
    SoupHttpClient(const SoupHttpClient&) = delete;
    SoupHttpClient& operator=(const SoupHttpClient&) = delete;

    static std::string defaultCookieJarPath();

    struct Session;

    void send(HttpRequest request, std::function<void(HttpResult)> completion) override;
    void setSessionCookie(const std::string& url, const std::string& name,
                          std::optional<std::string> value) override;

private:
    std::unique_ptr<Session> session_;
    // Pending transfers look here before answering.
    std::shared_ptr<bool> open_ = std::make_shared<bool>(true);
};

}  // namespace orbel
