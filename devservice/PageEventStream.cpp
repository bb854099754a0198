#include "PageEventStream.h"

namespace orbel::devservice {

bool PageEventStream::send(const char* event, const nlohmann::json& data) {
    // JSON text holds no line break, so one "data" line carries it whole.
    return write(std::string("event: ") + event + "\ndata: " +
                 data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n\n");
}

bool PageEventStream::write(const std::string& bytes) {
    if (gone_) return false;
    gone_ = *stopped_ || !sink_.is_writable() || !sink_.write(bytes.data(), bytes.size());
    return !gone_;
}

}  // namespace orbel::devservice
