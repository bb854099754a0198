#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace orbel::devservice {

struct DatabaseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One prepared statement; values are only ever bound, never spliced into the SQL text.
class Statement {
public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, std::string_view text);
    Statement& bind(int index, int64_t value);
    Statement& bindBlob(int index, const std::vector<unsigned char>& bytes);
    Statement& bindNull(int index);

    // Answers true while a row is available; false once the statement is done.
    bool step();
    void run();

    std::string text(int column) const;
    std::vector<unsigned char> blob(int column) const;
    int64_t integer(int column) const;
    bool isNull(int column) const;

private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

// The service's single SQLite file in WAL mode. Handlers run on several threads, so every use goes through
// `run` or `transaction`, which hold the connection's lock for the whole unit of work.
class Database {
public:
    explicit Database(const std::string& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    template <class Work>
    auto run(Work&& work) {
        std::lock_guard lock(mutex_);
        return work(*this);
    }

    // Runs `work` inside BEGIN IMMEDIATE ... COMMIT; rolls back when it throws.
    template <class Work>
    auto transaction(Work&& work) {
        std::lock_guard lock(mutex_);
        execute("BEGIN IMMEDIATE");
        try {
            if constexpr (std::is_void_v<decltype(work(*this))>) {
                work(*this);
                execute("COMMIT");
            } else {
                auto result = work(*this);
                execute("COMMIT");
                return result;
            }
        } catch (...) {
            execute("ROLLBACK");
            throw;
        }
    }

    Statement prepare(std::string_view sql) { return Statement(db_, sql); }
    int64_t changes() const { return sqlite3_changes64(db_); }

private:
    void execute(const char* sql);
    void migrate();

    sqlite3* db_ = nullptr;
    std::mutex mutex_;
};

}  // namespace orbel::devservice
