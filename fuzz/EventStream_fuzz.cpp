// The server-sent events of a model server: however the stream is cut into pieces, the same events come out, each
// made of the data lines of one event.
#include "EventStreamReader.h"
#include "FuzzCheck.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string> eventsOf(std::string_view stream, size_t piece) {
    std::vector<std::string> events;
    orbel::devservice::EventStreamReader reader([&](const std::string& data) {
        events.push_back(data);
        return true;
    });
    for (size_t at = 0; at < stream.size(); at += piece) {
        if (!reader.feed(stream.substr(at, piece))) break;
    }
    return events;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view stream = orbel::fuzz::textOf(data, size);
    const std::vector<std::string> whole = eventsOf(stream, stream.size() + 1);
    FUZZ_CHECK(eventsOf(stream, 1) == whole);
    FUZZ_CHECK(eventsOf(stream, 7) == whole);
    size_t dataLines = 0;
    for (size_t at = stream.find("data"); at != std::string_view::npos; at = stream.find("data", at + 1)) ++dataLines;
    FUZZ_CHECK(whole.size() <= dataLines);
    return 0;
}
