// The store's thin layer over SQLite: owned handles, a cache of prepared statements, the
// text collation of keys, and the mapping of engine result codes to the store's errors.
#pragma once

#include "store/error.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

namespace vorn::store::sql {

struct ConnectionCloser {
    void operator()(sqlite3*) const;
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Name of the collation of case-insensitive text keys: letters compare without regard to
// case (Windows-1252 letters included) and trailing blanks are ignored.
inline constexpr const char* kTextCollation = "VORN_TEXT";

// Opens a connection configured for the store (collation registered, busy timeout).
// `flags` are SQLite open flags; on failure returns null and sets `rc`.
Connection openConnection(const std::filesystem::path&, int flags, std::chrono::milliseconds busyTimeout, int& rc);

// Runs statements without results. Returns the engine's result code.
int execute(sqlite3*, const char* sql);

// The store error for an engine result (extended codes understood).
Error toError(int rc);

// Prepared statements of one connection, kept by the address of their text: texts live in
// one place for as long as the cache (schema::Statements). A statement handed out is reset;
// every use binds all of its parameters.
class StatementCache {
public:
    explicit StatementCache(sqlite3* db) : db_(db) {}
    // The prepared statement for `text`, or null with `rc` set.
    sqlite3_stmt* get(const std::string& text, int& rc);

private:
    sqlite3* db_;
    std::unordered_map<const std::string*, Statement> statements_;
};

// Resets a statement when a use of it ends, so that no read stays open between calls.
class Reset {
public:
    explicit Reset(sqlite3_stmt* statement) : statement_(statement) {}
    ~Reset() {
        if (statement_) sqlite3_reset(statement_);
    }
    Reset(const Reset&) = delete;
    Reset& operator=(const Reset&) = delete;

private:
    sqlite3_stmt* statement_;
};

// A quoted SQL identifier ("MSF:FNAME" → "\"MSF:FNAME\"").
std::string quoted(std::string_view identifier);

}  // namespace vorn::store::sql
