#pragma once

#include "platform/Platform.h"
#include "platform/sim/SimAlerts.h"
#include "platform/sim/SimApplication.h"
#include "platform/sim/SimCodecs.h"
#include "platform/sim/SimEventMonitors.h"
#include "platform/sim/SimHotKeys.h"
#include "platform/sim/SimKeyboardEventTap.h"
#include "platform/sim/SimMainLoop.h"
#include "platform/sim/SimScreens.h"
#include "platform/sim/SimTrailSurfaces.h"

namespace orbel {

// Every simulated role in one place; tests reach each one directly to script it or read what happened.
struct SimPlatform {
    SimApplication application;
    SimMainLoop mainLoop;
    SimScreens screens;
    SimAlerts alerts;
    SimCodecs codecs;
    SimEventMonitors eventMonitors;
    SimHotKeys hotKeys;
    SimKeyboardEventTap keyboardEventTap;
    SimTrailSurfaces trailSurfaces;

    Platform platform() {
        return Platform{application, mainLoop, screens, alerts, codecs,
                        eventMonitors, hotKeys, keyboardEventTap, trailSurfaces};
    }
};

}  // namespace orbel
