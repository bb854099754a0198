// The test platform's Base64 and URL reading, held to the same contract as the desktop's.
#include "CodecChecks.h"
#include "FuzzCheck.h"
#include "backends/sim/SimCodecs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = orbel::fuzz::textOf(data, size);
    const orbel::SimCodecs codecs;
    orbel::fuzz::checkBase64(codecs, text);
    orbel::fuzz::checkUrl(codecs, text);
    return 0;
}
