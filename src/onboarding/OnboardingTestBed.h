/*
 * Lets a test play both the user and the server: it changes the model or the simulated desktop,
 * then feeds each reply in through answer(). The controller, and with it the model, is built at
 * the first call of controller() or model(), so settings, tokens and permissions can be prepared
 * before that.
 */
#pragma once

// Shared by the onboarding tests: the controller with its model on the simulated desktop, and the real service
// client over the simulated HTTP client.
#include "app/Settings.h"
#include "onboarding/OnboardingWindowController.h"
#include "backends/sim/SimOnboardingWindow.h"
#include "backends/sim/SimPlatform.h"
#include "service/AccountApi.h"
#include "service/SignInFlow.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace orbel {

struct OnboardingTestBed {
    static constexpr const char* kBase = "http://127.0.0.1:3003";

    // The controller falls back to the main screen when it moves its window aside, so the desktop
    // has one from the start.
    OnboardingTestBed() { sim.screens.setScreens({SimScreens::makeScreen(0, {0, 0, 1440, 900})}); }

    // Answers the latest request and applies the answer.
    void answer(int status, const std::string& body) {
        sim.http.respondToLast(status, body);
        // Runs what the response posted to the main loop, so the model is up to date when this
        // returns.
        sim.mainLoop.runPending();
    }
    // A request without a body parses as JSON null instead of throwing.
    nlohmann::json lastBody() const { return nlohmann::json::parse(sim.http.lastRequest().body.value_or("null")); }
    std::size_t requests() const { return sim.http.exchanges().size(); }

    OnboardingWindowController& controller() {
        if (!controller_) {
            controller_ = std::make_unique<OnboardingWindowController>(
                OnboardingWindowController::Roles{{sim.mainLoop, sim.permissions, sim.haptics, settings, tokens,
                                                   signIn, api},
                                                  window,
                                                  sim.screens,
                                                  opener,
                                                  sim.platformTerms,
                                                  sim.unicodeText},
                kBase);
        }
        return *controller_;
    }
    OnboardingModel& model() { return controller().model(); }

    // The order matters: objects further down are built from those above, as api is from
    // transport.
    SimPlatform sim;
    SimOnboardingWindow window;
    Settings settings{sim.defaults};
    SessionTokenStore tokens{sim.secureStore, [] { return std::string(ORBEL_DEFAULT_SERVER_URL); }};
    ServiceTransport transport{sim.http, sim.codecs, tokens};
    AccountApi api{transport};
    SignInFlow signIn{api, tokens, sim.mainLoop, sim.unicodeText};
    SystemSettingsOpener opener{sim.permissions, sim.workspace};

private:
    // Declared last and so destroyed first, because its destructor still calls the window.
    std::unique_ptr<OnboardingWindowController> controller_;
};

}  // namespace orbel
