/*
 * Keeps clips in one table, keyed by owner and id, with touch_order giving each owner's order,
 * highest first. Both ways of adding go through upsert(): save() for a clip the user sends and
 * addFound() for clips from an explanation. They differ in which of the stored saved flag and
 * place survive. Each takes its order numbers in the same transaction as its writes.
 */
#include "ClipLibrary.h"

namespace orbel::devservice {

ClipLibrary::ClipLibrary(Database& database) : database_(database) {}

std::vector<Clip> ClipLibrary::list(const std::string& owner) {
    return database_.run([&](Database& db) {
        auto query = db.prepare(
            "SELECT id, video_id, concept, title, channel, start_second, end_second, whole, url, saved FROM clips "
            "WHERE owner = ?1 ORDER BY touch_order DESC");
        query.bind(1, owner);
        std::vector<Clip> clips;
        // Columns are read by position, so the SELECT list, these indexes and the member order of
        // Clip must change together.
        while (query.step()) {
            clips.push_back(Clip{query.text(0), query.text(1), query.text(2), query.text(3), query.text(4),
                                 query.integer(5), query.integer(6), query.integer(7) != 0, query.text(8),
                                 query.integer(9) != 0});
        }
        return clips;
    });
}

// MAX over no rows is NULL, which COALESCE turns into 0, so an owner's first clip gets 1. Call it
// inside the transaction that writes the clip, or two writers could get the same number.
int64_t ClipLibrary::nextOrder(Database& db, const std::string& owner) {
    auto query = db.prepare("SELECT COALESCE(MAX(touch_order), 0) + 1 FROM clips WHERE owner = ?1");
    query.bind(1, owner).step();
    return query.integer(0);
}

// For a new clip, keepSaved changes nothing: the given flag and order are stored. For one already
// held, true keeps the stored flag and takes the new order, while false does the reverse; the
// other columns are overwritten either way.
void ClipLibrary::upsert(Database& db, const std::string& owner, const Clip& clip, bool keepSaved, int64_t order) {
    // A clip found again moves to the front and keeps its saved flag; a saved or unsaved one keeps its place.
    db.prepare(
          "INSERT INTO clips (owner, id, video_id, concept, title, channel, start_second, end_second, whole, url, "
          "saved, touch_order) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12) "
          "ON CONFLICT (owner, id) DO UPDATE SET video_id = excluded.video_id, concept = excluded.concept, "
          "title = excluded.title, channel = excluded.channel, start_second = excluded.start_second, "
          "end_second = excluded.end_second, whole = excluded.whole, url = excluded.url, "
          "saved = CASE WHEN ?13 THEN clips.saved ELSE excluded.saved END, "
          "touch_order = CASE WHEN ?13 THEN excluded.touch_order ELSE clips.touch_order END")
        .bind(1, owner)
        .bind(2, clip.id)
        .bind(3, clip.videoId)
        .bind(4, clip.conceptName)
        .bind(5, clip.title)
        .bind(6, clip.channel)
        .bind(7, clip.start)
        .bind(8, clip.end)
        .bind(9, int64_t{clip.whole})
        .bind(10, clip.url)
        .bind(11, int64_t{clip.saved})
        .bind(12, order)
        .bind(13, int64_t{keepSaved})
        .run();
}

// Counting and writing share a transaction, so no other writer can fill the last place between the
// check and the insert.
bool ClipLibrary::save(const std::string& owner, const Clip& clip, std::size_t mostClips) {
    return database_.transaction([&](Database& db) {
        // The second column is 1 if this id is already held, else 0. SUM over an empty library is
        // NULL, hence the COALESCE.
        auto held = db.prepare("SELECT COUNT(*), COALESCE(SUM(id = ?2), 0) FROM clips WHERE owner = ?1");
        held.bind(1, owner).bind(2, clip.id).step();
        if (held.integer(1) == 0 && static_cast<std::size_t>(held.integer(0)) >= mostClips) return false;
        // The new order number matters only if the clip is new; an update keeps its old place.
        upsert(db, owner, clip, false, nextOrder(db, owner));
        return true;
    });
}

std::vector<Clip> ClipLibrary::addFound(const std::string& owner, const std::vector<Clip>& found) {
    database_.transaction([&](Database& db) {
        // Starts at the top and counts down so that the first clip found is listed first. With a
        // highest order of 7 and two clips found, it starts at 8 + 2 = 10 and they get 10 and 9,
        // both above the rest.
        int64_t order = nextOrder(db, owner) + static_cast<int64_t>(found.size());
        for (const Clip& clip : found) {
            Clip unsaved = clip;
            unsaved.saved = false;
            upsert(db, owner, unsaved, true, order--);
        }
    });
    // Reads the clips back because their saved flags may differ from the ones given. The answer
    // follows the order of found; an id given twice appears twice, and a clip removed since the
    // transaction is left out.
    std::vector<Clip> held;
    const auto library = list(owner);
    for (const Clip& clip : found) {
        for (const Clip& kept : library) {
            if (kept.id == clip.id) held.push_back(kept);
        }
    }
    return held;
}

// Answers the number of clips deleted, so 0 means that this owner has no such clip.
int64_t ClipLibrary::remove(const std::string& owner, const std::string& id) {
    return database_.run([&](Database& db) {
        db.prepare("DELETE FROM clips WHERE owner = ?1 AND id = ?2").bind(1, owner).bind(2, id).run();
        return db.changes();
    });
}

// Saved clips stay, and so do their places, since order numbers are never closed up.
int64_t ClipLibrary::clearUnsaved(const std::string& owner) {
    return database_.run([&](Database& db) {
        db.prepare("DELETE FROM clips WHERE owner = ?1 AND saved = 0").bind(1, owner).run();
        return db.changes();
    });
}

}  // namespace orbel::devservice
