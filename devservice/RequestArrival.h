#pragma once

#include <cstddef>
#include <string>

namespace orbel::devservice {

// How much of the HTTP/1.1 request at the start of a buffer has arrived: its head, then its body as its
// Content-Length or chunked framing says.
struct RequestArrival {
    enum class Stage {
        head,      // the head is not complete yet
        body,      // the head is in, the body is still arriving
        complete,  // head and body are in
        unframed,  // the head is in and its framing is malformed or too large: answering it is the server's affair
    };
    Stage stage = Stage::head;
    std::size_t headLength = 0;    // with its blank line, once the head is in
    bool expectsContinue = false;  // the head holds "Expect: 100-continue"

    static RequestArrival of(const std::string& received, std::size_t largestBody);
    // Takes the expectation out of the head, for the 100 Continue has been answered.
    static void dropExpectation(std::string& received, std::size_t headLength);
};

}  // namespace orbel::devservice
