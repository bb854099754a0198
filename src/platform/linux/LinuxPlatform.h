#pragma once

#include "platform/Platform.h"
#include "platform/linux/GdkScreens.h"
#include "platform/linux/GlibCodecs.h"
#include "platform/linux/GlibMainLoop.h"
#include "platform/linux/GtkAlerts.h"
#include "platform/linux/GtkApplicationHost.h"
#include "platform/linux/KeyFileDefaults.h"
#include "platform/linux/SecretServiceStore.h"
#include "platform/linux/SoupHttpClient.h"

namespace orbel {

// Every role of the X11 desktop. Construct once in main, before the controller.
class LinuxPlatform {
public:
    LinuxPlatform(int argc, char** argv) : application_(argc, argv) {}

    Platform platform() {
        return Platform{application_, mainLoop_, screens_, alerts_, codecs_, defaults_, http_, secureStore_};
    }
    Application& application() { return application_; }

private:
    GtkApplicationHost application_;
    GlibMainLoop mainLoop_;
    GdkScreens screens_;
    GtkAlerts alerts_;
    GlibCodecs codecs_;
    KeyFileDefaults defaults_;
    SoupHttpClient http_;
    SecretServiceStore secureStore_;
};

}  // namespace orbel
