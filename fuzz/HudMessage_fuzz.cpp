// Messages the HUD page posts: any text the page sends must either be ignored or read as a message of the table,
// and a snapshot request built from it must stay within the snapshot rules.
#include "FuzzCheck.h"
#include "hud/HudBridge.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <map>
#include <string>

namespace {

using nlohmann::json;
using orbel::Rect;
namespace hud = orbel::hud;

// The message table: a type name and the index of the alternative it must become.
const std::map<std::string, std::size_t> kTable = {
    {"ready", 0},          {"close", 1},        {"clipsFound", 2},  {"clipsLibraryUpdated", 2},
    {"snapVideoFrame", 3}, {"usageUpdated", 4}, {"openAccount", 5},
};

double numberOr(const json& object, const char* key, double fallback) {
    const auto it = object.find(key);
    return it != object.end() && it->is_number() ? it->get<double>() : fallback;
}

void checkClips(const json& body, const hud::Clips& message) {
    const json& clips = body.at("clips");
    FUZZ_CHECK(clips.is_array());
    FUZZ_CHECK(message.clips.size() <= clips.size());
    FUZZ_CHECK(message.reportWhenEmpty == (body.at("type") == "clipsLibraryUpdated"));
    std::size_t readable = 0;
    for (const json& element : clips) {
        FUZZ_CHECK(element.is_object());
        const bool hasTexts = element.contains("id") && element["id"].is_string() && element.contains("title") &&
                              element["title"].is_string() && element.contains("url") && element["url"].is_string();
        if (!hasTexts) continue;
        // Clips keep the page's order and exactly the page's required texts.
        FUZZ_CHECK(readable < message.clips.size());
        const auto& clip = message.clips[readable++];
        FUZZ_CHECK(clip.id == element["id"].get<std::string>());
        FUZZ_CHECK(clip.title == element["title"].get<std::string>());
        FUZZ_CHECK(clip.url == element["url"].get<std::string>());
    }
    FUZZ_CHECK(readable == message.clips.size());
}

void checkSnapshotRules(const Rect& rect) {
    const hud::SnapshotRequest request = orbel::snapshotRequestFor(rect);
    FUZZ_CHECK(request.width >= 320 && request.width <= 720);
    FUZZ_CHECK(request.width == std::trunc(request.width));
    FUZZ_CHECK(request.region.has_value() == (rect.width >= 40 && rect.height >= 40));
    if (request.region) FUZZ_CHECK(*request.region == rect);
}

void checkSnap(const json& body, const hud::SnapVideoFrame& message) {
    const json& rect = body.at("rect");
    FUZZ_CHECK(rect.is_object());
    const Rect expected{numberOr(rect, "x", 0), numberOr(rect, "y", 0), numberOr(rect, "width", 0),
                        numberOr(rect, "height", 0)};
    FUZZ_CHECK(message.rect == expected);
    checkSnapshotRules(message.rect);
}

void checkUsage(const json& body, const hud::UsageUpdated& message) {
    FUZZ_CHECK(message.remainingPct == numberOr(body, "remainingPct", 100));
    const auto label = body.find("resetLabel");
    const bool given = label != body.end() && label->is_string();
    FUZZ_CHECK(message.resetLabel == (given ? label->get<std::string>() : std::string("Resets Mon")));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = orbel::fuzz::textOf(data, size);
    const auto message = orbel::parseHudMessage(text);
    if (!message) return 0;

    // Only a typed object of the table is ever answered, as the alternative the table names.
    const json body = json::parse(text, nullptr, false);
    FUZZ_CHECK(body.is_object());
    FUZZ_CHECK(body.contains("type") && body["type"].is_string());
    const auto entry = kTable.find(body["type"].get<std::string>());
    FUZZ_CHECK(entry != kTable.end());
    FUZZ_CHECK(message->index() == entry->second);

    if (const auto* clips = std::get_if<hud::Clips>(&*message)) checkClips(body, *clips);
    if (const auto* snap = std::get_if<hud::SnapVideoFrame>(&*message)) checkSnap(body, *snap);
    if (const auto* usage = std::get_if<hud::UsageUpdated>(&*message)) checkUsage(body, *usage);
    return 0;
}
