#pragma once

#include "platform/MainLoop.h"
#include "platform/UnicodeText.h"
#include "service/AccountApi.h"
#include "service/SessionTokenStore.h"
#include "service/SignInSurface.h"

#include <memory>

namespace orbel {

// Sign-in by an e-mailed code, and sign-out, written once for every surface. The surface is held until the
// request's answer has been applied.
class SignInFlow {
public:
    static constexpr int kCodeLength = 8;
    static constexpr const char* kCouldNotSendCode = "Could not send code.";
    static constexpr const char* kInvalidCode = "Invalid code.";
    static constexpr const char* kEnterAllDigits = "Enter all 8 digits.";
    static constexpr const char* kUnexpectedResponse = "Unexpected sign-in response.";
    // The sign-in holds, but only until the program ends.
    static constexpr const char* kNotKeptLocked =
        "Signed in for this run only: the password store is locked, so the session could not be kept.";
    static constexpr const char* kNotKeptNoStore =
        "Signed in for this run only: no password store answered, so the session could not be kept.";

    SignInFlow(AccountApi& api, SessionTokenStore& tokens, MainLoop& mainLoop, const UnicodeText& unicode)
        : api_(api), tokens_(tokens), mainLoop_(mainLoop), unicode_(unicode) {}

    void sendSignInCode(const std::shared_ptr<SignInSurface>& surface);
    void verifySignInCode(const std::shared_ptr<SignInSurface>& surface);
    void signOut(const std::shared_ptr<SignInSurface>& surface);

private:
    // The busy flag drops in a step of its own, after the answer's changes.
    void clearBusyLater(const std::shared_ptr<SignInSurface>& surface);

    AccountApi& api_;
    SessionTokenStore& tokens_;
    MainLoop& mainLoop_;
    const UnicodeText& unicode_;
};

}  // namespace orbel
