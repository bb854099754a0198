#pragma once

// Shared by the island's tests: the controller on the simulated desktop, with the real service client and sign-in
// flows over the simulated HTTP client.
#include "notch/NotchPanelController.h"
#include "backends/sim/SimNotchWindow.h"
#include "backends/sim/SimPlatform.h"
#include "service/ServiceClientTestBed.h"

#include <memory>

namespace orbel {

struct NotchTestBed {
    // The island hangs from y = 900 of a 1440 × 900 display without a top panel, centred on x = 720.
    NotchTestBed() {
        Screen screen = SimScreens::makeScreen(0, {0, 0, 1440, 900});
        screen.visibleFrame = screen.frame;
        sim.screens.setScreens({screen});
    }

    std::shared_ptr<NotchPanelController> makeController(NotchPlayerOrigins origins = {}) {
        auto owned = std::make_unique<SimNotchWindow>();
        window = owned.get();
        auto controller = NotchPanelController::create({sim.mainLoop, sim.screens, sim.eventMonitors, sim.haptics,
                                                        sim.platformTerms, sim.unicodeText, client.signIn},
                                                       std::move(owned), std::move(origins));
        sim.mainLoop.runPending();
        return controller;
    }

    SimPlatform sim;
    ServiceClientTestBed client{sim.secureStore, sim.http, sim.codecs, sim.mainLoop, sim.unicodeText};
    SimNotchWindow* window = nullptr;
};

}  // namespace orbel
