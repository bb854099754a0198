/*
 * Tells from the bytes received so far whether an HTTP/1.1 request is whole. RequestArrival::of()
 * finds the end of the head, collects the framing headers through eachHeader(), then measures the
 * body against Content-Length or walks its chunks with chunkedBody(). It keeps nothing between
 * calls, so each call judges the buffer afresh from its start. dropExpectation() walks the head in
 * the same way and needs the head length that of() found.
 */
#include "RequestArrival.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <string_view>

namespace orbel::devservice {

namespace {

constexpr std::string_view kHeadEnd = "\r\n\r\n";
// Beyond this many chunks a body is left to the server, whose reading of it has its own deadline.
constexpr std::size_t kMostChunks = 4096;

bool sameLetters(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters of b as a has. The
    // casts keep bytes above 127 from reaching tolower as negative numbers, which it does not
    // allow.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Calls `found(name, value, lineStart, lineEnd)` for each header line of the head.
template <typename Found>
void eachHeader(std::string_view head, Found&& found) {
    // The first line break ends the request line, which is thereby skipped. From then on start
    // points at the line break before the next header.
    std::size_t start = head.find("\r\n");
    while (start != std::string_view::npos && start + 2 < head.size()) {
        const std::size_t lineStart = start + 2;
        const std::size_t lineEnd = head.find("\r\n", lineStart);
        // An empty line is the blank one that closes the head.
        if (lineEnd == std::string_view::npos || lineEnd == lineStart) return;
        const std::string_view line = head.substr(lineStart, lineEnd - lineStart);
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos) {
            // The end passed on lies behind the line break, so erasing from lineStart to it
            // removes the whole line.
            found(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)), lineStart, lineEnd + 2);
        }
        start = lineEnd;
    }
}

enum class Chunks { incomplete, complete, malformed };

// Hops from one size line to the next without decoding the data. For "4\r\nWiki\r\n0\r\n\r\n" the
// data starts at 3, the next size line at 3 + 4 + 2 = 9, and the zero there is followed by the
// blank line at 12: complete.
Chunks chunkedBody(std::string_view body) {
    std::size_t at = 0;
    for (std::size_t chunk = 0; chunk < kMostChunks; ++chunk) {
        const std::size_t lineEnd = body.find("\r\n", at);
        if (lineEnd == std::string_view::npos) return Chunks::incomplete;
        std::string_view sizeText = body.substr(at, lineEnd - at);
        // A chunk extension after a semicolon is ignored; without a semicolon the whole line is
        // the size.
        sizeText = sizeText.substr(0, sizeText.find(';'));
        std::size_t size = 0;
        const auto parsed = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size, 16);
        // The whole text must be one hexadecimal number that fits: "1g" stops at the g and counts
        // as malformed, as does an overflow.
        if (sizeText.empty() || parsed.ec != std::errc() || parsed.ptr != sizeText.data() + sizeText.size()) {
            return Chunks::malformed;
        }
        at = lineEnd + 2;
        if (size == 0) {
            // Trailers, if any, end with a blank line.
            if (body.substr(at, 2) == "\r\n") return Chunks::complete;
            return body.find(kHeadEnd, at) == std::string_view::npos ? Chunks::incomplete : Chunks::complete;
        }
        // The first test keeps the sum in the second from wrapping round when a chunk claims a
        // huge size.
        if (size > body.size() || at + size + 2 > body.size()) return Chunks::incomplete;
        at += size + 2;
    }
    return Chunks::malformed;
}

}  // namespace

RequestArrival RequestArrival::of(const std::string& received, std::size_t largestBody) {
    RequestArrival arrival;
    const std::size_t headEnd = received.find(kHeadEnd);
    if (headEnd == std::string::npos) return arrival;
    arrival.headLength = headEnd + kHeadEnd.size();
    const std::string_view head(received.data(), arrival.headLength);

    std::optional<std::string_view> length;
    bool chunked = false, framingTwice = false;
    eachHeader(head, [&](std::string_view name, std::string_view value, std::size_t, std::size_t) {
        if (sameLetters(name, "Content-Length")) {
            framingTwice = framingTwice || length.has_value();
            length = value;
        } else if (sameLetters(name, "Transfer-Encoding")) {
            chunked = true;
        } else if (sameLetters(name, "Expect") && sameLetters(value, "100-continue")) {
            arrival.expectsContinue = true;
        }
    });
    // A second Content-Length, even an equal one, or one beside Transfer-Encoding leaves it open
    // where the body ends, so neither is followed.
    if (framingTwice || (chunked && length)) {
        arrival.stage = Stage::unframed;
        return arrival;
    }
    const std::string_view body = std::string_view(received).substr(arrival.headLength);
    if (chunked) {
        // For a chunked body the limit counts the bytes as received, size lines included, since
        // the total is not announced beforehand.
        const Chunks chunks = body.size() > largestBody ? Chunks::malformed : chunkedBody(body);
        arrival.stage = chunks == Chunks::complete    ? Stage::complete
                        : chunks == Chunks::malformed ? Stage::unframed
                                                      : Stage::body;
        return arrival;
    }
    std::size_t size = 0;
    if (length) {
        const auto parsed = std::from_chars(length->data(), length->data() + length->size(), size);
        if (length->empty() || parsed.ec != std::errc() || parsed.ptr != length->data() + length->size() ||
            size > largestBody) {
            arrival.stage = Stage::unframed;
            return arrival;
        }
    }
    // Without either framing header the size is 0, and the request is complete as soon as its head
    // is. Bytes beyond the announced size do no harm here: 12 received of 10 announced is
    // complete, 4 of 10 is not.
    arrival.stage = body.size() >= size ? Stage::complete : Stage::body;
    return arrival;
}

void RequestArrival::dropExpectation(std::string& received, std::size_t headLength) {
    std::size_t from = 0, to = 0;
    eachHeader(std::string_view(received.data(), headLength),
               [&](std::string_view name, std::string_view, std::size_t lineStart, std::size_t lineEnd) {
                   if (sameLetters(name, "Expect")) from = lineStart, to = lineEnd;
               });
    // The erasing waits until the walk is over, because the walk's views point into this same
    // string. Afterwards the head is shorter than the headLength passed in.
    if (to > from) received.erase(from, to - from);
}

}  // namespace orbel::devservice
