#include "Database.h"

namespace orbel::devservice {

namespace {

// SQLITE_ROW and SQLITE_DONE are the normal results of a step, so one check serves every call. The
// message belongs to the connection's latest call and must be read before another one is made.
void check(sqlite3* db, int status, const char* what) {
    if (status != SQLITE_OK && status != SQLITE_ROW && status != SQLITE_DONE) {
        throw DatabaseError(std::string(what) + ": " + sqlite3_errmsg(db));
    }
}

// Each entry brings the schema from the version before it to its own position + 1.
const char* const kMigrations[] = {
    R"sql(
    CREATE TABLE accounts (
        id INTEGER PRIMARY KEY,
        email TEXT NOT NULL UNIQUE,
        created_at INTEGER NOT NULL,
        onboarding_completed_at INTEGER
    );
    CREATE TABLE challenges (
        id TEXT PRIMARY KEY,
        email TEXT NOT NULL,
        code_hash BLOB NOT NULL,
        expires_at INTEGER NOT NULL,
        failed_attempts INTEGER NOT NULL DEFAULT 0
    );
    CREATE TABLE code_requests (
        email TEXT NOT NULL,
        requested_at INTEGER NOT NULL
    );
    CREATE INDEX code_requests_by_email ON code_requests (email, requested_at);
    CREATE TABLE sessions (
        token_hash BLOB PRIMARY KEY,
        account_id INTEGER NOT NULL REFERENCES accounts (id),
        client TEXT NOT NULL,
        created_at INTEGER NOT NULL
    );
    CREATE TABLE weekly_usage (
        account_id INTEGER NOT NULL REFERENCES accounts (id),
        week_start INTEGER NOT NULL,
        explanations INTEGER NOT NULL,
        PRIMARY KEY (account_id, week_start)
    );
    CREATE TABLE clips (
        owner TEXT NOT NULL,
        id TEXT NOT NULL,
        video_id TEXT NOT NULL,
        concept TEXT NOT NULL,
        title TEXT NOT NULL,
        channel TEXT NOT NULL,
        start_second INTEGER NOT NULL,
        end_second INTEGER NOT NULL,
        whole INTEGER NOT NULL,
        url TEXT NOT NULL,
        saved INTEGER NOT NULL,
        touch_order INTEGER NOT NULL,
        PRIMARY KEY (owner, id)
    );
    )sql",
};

}  // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
    check(db_, sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr), "prepare");
}

Statement::~Statement() { sqlite3_finalize(statement_); }

// SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's text may be gone before the first
// step. Parameter indexes start at 1, while the columns read below start at 0.
Statement& Statement::bind(int index, std::string_view text) {
    check(db_, sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT),
          "bind");
    return *this;
}

Statement& Statement::bind(int index, int64_t value) {
    check(db_, sqlite3_bind_int64(statement_, index, value), "bind");
    return *this;
}

Statement& Statement::bindBlob(int index, const std::vector<unsigned char>& bytes) {
    check(db_, sqlite3_bind_blob(statement_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT),
          "bind");
    return *this;
}

Statement& Statement::bindNull(int index) {
    check(db_, sqlite3_bind_null(statement_, index), "bind");
    return *this;
}

bool Statement::step() {
    const int status = sqlite3_step(statement_);
    check(db_, status, "step");
    return status == SQLITE_ROW;
}

// Rows are discarded; the loop matters because a statement has done all its work only once step
// answers false.
void Statement::run() {
    while (step()) {
    }
}

std::string Statement::text(int column) const {
    // The text is fetched before its length: fetching may convert the value to UTF-8, and the byte
    // count must be that of the converted form.
    const auto* bytes = sqlite3_column_text(statement_, column);
    // A NULL column reads as empty text; isNull tells the two apart.
    if (bytes == nullptr) return {};
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(sqlite3_column_bytes(statement_, column)));
}

std::vector<unsigned char> Statement::blob(int column) const {
    const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(statement_, column));
    // SQLite also gives a null pointer for a blob of no bytes, so that and NULL both become an
    // empty vector.
    if (bytes == nullptr) return {};
    return std::vector<unsigned char>(bytes, bytes + sqlite3_column_bytes(statement_, column));
}

int64_t Statement::integer(int column) const { return sqlite3_column_int64(statement_, column); }

bool Statement::isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

Database::Database(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open usually still leaves a handle, which holds the message and has to be
        // closed. The message is copied first because closing frees it.
        std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw DatabaseError("cannot open " + path + ": " + message);
    }
    // Waits up to five seconds for a lock held by another connection before a call fails as busy.
    sqlite3_busy_timeout(db_, 5000);
    execute("PRAGMA journal_mode = WAL");
    execute("PRAGMA synchronous = FULL");
    // SQLite keeps this setting per connection, so it is made at each opening; the REFERENCES
    // clauses are enforced only with it.
    execute("PRAGMA foreign_keys = ON");
    migrate();
}

// Statements must be destroyed before this: sqlite3_close refuses to close a connection that still
// has one.
Database::~Database() { sqlite3_close(db_); }

void Database::execute(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error != nullptr ? error : "unknown error";
        sqlite3_free(error);
        throw DatabaseError(message);
    }
}

void Database::migrate() {
    size_t current = 0;
    {
        // A new file has user_version 0, so every migration runs. The inner block finalizes this
        // statement before the first transaction begins.
        Statement version(db_, "PRAGMA user_version");
        version.step();
        current = static_cast<size_t>(version.integer(0));
    }
    const size_t latest = std::size(kMigrations);
    if (current > latest) throw DatabaseError("the data folder was written by a newer version of the service");
    for (size_t next = current; next < latest; ++next) {
        // A migration and its version number commit together, so a failed one leaves the file at
        // the version before it. With current 0, entry 0 runs and user_version becomes 1.
        execute("BEGIN IMMEDIATE");
        try {
            execute(kMigrations[next]);
            execute(("PRAGMA user_version = " + std::to_string(next + 1)).c_str());
            execute("COMMIT");
        } catch (...) {
            execute("ROLLBACK");
            throw;
        }
    }
}

}  // namespace orbel::devservice
