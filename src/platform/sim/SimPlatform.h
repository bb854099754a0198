#pragma once

#include "platform/Platform.h"
#include "platform/sim/SimAlerts.h"
#include "platform/sim/SimApplication.h"
#include "platform/sim/SimCodecs.h"
#include "platform/sim/SimDefaults.h"
#include "platform/sim/SimHttpClient.h"
#include "platform/sim/SimMainLoop.h"
#include "platform/sim/SimScreens.h"
#include "platform/sim/SimSecureStore.h"

namespace orbel {

// Every simulated role in one place; tests reach each one directly to script it or read what happened.
struct SimPlatform {
    SimApplication application;
    SimMainLoop mainLoop;
    SimScreens screens;
    SimAlerts alerts;
    SimCodecs codecs;
    SimDefaults defaults;
    SimHttpClient http{mainLoop};
    SimSecureStore secureStore;

    Platform platform() {
        return Platform{application, mainLoop, screens, alerts, codecs, defaults, http, secureStore};
    }
};

}  // namespace orbel
