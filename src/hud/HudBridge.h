#pragma once

#include "notch/NotchRagClip.h"
#include "platform/Geometry.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orbel {

// The texts and messages that pass between the HUD panel and the service's page.

namespace hud {
struct Ready {};
struct Close {};
struct Clips {
    std::vector<NotchRagClip> clips;
    bool reportWhenEmpty = false;  // "clipsLibraryUpdated" reports even an empty library
};
struct SnapVideoFrame {
    Rect rect;  // page coordinates; members that were missing or not numbers are 0
};
struct UsageUpdated {
    double remainingPct = 100;
    std::string resetLabel = "Resets Mon";
};
struct OpenAccount {};
using Message = std::variant<Ready, Close, Clips, SnapVideoFrame, UsageUpdated, OpenAccount>;

// The snapshot the page asked for: a region of the view (the whole view without one) and the picture's width.
struct SnapshotRequest {
    std::optional<Rect> region;
    double width = 320;
};
}  // namespace hud

// Reads a message body (JSON text); none for bodies to ignore: not an object, no text "type", an unknown type, or
// a clip message whose "clips" is not a list of objects, or a snapshot request without a "rect" object.
std::optional<hud::Message> parseHudMessage(std::string_view bodyJson);

// The serialised capture payload; none when the texts cannot be written as JSON (not UTF-8).
std::optional<std::string> capturePayloadJson(const std::string& imageDataUrl, const std::string& question);
std::string startCallScript(const std::string& payloadJson);
// The answer to a snapshot request; an empty text when there is no picture.
std::string frameSnapCallScript(const std::string& jpegDataUrl);
hud::SnapshotRequest snapshotRequestFor(const Rect& rect);

}  // namespace orbel
