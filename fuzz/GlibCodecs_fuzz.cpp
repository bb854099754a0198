// The desktop's Base64, URL reading and percent-encoding with GLib: the role's contract, and the same answers as
// the test platform wherever the contract fixes them, so that tests on the simulated platform stand for the desktop.
#include "CodecChecks.h"
#include "FuzzCheck.h"
#include "backends/freedesktop/GlibCodecs.h"
#include "backends/sim/SimCodecs.h"

#include <algorithm>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = orbel::fuzz::textOf(data, size);
    const orbel::GlibCodecs glib;
    const orbel::SimCodecs sim;
    orbel::fuzz::checkBase64(glib, text);
    orbel::fuzz::checkUrl(glib, text);

    FUZZ_CHECK(glib.base64Decode(text) == sim.base64Decode(text));
    FUZZ_CHECK(glib.base64Encode(text) == sim.base64Encode(text));
    // GLib's escaping stops at a NUL; the service paths it builds never hold one.
    const std::string_view beforeNul = text.substr(0, text.find('\0'));
    FUZZ_CHECK(glib.percentEncode(beforeNul) == sim.percentEncode(beforeNul));
    // Neither the text nor the host read from it (escapes decoded) holds a space or a control character.
    const auto clean = [](std::string_view part) {
        return std::none_of(part.begin(), part.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
    };
    if (const auto parts = glib.parseUrl(text)) FUZZ_CHECK(clean(text) && clean(parts->host));
    return 0;
}
