#pragma once

#include "platform/Permissions.h"
#include "platform/ScreenCapture.h"

#include <functional>
#include <memory>

namespace orbel {

// What the two permissions mean on Wayland: the compositor's gesture source answers (sway's socket, KDE's portal
// has bound the gesture's shortcut, or the user's binding of our actions has run once), and a capture of the
// screen succeeds. Neither desktop asks the user for either, so there is no one to ask. The capture answers later
// (KWin's takes a round trip to it and a frame), so a read gives the last answer and asks again.
class WaylandPermissions final : public Permissions {
public:
    WaylandPermissions(std::function<bool()> gestureSourceAnswers, ScreenCapture& capture)
        : gestureSourceAnswers_(std::move(gestureSourceAnswers)), capture_(capture) {}

    bool accessibilityTrusted() override { return gestureSourceAnswers_(); }
    bool screenCapturePreflight() override;
    void requestScreenCaptureAccess() override {}

private:
    void readableAnswered(bool readable);

    std::function<bool()> gestureSourceAnswers_;
    ScreenCapture& capture_;
    bool readable_ = false;
    bool checking_ = false;
    // Gone with this object: a capture answering later finds it expired.
    std::shared_ptr<int> life_ = std::make_shared<int>();
};

}  // namespace orbel
