#include "service/SignInFlow.h"

#include "platform/TextTrimming.h"
#include "service/CodeDigits.h"

namespace orbel {

void SignInFlow::sendSignInCode(const std::shared_ptr<SignInSurface>& surface) {
    SignInSurface::Fields fields = surface->fields();
    const std::string email(trimmedWhiteSpaceAndNewlines(fields.email.get()));
    // One request at a time: a key held or pressed again while the first is out sends nothing more.
    if (email.empty() || fields.busy) return;
    fields.busy = true;
    fields.error = std::nullopt;
    fields.status = std::nullopt;
    fields.devCode = std::nullopt;
    const bool sent = api_.beginSignIn(
        surface->baseAddress(), email, [this, surface, email](std::variant<SignInChallenge, AuthError> outcome) {
            if (auto* challenge = std::get_if<SignInChallenge>(&outcome)) {
                surface->codeSent(email, std::move(challenge->id), std::move(challenge->devCode));
            } else {
                // A failed request keeps whatever challenge was pending before it.
                surface->fields().error = std::get<AuthError>(outcome).message;
            }
            clearBusyLater(surface);
        });
    if (!sent) fields.busy = false;
}

void SignInFlow::verifySignInCode(const std::shared_ptr<SignInSurface>& surface) {
    SignInSurface::Fields fields = surface->fields();
    const std::optional<std::string> challengeId = fields.challengeId.get();
    if (!challengeId || fields.busy) return;
    const CodeDigits digits = codeDigits(unicode_, fields.code.get());
    if (digits.count != kCodeLength) {
        fields.error = std::string(kEnterAllDigits);
        return;
    }
    fields.busy = true;
    fields.error = std::nullopt;
    fields.status = std::nullopt;
    const bool sent = api_.verifySignIn(
        surface->baseAddress(), *challengeId, digits.text,
        [this, surface](std::variant<SignedInAccount, AuthError> outcome) {
            if (auto* account = std::get_if<SignedInAccount>(&outcome)) {
                // The token is stored before anything else changes.
                const SecureStoreStatus kept = tokens_.saveSessionToken(account->token);
                surface->signedIn(account->token, account->email);
                if (kept != SecureStoreStatus::success)
                    surface->fields().status =
                        std::string(kept == SecureStoreStatus::locked ? kNotKeptLocked : kNotKeptNoStore);
            } else {
                // The challenge stays, so that a corrected code can be tried again.
                surface->fields().error = std::get<AuthError>(outcome).message;
            }
            clearBusyLater(surface);
        });
    if (!sent) fields.busy = false;
}

void SignInFlow::signOut(const std::shared_ptr<SignInSurface>& surface) {
    const std::optional<std::string> token = tokens_.readSessionToken();
    tokens_.deleteSessionToken();
    surface->signedOut();
    // The local sign-out never waits for the service and is never undone.
    if (token) api_.logout(surface->baseAddress(), token);
}

void SignInFlow::clearBusyLater(const std::shared_ptr<SignInSurface>& surface) {
    mainLoop_.post([surface] { surface->fields().busy = false; });
}

}  // namespace orbel
