// Clips the development service reads from request bodies: it must read every clip exactly as the client does
// (the two sides exchange clips both ways), and a clip it writes must read back the same.
#include "Clip.h"
#include "FuzzCheck.h"
#include "notch/NotchRagClip.h"

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;
using orbel::devservice::Clip;

void checkClip(const json& object) {
    const auto served = Clip::fromJson(object);
    const auto client = orbel::parseClip(object);
    FUZZ_CHECK(served.has_value() == client.has_value());
    if (!served) return;
    FUZZ_CHECK(served->id == client->id);
    FUZZ_CHECK(served->videoId == client->videoId);
    FUZZ_CHECK(served->conceptName == client->conceptName);
    FUZZ_CHECK(served->title == client->title);
    FUZZ_CHECK(served->channel == client->channel);
    FUZZ_CHECK(served->start == client->start);
    FUZZ_CHECK(served->end == client->end);
    FUZZ_CHECK(served->whole == client->whole);
    FUZZ_CHECK(served->url == client->url);
    FUZZ_CHECK(served->saved == client->saved);

    const json written = served->toJson();
    const auto reread = Clip::fromJson(written);
    FUZZ_CHECK(reread && reread->toJson() == written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const json document = json::parse(orbel::fuzz::textOf(data, size), nullptr, false);
    if (document.is_discarded()) return 0;
    if (document.is_array()) {
        for (const json& element : document) checkClip(element);
    } else {
        checkClip(document);
    }
    return 0;
}
