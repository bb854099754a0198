#pragma once

#include "platform/MainLoop.h"

namespace orbel {

// The GLib default main context, which GTK runs.
class GlibMainLoop final : public MainLoop {
public:
    void post(std::function<void()> work) override;
    TimerHandle runAfter(double seconds, std::function<void()> work) override;
    TimerHandle runEvery(double seconds, std::function<void()> work) override;
    double uptime() const override;
};

}  // namespace orbel
