#pragma once

#include "platform/Haptics.h"
#include "service/SignInSurface.h"

#include <memory>

namespace orbel {

class NotchPanelController;

// The profile pane as a place to sign in: the notch state's fields for the shared flows, and what the pane does
// once a flow succeeds. Held by a flow until its answer is applied, so it keeps the controller alive meanwhile.
class NotchProfileSignIn final : public SignInSurface {
public:
    static constexpr Spring kCodeSentSpring{0.30, 0.85};
    static constexpr Spring kSignedInSpring{0.34, 0.84};
    static constexpr Spring kSignedOutSpring{0.32, 0.85};

    NotchProfileSignIn(std::shared_ptr<NotchPanelController> controller, Haptics& haptics)
        : controller_(std::move(controller)), haptics_(haptics) {}

    std::string baseAddress() const override;
    Fields fields() override;
    void codeSent(const std::string& email, std::optional<std::string> challengeId,
                  std::optional<std::string> devCode) override;
    void signedIn(const std::string& token, const std::string& email) override;
    void signedOut() override;

private:
    std::shared_ptr<NotchPanelController> controller_;
    Haptics& haptics_;
};

}  // namespace orbel
