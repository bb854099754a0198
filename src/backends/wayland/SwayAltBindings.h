#pragma once

#include "backends/wayland/HeldGestureSource.h"
#include "backends/wayland/SwaySession.h"

namespace orbel {

// The held gesture on sway: bindings of Alt alone that we add while holding (`bindsym --no-repeat Alt_L`, and its
// `--release`, for both Alts) and remove at release.
class SwayAltBindings final : public HeldGestureSource {
public:
    explicit SwayAltBindings(SwaySession& sway) : sway_(sway) {}
    SwayAltBindings(const SwayAltBindings&) = delete;
    SwayAltBindings& operator=(const SwayAltBindings&) = delete;

    void hold(std::function<void()> begin, std::function<void()> end) override;
    void release() override;
    bool answers() override { return sway_.answers(); }

private:
    SwaySession& sway_;
};

}  // namespace orbel
