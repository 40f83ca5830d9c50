/*
 * Wraps libpq for the store. Idle connections sit in a per-address pool under a mutex: `checkOut`
 * reuses a live one or connects, and `checkIn` keeps idle, healthy ones up to a cap. `Parameters`
 * collects values in binary form, and `Session` prepares each distinct statement text once per
 * connection before executing it with binary results. The helpers read binary integers, reals and
 * bytes out of results, and turn SQLSTATE codes into store errors and server messages into
 * one-line reasons.
 */
#include "store/postgres_session.h"

#include <bit>
#include <cstring>
#include <endian.h>
#include <map>
#include <mutex>
#include <poll.h>

namespace vorn::store::postgres {
namespace {

// Sessions checked in beyond this count per address are destroyed, which closes their connection.
constexpr std::size_t kIdleSessionsPerServer = 8;
// libpq's format code for binary, used for both parameters and results.
constexpr int kBinary = 1;

std::mutex poolMutex;
std::multimap<std::string, std::unique_ptr<Session>>& pool() {
    static std::multimap<std::string, std::unique_ptr<Session>> idle;
    return idle;
}

// Replaces libpq's default notice processor, which prints notices to standard error; notices are
// dropped instead.
void ignoreNotice(void*, const char*) {}

// A message of the server or of libpq on one line, without its closing line break.
std::string oneLine(const char* message) {
    std::string line = message ? message : "";
    while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
    for (char& c : line)
        if (c == '\n' || c == '\t') c = ' ';
    return line;
}

// Binary int8 and float8 parameters are sent in network byte order.
std::string bigEndian(std::uint64_t value) {
    value = htobe64(value);
    std::string bytes(sizeof value, '\0');
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

}  // namespace

// Every pointer is rebuilt after each push, because `push_back` may move the stored strings and
// make earlier `data()` pointers invalid.
void Parameters::push(std::string&& bytes) {
    values_.push_back(std::move(bytes));
    pointers_.clear();
    lengths_.clear();
    for (const std::string& value : values_) {
        pointers_.push_back(value.data());
        lengths_.push_back(static_cast<int>(value.size()));
    }
    formats_.assign(values_.size(), kBinary);
}

void Parameters::addBytes(std::string_view bytes) { push(std::string(bytes)); }
void Parameters::addInteger(std::int64_t value) { push(bigEndian(static_cast<std::uint64_t>(value))); }
void Parameters::addReal(double value) { push(bigEndian(std::bit_cast<std::uint64_t>(value))); }

void Parameters::clear() {
    values_.clear();
    pointers_.clear();
    lengths_.clear();
    formats_.clear();
}

// Any value that is not exactly 8 bytes long, including a NULL value of length 0, reads as 0.
std::int64_t integerAt(const PGresult* result, int row, int column) {
    std::uint64_t value = 0;
    if (PQgetlength(result, row, column) != sizeof value) return 0;
    std::memcpy(&value, PQgetvalue(result, row, column), sizeof value);
    return static_cast<std::int64_t>(be64toh(value));
}

double realAt(const PGresult* result, int row, int column) {
    return std::bit_cast<double>(static_cast<std::uint64_t>(integerAt(result, row, column)));
}

// The view points into `result` and is valid only while that result lives.
std::string_view bytesAt(const PGresult* result, int row, int column) {
    return {PQgetvalue(result, row, column), static_cast<std::size_t>(PQgetlength(result, row, column))};
}

Session::Session(std::string address, PGconn* connection) : address_(std::move(address)), connection_(connection) {
    PQsetNoticeProcessor(connection_, ignoreNotice, nullptr);
}

Session::~Session() { PQfinish(connection_); }

// Statements are prepared once per connection and keyed by their text, with names `s1`, `s2` and
// so on by count. A failed prepare records nothing, so the next call tries again. Pooled sessions
// keep their prepared statements for their next user.
Result Session::run(const std::string& text, const Parameters& parameters) {
    auto found = prepared_.find(text);
    if (found == prepared_.end()) {
        const std::string name = "s" + std::to_string(prepared_.size() + 1);
        Result prepared(PQprepare(connection_, name.c_str(), text.c_str(), 0, nullptr));
        if (!succeeded(prepared.get())) return prepared;
        found = prepared_.emplace(text, name).first;
    }
    return Result(PQexecPrepared(connection_, found->second.c_str(), parameters.size(), parameters.values(),
                                 parameters.lengths(), parameters.formats(), kBinary));
}

Result Session::runPlain(const std::string& text) { return Result(PQexec(connection_, text.c_str())); }

// The round trip is skipped when the value is unchanged. The `false` argument makes the setting
// last for the session, not just the current transaction.
Error Session::setLockTimeout(int milliseconds) {
    if (milliseconds == lockTimeout_) return Error::None;
    Parameters parameters;
    parameters.addBytes(std::to_string(milliseconds) + "ms");
    const Result result = run("SELECT set_config('lock_timeout', $1::text, false)", parameters);
    if (!succeeded(result.get())) return errorOf(result.get());
    lockTimeout_ = milliseconds;
    return Error::None;
}

// An idle connection receives nothing: anything to read is the server's farewell (or its end).
bool Session::alive() const {
    pollfd socket{PQsocket(connection_), POLLIN, 0};
    return PQstatus(connection_) == CONNECTION_OK && socket.fd >= 0 && poll(&socket, 1, 0) == 0;
}

// A session that is inside a transaction or has a broken connection is not pooled.
bool Session::reusable() const {
    return PQstatus(connection_) == CONNECTION_OK && PQtransactionStatus(connection_) == PQTRANS_IDLE;
}

std::string Session::lastFailure() const { return oneLine(PQerrorMessage(connection_)); }

// Dead pooled sessions are destroyed as the loop passes them. A new connection is made outside the
// lock, with a 10-second connect timeout, and the final `1` lets `address` be parsed as a full
// connection string.
std::unique_ptr<Session> checkOut(const std::string& address, std::string& reason) {
    {
        std::lock_guard lock(poolMutex);
        for (auto found = pool().find(address); found != pool().end(); found = pool().find(address)) {
            std::unique_ptr<Session> session = std::move(found->second);
            pool().erase(found);
            // A session the server ended while it waited here is closed.
            if (session->alive()) return session;
        }
    }
    // The URI's own settings override the defaults before it; the password, if one is
    // needed, comes from libpq's password file or PGPASSWORD.
    const char* keywords[] = {"connect_timeout", "fallback_application_name", "dbname", nullptr};
    const char* values[] = {"10", "vorn", address.c_str(), nullptr};
    PGconn* connection = PQconnectdbParams(keywords, values, 1);
    if (!connection || PQstatus(connection) != CONNECTION_OK) {
        // `PQconnectdbParams` returns null only when libpq runs out of memory.
        reason = connection ? oneLine(PQerrorMessage(connection)) : "out of memory";
        PQfinish(connection);
        return nullptr;
    }
    return std::make_unique<Session>(address, connection);
}

// Sessions that are not reusable, or that would pass the cap, are destroyed. The address is copied
// first because the session is moved in the same call.
void checkIn(std::unique_ptr<Session> session) {
    if (!session || !session->reusable()) return;
    std::lock_guard lock(poolMutex);
    if (pool().count(session->address()) >= kIdleSessionsPerServer) return;
    const std::string address = session->address();
    pool().emplace(address, std::move(session));
}

// Maps SQLSTATE codes to store errors: unique violation gives DuplicateKey; lock timeout,
// deadlock, serialization failure and cancelled statement give FileLocked; missing table or schema
// gives FileNotFound; insufficient privilege gives AccessDenied. Any other code is DiskError.
Error errorOf(const PGresult* result) {
    if (succeeded(result)) return Error::None;
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const std::string_view code = state ? state : "";
    if (code == "23505") return Error::DuplicateKey;
    // Another station's lock outlasted the wait, or two stations waited for each other.
    if (code == "55P03" || code == "40P01" || code == "40001" || code == "57014") return Error::FileLocked;
    if (code == "42P01" || code == "3F000") return Error::FileNotFound;
    if (code == "42501") return Error::AccessDenied;
    return Error::DiskError;
}

// Falls back to the connection's message when the result has none, for example a null result.
std::string reasonOf(const PGresult* result, const Session& session) {
    const char* message = result ? PQresultErrorMessage(result) : nullptr;
    return message && *message ? oneLine(message) : session.lastFailure();
}

// Empty when the result names no constraint.
std::string constraintOf(const PGresult* result) {
    const char* name = result ? PQresultErrorField(result, PG_DIAG_CONSTRAINT_NAME) : nullptr;
    return name ? name : "";
}

}  // namespace vorn::store::postgres
