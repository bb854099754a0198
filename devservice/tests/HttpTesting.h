#pragma once

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <map>
#include <string>

namespace orbel::devservice::testing {

// What a client's shared HTTP session does with cookies: keeps what the service sets and sends it back.
class CookieJar {
public:
    void take(const httplib::Result& result);
    httplib::Headers headers() const;
    std::string value(const std::string& name) const;
    void set(const std::string& name, const std::string& value) { cookies_[name] = value; }

private:
    std::map<std::string, std::string> cookies_;
};

nlohmann::json jsonOf(const httplib::Result& result);
httplib::Result postJson(httplib::Client& client, const std::string& path, const nlohmann::json& body,
                         const httplib::Headers& headers = {});
httplib::Headers bearer(const std::string& token);

}  // namespace orbel::devservice::testing
