#pragma once

#include "platform/Observable.h"

#include <optional>
#include <string>

namespace orbel {

// A place where the user signs in (the island's profile pane, the onboarding window): the fields of its column,
// which the shared flows read and write, and the steps that are its own once a flow succeeds.
class SignInSurface {
public:
    struct Fields {
        Published<std::string>& email;
        Published<std::string>& code;
        Published<std::optional<std::string>>& challengeId;
        Published<std::optional<std::string>>& devCode;
        Published<bool>& busy;
        Published<std::optional<std::string>>& status;
        Published<std::optional<std::string>>& error;
    };

    virtual ~SignInSurface() = default;

    virtual std::string baseAddress() const = 0;
    virtual Fields fields() = 0;

    // The service took the request for a code sent to `email` (trimmed); the challenge is none when the answer
    // named none.
    virtual void codeSent(const std::string& email, std::optional<std::string> challengeId,
                          std::optional<std::string> devCode) = 0;
    // The token is already stored.
    virtual void signedIn(const std::string& token, const std::string& email) = 0;
    // The token is already deleted; the logout notice goes after this.
    virtual void signedOut() = 0;
};

}  // namespace orbel
