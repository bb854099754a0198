// The circled image of an explanation request, read for words: any bytes must decode or be refused quietly, and the
// words read are UTF-8 text the service can answer with.
#include "FuzzCheck.h"
#include "ImageText.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static orbel::devservice::ImageText reader;
    FUZZ_CHECK(reader.available());
    const std::string words = reader.read(std::string(orbel::fuzz::textOf(data, size)));
    FUZZ_CHECK(orbel::fuzz::isUtf8(words));
    return 0;
}
