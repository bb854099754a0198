/*
 * Translates between the HUD page and native code in both directions. Incoming JSON text is parsed
 * once by parseHudMessage, which chooses by "type" and leaves messages with content to the
 * helpers; the result is one alternative of hud::Message or nothing. For the other direction,
 * functions here build the JavaScript calls and the JSON payload, and snapshotRequestFor turns a
 * page rectangle into a region and a picture width. No state is kept between calls.
 */
#include "hud/HudBridge.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace orbel {

namespace {

using nlohmann::json;

constexpr double kSnapshotMinimumSide = 40;
constexpr double kSnapshotNarrowest = 320;
constexpr double kSnapshotWidest = 720;

// A value of the wrong type is not converted: the text "7" gives the fallback, just as a missing
// key does.
double numberOr(const json& object, const char* key, double fallback) {
    const auto it = object.find(key);
    return it != object.end() && it->is_number() ? it->get<double>() : fallback;
}

std::optional<hud::Message> clipsMessage(const json& body, bool reportWhenEmpty) {
    const auto clips = body.find("clips");
    if (clips == body.end() || !clips->is_array()) return std::nullopt;
    // Checked before any clip is parsed: one element that is not an object rejects the whole
    // message, while an object for which parseClip gives nothing is merely skipped.
    if (!std::all_of(clips->begin(), clips->end(), [](const json& e) { return e.is_object(); })) return std::nullopt;
    hud::Clips message{{}, reportWhenEmpty};
    for (const json& element : *clips) {
        if (auto clip = parseClip(element)) message.clips.push_back(std::move(*clip));
    }
    return message;
}

std::optional<hud::Message> snapMessage(const json& body) {
    const auto rect = body.find("rect");
    if (rect == body.end() || !rect->is_object()) return std::nullopt;
    return hud::SnapVideoFrame{Rect{numberOr(*rect, "x", 0), numberOr(*rect, "y", 0), numberOr(*rect, "width", 0),
                                    numberOr(*rect, "height", 0)}};
}

std::optional<hud::Message> usageMessage(const json& body) {
    hud::UsageUpdated usage;
    usage.remainingPct = numberOr(body, "remainingPct", usage.remainingPct);
    if (const auto label = body.find("resetLabel"); label != body.end() && label->is_string())
        usage.resetLabel = label->get<std::string>();
    return usage;
}

}  // namespace

std::optional<hud::Message> parseHudMessage(std::string_view bodyJson) {
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // check catches.
    const json body = json::parse(bodyJson, nullptr, false);
    if (body.is_discarded() || !body.is_object()) return std::nullopt;
    const auto type = body.find("type");
    if (type == body.end() || !type->is_string()) return std::nullopt;
    const auto& name = type->get_ref<const std::string&>();
    if (name == "ready") return hud::Ready{};
    if (name == "close") return hud::Close{};
    if (name == "clipsFound") return clipsMessage(body, false);
    if (name == "clipsLibraryUpdated") return clipsMessage(body, true);
    if (name == "snapVideoFrame") return snapMessage(body);
    if (name == "usageUpdated") return usageMessage(body);
    if (name == "openAccount") return hud::OpenAccount{};
    return std::nullopt;
}

std::optional<std::string> capturePayloadJson(const std::string& imageDataUrl, const std::string& question) {
    try {
        return json{{"imageBase64", imageDataUrl}, {"question", question}}.dump();
    } catch (const json::type_error&) {
        return std::nullopt;
    }
}

std::string startCallScript(const std::string& payloadJson) {
    return "window.__orbelTranslateStart && window.__orbelTranslateStart(" + payloadJson + ");";
}

// The text goes between single quotes unescaped, so it must hold no single quote, backslash or
// line break; a base64 data URL has none.
std::string frameSnapCallScript(const std::string& jpegDataUrl) {
    return "window.__orbelVideoFrameSnap && window.__orbelVideoFrameSnap('" + jpegDataUrl + "');";
}

hud::SnapshotRequest snapshotRequestFor(const Rect& rect) {
    hud::SnapshotRequest request;
    // A NaN side fails these comparisons, so no region is set.
    if (rect.width >= kSnapshotMinimumSide && rect.height >= kSnapshotMinimumSide) request.region = rect;
    // NaN would pass through std::clamp unchanged, hence the finite check. The fraction is dropped
    // before clamping: 500.9 gives 500, and 1000 gives 720.
    request.width = std::isfinite(rect.width) ? std::clamp(std::trunc(rect.width), kSnapshotNarrowest, kSnapshotWidest)
                                              : kSnapshotNarrowest;
    return request;
}

}  // namespace orbel
