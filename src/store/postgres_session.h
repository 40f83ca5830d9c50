// The store's thin layer over libpq: a connection with its prepared statements, kept in a
// pool per server address so that opening and closing files costs no new connection; the
// parameters and results of statements in binary form; the mapping of the server's
// conditions to the store's errors.
#pragma once

#include "store/error.h"

#include <libpq-fe.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vorn::store::postgres {

struct ResultClearer {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultClearer>;

// Parameters of one statement, each in binary form (bytea as its bytes, int8 and float8 in
// network order).
class Parameters {
public:
    void addBytes(std::string_view);
    void addInteger(std::int64_t);
    void addReal(double);
    int size() const { return static_cast<int>(values_.size()); }
    const char* const* values() const { return pointers_.data(); }
    const int* lengths() const { return lengths_.data(); }
    const int* formats() const { return formats_.data(); }
    void clear();

private:
    void push(std::string&&);
    std::vector<std::string> values_;
    std::vector<const char*> pointers_;
    std::vector<int> lengths_;
    std::vector<int> formats_;
};

// Values of a binary result.
std::int64_t integerAt(const PGresult*, int row, int column);
double realAt(const PGresult*, int row, int column);
std::string_view bytesAt(const PGresult*, int row, int column);

class Session {
public:
    Session(std::string address, PGconn*);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const std::string& address() const { return address_; }
    // Runs `text` as a statement prepared once per session, results in binary form.
    Result run(const std::string& text, const Parameters&);
    // Runs statements without parameters (definitions, transaction control).
    Result runPlain(const std::string& text);
    // How long a statement waits for another station's lock.
    Error setLockTimeout(int milliseconds);
    // Whether the server still holds the connection, as far as it has told.
    bool alive() const;
    // Whether the session can serve another file: connected and outside any transaction.
    bool reusable() const;
    // The connection's account of its last failure, on one line.
    std::string lastFailure() const;

private:
    std::string address_;
    PGconn* connection_;
    std::unordered_map<std::string, std::string> prepared_;  // text → statement name
    int lockTimeout_ = -1;
};

// A session to the server at `address` (a libpq URI), from the pool or newly connected;
// null with the server's reason when it cannot be reached.
std::unique_ptr<Session> checkOut(const std::string& address, std::string& reason);
// Gives a session back to the pool, or closes it when it cannot be reused.
void checkIn(std::unique_ptr<Session>);

// The store's error for a result (null: the connection failed), and the server's reason.
Error errorOf(const PGresult*);
std::string reasonOf(const PGresult*, const Session&);
// The unique key's index named in a duplicate-key failure.
std::string constraintOf(const PGresult*);
// Whether the result is a success (a command, or rows).
inline bool succeeded(const PGresult* result) {
    const auto status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

}  // namespace vorn::store::postgres
