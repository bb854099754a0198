#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace orbel::devservice {

// Reads a stream of server-sent events as it arrives, in pieces cut anywhere: each event's data (its "data" lines
// joined by line feeds) goes to `onData`. Comments, other fields and events without data are skipped.
class EventStreamReader {
public:
    static constexpr size_t kLongestLine = 1024 * 1024;

    explicit EventStreamReader(std::function<bool(const std::string& data)> onData) : onData_(std::move(onData)) {}

    // False once `onData` answered false or a line or an event's data grew beyond kLongestLine; nothing more is read
    // then.
    bool feed(std::string_view bytes);
    bool overlong() const { return overlong_; }

private:
    bool endLine(std::string_view line);

    std::function<bool(const std::string&)> onData_;
    std::string line_;
    std::string data_;
    bool hasData_ = false;
    bool afterCarriageReturn_ = false;
    bool stopped_ = false;
    bool overlong_ = false;
};

}  // namespace orbel::devservice
