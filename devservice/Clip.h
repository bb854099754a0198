#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace orbel::devservice {

// A stretch of a lecture video, in the JSON form the client reads and writes.
struct Clip {
    std::string id;
    std::string videoId;
    std::string conceptName;
    std::string title;
    std::string channel;
    int64_t start = 0;
    int64_t end = 60;
    bool whole = false;
    std::string url;
    bool saved = false;

    // Read with the client's own rules: "id", "title" and "url" are required texts, the rest have defaults.
    static std::optional<Clip> fromJson(const nlohmann::json& object);
    nlohmann::json toJson() const;
};

}  // namespace orbel::devservice
