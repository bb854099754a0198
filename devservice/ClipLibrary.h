#pragma once

#include "Clip.h"
#include "Database.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orbel::devservice {

// Each owner's clips, newest first. An owner is an opaque key (an account or an anonymous library).
class ClipLibrary {
public:
    static constexpr std::size_t kUnbounded = SIZE_MAX;

    explicit ClipLibrary(Database& database);

    std::vector<Clip> list(const std::string& owner);
    // Saves or updates one clip, its saved flag included. A clip new to a library that holds `mostClips` already is
    // refused (false).
    bool save(const std::string& owner, const Clip& clip, std::size_t mostClips);
    // Adds clips found by an explanation as unsaved, in front of the others and in the order given; clips already
    // in the library keep their saved flag. Answers the clips as the library now holds them.
    std::vector<Clip> addFound(const std::string& owner, const std::vector<Clip>& found);
    int64_t remove(const std::string& owner, const std::string& id);
    int64_t clearUnsaved(const std::string& owner);

private:
    static void upsert(Database& db, const std::string& owner, const Clip& clip, bool keepSaved, int64_t order);
    static int64_t nextOrder(Database& db, const std::string& owner);

    Database& database_;
};

}  // namespace orbel::devservice
