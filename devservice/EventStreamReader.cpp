/*
 * Splits incoming bytes into lines and gathers the data lines of an event until a blank line hands
 * them to the callback. The unfinished line, the gathered data and a just-seen CR are kept between
 * calls, so a piece may end anywhere. Once stopped, the reader stays stopped.
 */
#include "EventStreamReader.h"

#include <utility>

namespace orbel::devservice {

bool EventStreamReader::feed(std::string_view bytes) {
    for (const char c : bytes) {
        if (stopped_) return false;
        // A line ends at CR, LF or CR LF; the LF of a CR LF ends nothing more.
        if (c == '\n' && afterCarriageReturn_) {
            afterCarriageReturn_ = false;
            continue;
        }
        afterCarriageReturn_ = c == '\r';
        if (c == '\r' || c == '\n') {
            stopped_ = !endLine(line_);
            line_.clear();
            continue;
        }
        if (line_.size() >= kLongestLine) {
            overlong_ = stopped_ = true;
            return false;
        }
        line_ += c;
    }
    return !stopped_;
}

bool EventStreamReader::endLine(std::string_view line) {
    if (line.empty()) {
        if (!hasData_) return true;
        hasData_ = false;
        return onData_(std::exchange(data_, {}));
    }
    if (line.front() == ':') return true;
    // Without a colon the whole line is the field name, so a bare "data" adds an empty line.
    // "data: a" and "data:b" together give "a\nb".
    const auto colon = line.find(':');
    if (line.substr(0, colon) != "data") return true;
    std::string_view value = colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
    if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    if (hasData_) data_ += '\n';
    data_.append(value);
    hasData_ = true;
    overlong_ = data_.size() > kLongestLine;
    return !overlong_;
}

}  // namespace orbel::devservice
