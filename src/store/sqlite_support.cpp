/*
 * Sets up SQLite connections for the store and maps engine results onto store errors.
 * openConnection first routes SQLite's own file calls through the platform file-system table, once
 * per process. It then opens the file, turns on extended result codes, applies the busy timeout
 * and registers compareText as the key collation. StatementCache keeps one prepared statement per
 * text address.
 */
#include "store/sqlite_support.h"

#include <fcntl.h>

#include <mutex>

#include "platform/file_system.h"
#include "store/key_text.h"

namespace vorn::store::sql {
namespace {

// Drops trailing blanks only; e.g. "AB  " with length 4 gives 2, and a text of only blanks gives
// 0.
int clippedLength(const unsigned char* text, int length) {
    while (length > 0 && text[length - 1] == ' ') --length;
    return length;
}

// The collation callback clips trailing blanks, then compares byte by byte through kKeyUpper; a
// clipped prefix sorts first, so "AB  " equals "AB" and "AB" sorts before "ABC".
int compareText(void*, int lengthA, const void* a, int lengthB, const void* b) {
    const auto* textA = static_cast<const unsigned char*>(a);
    const auto* textB = static_cast<const unsigned char*>(b);
    lengthA = clippedLength(textA, lengthA);
    lengthB = clippedLength(textB, lengthB);
    const int common = lengthA < lengthB ? lengthA : lengthB;
    for (int i = 0; i < common; ++i) {
        const int difference = kKeyUpper[textA[i]] - kKeyUpper[textB[i]];
        if (difference != 0) return difference;
    }
    return lengthA - lengthB;
}

// The engine's own file calls go through the platform's file-system table, so that a
// transaction meets the same failures as every other file the programs write.
int routedOpen(const char* path, int flags, int mode) {
    return platform::fileSystem().openat(AT_FDCWD, path, flags, static_cast<mode_t>(mode));
}
ssize_t routedRead(int fd, void* into, size_t size) { return platform::fileSystem().read(fd, into, size); }
ssize_t routedWrite(int fd, const void* from, size_t size) { return platform::fileSystem().write(fd, from, size); }
ssize_t routedPread(int fd, void* into, size_t size, off_t at) {
    return platform::fileSystem().pread(fd, into, size, at);
}
ssize_t routedPwrite(int fd, const void* from, size_t size, off_t at) {
    return platform::fileSystem().pwrite(fd, from, size, at);
}
int routedUnlink(const char* path) { return platform::fileSystem().unlinkat(AT_FDCWD, path, 0); }
int routedMkdir(const char* path, mode_t mode) { return platform::fileSystem().mkdir(path, mode); }

void routeEngineFileCalls() {
    static std::once_flag routed;
    std::call_once(routed, [] {
        sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
        // call_once does not retry, so a default VFS that is missing, older than version 3 or
        // without xSetSystemCall leaves SQLite's own calls in place for good.
        if (!vfs || vfs->iVersion < 3 || !vfs->xSetSystemCall) return;
        const std::pair<const char*, sqlite3_syscall_ptr> calls[] = {
            {"open", reinterpret_cast<sqlite3_syscall_ptr>(routedOpen)},
            {"read", reinterpret_cast<sqlite3_syscall_ptr>(routedRead)},
            {"write", reinterpret_cast<sqlite3_syscall_ptr>(routedWrite)},
            {"pread", reinterpret_cast<sqlite3_syscall_ptr>(routedPread)},
            {"pread64", reinterpret_cast<sqlite3_syscall_ptr>(routedPread)},
            {"pwrite", reinterpret_cast<sqlite3_syscall_ptr>(routedPwrite)},
            {"pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(routedPwrite)},
            {"unlink", reinterpret_cast<sqlite3_syscall_ptr>(routedUnlink)},
            {"mkdir", reinterpret_cast<sqlite3_syscall_ptr>(routedMkdir)},
        };
        // The result of each xSetSystemCall is ignored, so a name the VFS does not know is simply
        // skipped.
        for (const auto& [name, call] : calls) vfs->xSetSystemCall(vfs, name, call);
    });
}

}  // namespace

void ConnectionCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

Connection openConnection(const std::filesystem::path& path, int flags, std::chrono::milliseconds busyTimeout,
                          int& rc) {
    routeEngineFileCalls();
    sqlite3* raw = nullptr;
    // One connection serves one station's file on one thread: no engine mutex needed.
    rc = sqlite3_open_v2(path.c_str(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    // Wrapped before rc is checked, so a handle that SQLite returns from a failed open is still
    // closed.
    Connection connection(raw);
    if (rc != SQLITE_OK) return nullptr;
    // Extended codes let toError tell unique and primary-key violations from other constraint
    // failures.
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, static_cast<int>(busyTimeout.count()));
    rc = sqlite3_create_collation(raw, kTextCollation, SQLITE_UTF8, nullptr, compareText);
    // Returning here closes the connection, so no connection runs without the collation.
    if (rc != SQLITE_OK) return nullptr;
    return connection;
}

int execute(sqlite3* db, const char* text) { return sqlite3_exec(db, text, nullptr, nullptr, nullptr); }

Error toError(int rc) {
    // The low byte is the primary code: SQLITE_CONSTRAINT_UNIQUE is 2067, and 2067 & 0xFF is 19,
    // SQLITE_CONSTRAINT; the full rc is then checked below.
    switch (rc & 0xFF) {
        case SQLITE_OK:
        case SQLITE_DONE:
        case SQLITE_ROW: return Error::None;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return Error::FileLocked;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT: return Error::InvalidFile;
        case SQLITE_PERM:
        case SQLITE_READONLY:
        case SQLITE_AUTH: return Error::AccessDenied;
        case SQLITE_CANTOPEN: return Error::FileNotFound;
        case SQLITE_CONSTRAINT:
            return rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY ? Error::DuplicateKey
                                                                                        : Error::DiskError;
        default: return Error::DiskError;
    }
}

// Keyed by the address of the text, not its contents, so an equal string at another address is
// prepared as a second statement. A cached statement is reset, but its earlier bindings stay.
sqlite3_stmt* StatementCache::get(const std::string& text, int& rc) {
    rc = SQLITE_OK;
    if (auto found = statements_.find(&text); found != statements_.end()) {
        sqlite3_stmt* statement = found->second.get();
        sqlite3_reset(statement);
        return statement;
    }
    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v3(db_, text.c_str(), static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(raw);
        return nullptr;
    }
    return statements_.emplace(&text, Statement(raw)).first->second.get();
}

// Doubles each embedded double quote; e.g. a"b becomes "a""b" inside the outer quotes.
std::string quoted(std::string_view identifier) {
    std::string result = "\"";
    for (char c : identifier) {
        if (c == '"') result += '"';
        result += c;
    }
    return result + '"';
}

}  // namespace vorn::store::sql
