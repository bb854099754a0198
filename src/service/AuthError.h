#pragma once

#include <string>

namespace orbel {

// Why a strict service call failed; the sign-in surfaces show the message as it is.
struct AuthError {
    static constexpr const char* kDomain = "Auth";
    int code = 500;  // the HTTP status, or 500 when no status caused the failure
    std::string message;

    std::string domain() const { return kDomain; }
    friend bool operator==(const AuthError&, const AuthError&) = default;
};

}  // namespace orbel
