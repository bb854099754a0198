// The parts of a request the development service reads itself: percent-escapes of a query, a cookie of the Cookie
// header, the Bearer token, the raw query of the target. The input is a name, a NUL, then the text; header values
// end at the NUL, as no header of a parsed request holds one.
#include "FuzzCheck.h"
#include "HttpSupport.h"
#include "backends/sim/SimCodecs.h"

#include <cctype>
#include <string>

namespace {

namespace http = orbel::devservice::http;

bool escapesAreWellFormed(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(text[i + 2])))
            return false;
        i += 2;
    }
    return true;
}

void checkPercentDecoding(std::string_view text) {
    const auto decoded = http::percentDecoded(text);
    FUZZ_CHECK(decoded.has_value() == escapesAreWellFormed(text));
    if (!decoded) return;
    FUZZ_CHECK(decoded->size() <= text.size());
    if (text.find('%') == std::string_view::npos) FUZZ_CHECK(*decoded == text);
    FUZZ_CHECK(http::percentDecoded(orbel::SimCodecs().percentEncode(*decoded)) == *decoded);
}

void checkCookie(std::string_view name, std::string_view header) {
    httplib::Request request;
    request.headers.emplace("Cookie", std::string(header));
    const auto value = http::cookie(request, name);
    if (!value) return;
    // The value is the rest of one "name=value" pair of the header, up to the next ";".
    FUZZ_CHECK(value->find(';') == std::string::npos);
    const std::string pair = std::string(name) + "=" + *value;
    bool found = false;
    for (auto at = header.find(pair); at != std::string_view::npos && !found; at = header.find(pair, at + 1)) {
        const auto end = at + pair.size();
        const auto start = header.find_last_not_of(' ', at == 0 ? std::string_view::npos : at - 1);
        const bool startsPair = at == 0 || start == std::string_view::npos || header[start] == ';';
        found = startsPair && (end == header.size() || header[end] == ';');
    }
    FUZZ_CHECK(found);
}

void checkBearer(std::string_view header) {
    httplib::Request request;
    request.headers.emplace("Authorization", std::string(header));
    const std::string token = http::bearerToken(request);
    if (token.empty()) return;
    FUZZ_CHECK(header.size() > 7 && header.substr(7) == token);
    std::string scheme(header.substr(0, 7));
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    FUZZ_CHECK(scheme == "bearer ");
}

void checkRawQuery(std::string_view target) {
    httplib::Request request;
    request.target = std::string(target);
    const auto query = http::rawQuery(request);
    const auto mark = target.find('?');
    FUZZ_CHECK(query.has_value() == (mark != std::string_view::npos));
    if (query) FUZZ_CHECK(*query == target.substr(mark + 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = orbel::fuzz::textOf(data, size);
    const auto [name, text] = orbel::fuzz::splitAtNul(input);
    checkPercentDecoding(input);
    checkCookie(name, text);
    checkBearer(name);
    checkRawQuery(input);
    return 0;
}
