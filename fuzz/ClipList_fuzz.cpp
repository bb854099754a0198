// Clip lists the service answers: a list is read only from `{"clips": [objects]}`, never holds a clip without the
// required texts, and every clip read survives the save body unchanged.
#include "FuzzCheck.h"
#include "notch/NotchRagClip.h"

#include <nlohmann/json.hpp>

#include <string>

namespace {

using nlohmann::json;
using orbel::NotchRagClip;

bool hasText(const json& object, const char* key) { return object.contains(key) && object[key].is_string(); }

bool allUtf8(const NotchRagClip& clip) {
    using orbel::fuzz::isUtf8;
    return isUtf8(clip.id) && isUtf8(clip.videoId) && isUtf8(clip.conceptName) && isUtf8(clip.title) &&
           isUtf8(clip.channel) && isUtf8(clip.url);
}

void checkSaveBodyRoundTrip(const NotchRagClip& clip) {
    for (const bool saved : {false, true}) {
        const std::string body = orbel::clipSaveBody(clip, saved);
        const json parsed = json::parse(body, nullptr, false);
        FUZZ_CHECK(!parsed.is_discarded() && parsed.is_object() && parsed.size() == 10);
        // The texts the parser accepts are UTF-8, so the save body carries them unchanged.
        if (!allUtf8(clip)) continue;
        NotchRagClip expected = clip;
        expected.saved = saved;
        FUZZ_CHECK(orbel::parseClip(parsed) == expected);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = orbel::fuzz::textOf(data, size);
    const auto list = orbel::parseClipList(text);
    const json document = json::parse(text, nullptr, false);
    const bool shaped =
        !document.is_discarded() && document.is_object() && document.contains("clips") && document["clips"].is_array();
    if (!list) {
        // Refused: not the shape, or an element that is not an object.
        if (!shaped) return 0;
        bool allObjects = true;
        for (const json& element : document["clips"]) allObjects = allObjects && element.is_object();
        FUZZ_CHECK(!allObjects);
        return 0;
    }
    FUZZ_CHECK(shaped);
    const json& clips = document["clips"];
    std::size_t next = 0;
    for (const json& element : clips) {
        FUZZ_CHECK(element.is_object());
        if (!hasText(element, "id") || !hasText(element, "title") || !hasText(element, "url")) continue;
        FUZZ_CHECK(next < list->size());
        const NotchRagClip& clip = (*list)[next++];
        FUZZ_CHECK(clip.id == element["id"].get<std::string>());
        FUZZ_CHECK(clip.title == element["title"].get<std::string>());
        FUZZ_CHECK(clip.url == element["url"].get<std::string>());
        FUZZ_CHECK(orbel::parseClip(element) == clip);
        checkSaveBodyRoundTrip(clip);
    }
    FUZZ_CHECK(next == list->size());
    return 0;
}
