#pragma once

#include "platform/KeyboardEventTap.h"

#include <map>

namespace orbel {

// A key tap that is granted unless the test refuses it; tests type into it and read its answers.
class SimKeyboardEventTap final : public KeyboardEventTap {
public:
    std::optional<KeyTapPort> createKeyDownTap(std::function<TapAnswer(const TapEvent&)> callback) override;
    KeyTapSource addToMainLoop(KeyTapPort port) override;
    void removeFromMainLoop(KeyTapSource source) override { sources_.erase(source); }
    void setEnabled(KeyTapPort port, bool enabled) override;
    void release(KeyTapPort port) override { ports_.erase(port); }

    void refuse(bool refuse) { refuse_ = refuse; }
    // Runs the tap's callback as the system would; a tap that is absent, disabled or not on the loop passes all.
    TapAnswer type(const TapEvent& event);
    // The system switches the tap off, then tells its callback so.
    void disableBySystem(TapEventType reason);

    int liveTapCount() const { return static_cast<int>(ports_.size()); }
    bool anyEnabled() const;

private:
    struct Port {
        std::function<TapAnswer(const TapEvent&)> callback;
        bool enabled = false;
    };
    std::map<KeyTapPort, Port> ports_;
    std::map<KeyTapSource, KeyTapPort> sources_;
    int next_ = 1;
    bool refuse_ = false;
};

}  // namespace orbel
