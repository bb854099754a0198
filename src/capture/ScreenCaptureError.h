#pragma once

#include <string>

namespace orbel {

// Why a capture gave no picture; the description is what the user reads in the Screen Recording alert.
struct ScreenCaptureError {
    enum class Kind { captureFailed, noDisplay };

    Kind kind = Kind::captureFailed;
    std::string message;  // captureFailed only

    static ScreenCaptureError captureFailed(std::string message) { return {Kind::captureFailed, std::move(message)}; }
    static ScreenCaptureError noDisplay() { return {Kind::noDisplay, {}}; }

    std::string description() const;

    friend bool operator==(const ScreenCaptureError&, const ScreenCaptureError&) = default;
};

}  // namespace orbel
