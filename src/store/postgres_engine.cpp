/*
 * Keeps a keyed file as one server table and runs every access as a statement from `texts_` on a
 * pooled session. `open` checks out a session, sets its lock timeout and checks the table against
 * the layout; only then does `route_` point at it. Every record operation goes through `run`,
 * which uses `route_`, so a file that is closed fails before reaching the server. `begin` points
 * the followers' `route_` at the leader's session until `commit` or `rollback` calls
 * `endTransaction`, which points it back. `create`, `remove` and `rebuildKeys` use `Borrowed`, so
 * they work whether or not the file is open.
 */
#include "store/postgres_engine.h"

#include "store/key_text.h"
#include "store/sqlite_support.h"

#include <cstring>
#include <map>
#include <set>

namespace vorn::store {

using postgres::Parameters;
using postgres::Result;
using postgres::Session;
using postgres::succeeded;

// Inside a transaction `route_` is the leader's session, so work through a borrowed session joins
// that transaction. `get()` is null when the file is closed and no session could be checked out;
// `reason_` then says why.
class PostgresEngine::Borrowed {
public:
    explicit Borrowed(PostgresEngine& engine) {
        if (engine.route_) {
            session_ = engine.route_;
        } else if (engine.usable()) {
            own_ = postgres::checkOut(engine.location_.connection, engine.reason_);
            session_ = own_.get();
        }
    }
    // Only a session checked out here is handed back; a route that was used is not touched, and an
    // empty `own_` is ignored by `checkIn`.
    ~Borrowed() { postgres::checkIn(std::move(own_)); }
    Session* get() const { return session_; }

private:
    std::unique_ptr<Session> own_;
    Session* session_ = nullptr;
};

PostgresEngine::PostgresEngine(const FileLayout& layout, std::string_view table, const StoreLocation& location)
    : layout_(&layout), location_(location), texts_(layout, location.schema, table) {}

PostgresEngine::~PostgresEngine() { close(); }

// The location's own problem is reported before the name length, so a bad location is named first
// even when the name is also too long.
bool PostgresEngine::usable() {
    if (!location_.problem.empty()) {
        reason_ = location_.problem;
        return false;
    }
    if (!texts_.namesFit()) {
        reason_ = "the file's name is too long for a table of the store";
        return false;
    }
    return true;
}

// Sets `reason_` as a side effect; every failed server call passes through here, so `reason()`
// always describes the latest failure.
Error PostgresEngine::failure(const PGresult* result, Session& session) {
    reason_ = postgres::reasonOf(result, session);
    return postgres::errorOf(result);
}

// A follower in a transaction has the leader's session as `route_`, so its statements run inside
// the leader's transaction.
Result PostgresEngine::run(const std::string& text, const Parameters& parameters, Error& error) {
    if (!route_) {
        error = Error::FileNotFound;
        return nullptr;
    }
    Result result = route_->run(text, parameters);
    error = succeeded(result.get()) ? Error::None : failure(result.get(), *route_);
    return result;
}

void PostgresEngine::setBusyTimeout(std::chrono::milliseconds timeout) {
    busyTimeout_ = timeout;
    // A closed file only stores the timeout; `open` applies it when it checks a session out.
    if (session_) session_->setLockTimeout(static_cast<int>(timeout.count()));
}

// Opening twice does nothing. The steps run in order: usable, connect, lock timeout, `classify`. A
// failure at any step hands the session back, and `route_` is still null afterwards.
Error PostgresEngine::open() {
    if (session_) return Error::None;
    reason_.clear();
    if (!usable()) return Error::DiskError;
    session_ = postgres::checkOut(location_.connection, reason_);
    if (!session_) return Error::DiskError;
    Error error = session_->setLockTimeout(static_cast<int>(busyTimeout_.count()));
    // Taken from the connection before the session goes back to the pool.
    if (error != Error::None) reason_ = session_->lastFailure();
    if (error == Error::None) error = classify(*session_);
    if (error != Error::None) {
        postgres::checkIn(std::move(session_));
        return error;
    }
    route_ = session_.get();
    return Error::None;
}

// Another table layout: InvalidFile. Keys missing, defined otherwise or not sound:
// InvalidKeyFile.
Error PostgresEngine::classify(Session& session) {
    // Each row of `tableColumns` describes one column. The rows must match `texts_.columns()` in
    // count, order, name and type. A third value must also be the binary boolean true, which is
    // the single byte 1. No rows at all means the table does not exist, which is FileNotFound, not
    // InvalidFile.
    Parameters table;
    table.addBytes(texts_.table());
    Result columns = session.run(texts_.tableColumns, table);
    if (!succeeded(columns.get())) return failure(columns.get(), session);
    const int rows = PQntuples(columns.get());
    if (rows == 0) return Error::FileNotFound;
    const auto& expected = texts_.columns();
    if (rows != static_cast<int>(expected.size())) return Error::InvalidFile;
    for (int r = 0; r < rows; ++r) {
        if (postgres::bytesAt(columns.get(), r, 0) != expected[r].first ||
            postgres::bytesAt(columns.get(), r, 1) != expected[r].second ||
            postgres::bytesAt(columns.get(), r, 2) != std::string_view("\1", 1))
            return Error::InvalidFile;
    }

    Result indexes = session.run(texts_.tableIndexes, table);
    if (!succeeded(indexes.get())) return failure(indexes.get(), session);
    struct Index {
        bool unique = false;
        bool sound = true;
        std::vector<std::string> columns;
    };
    // Each row of `tableIndexes` is one column of one index, so rows are grouped by index name.
    // Columns collect in query order, and `sound` stays true only if every row of that index says
    // so.
    std::map<std::string, Index> found;
    for (int r = 0; r < PQntuples(indexes.get()); ++r) {
        Index& index = found[std::string(postgres::bytesAt(indexes.get(), r, 0))];
        index.unique = postgres::bytesAt(indexes.get(), r, 1) == std::string_view("\1", 1);
        index.sound = index.sound && postgres::bytesAt(indexes.get(), r, 2) == std::string_view("\1", 1);
        index.columns.emplace_back(postgres::bytesAt(indexes.get(), r, 3));
    }
    // An index that no key names counts as damage. For example, a layout with two keys and a table
    // carrying three indexes gives InvalidKeyFile even if both expected indexes are right.
    if (found.size() != layout_->keys.size()) return Error::InvalidKeyFile;
    for (std::size_t k = 0; k < layout_->keys.size(); ++k) {
        const auto index = found.find(texts_.indexName(static_cast<int>(k)));
        if (index == found.end() || !index->second.sound || index->second.unique != layout_->keys[k].unique ||
            index->second.columns != texts_.indexColumns(static_cast<int>(k)))
            return Error::InvalidKeyFile;
    }
    return Error::None;
}

// `close` first ends any transaction and hands the session back. With `route_` null, `Borrowed`
// then checks out a fresh session.
Error PostgresEngine::create() {
    close();
    reason_.clear();
    Borrowed borrowed(*this);
    if (!borrowed.get()) return Error::DiskError;
    return define(*borrowed.get());
}

Error PostgresEngine::define(Session& session) {
    // Two stations may make the schema at once; the one that loses finds it there.
    const std::string makeSchema = "CREATE SCHEMA IF NOT EXISTS " + texts_.schema();
    Result schema = session.runPlain(makeSchema);
    if (!succeeded(schema.get())) schema = session.runPlain(makeSchema);
    if (!succeeded(schema.get())) return failure(schema.get(), session);
    // One query of several statements is one transaction: another station sees the old
    // table or the complete new one.
    std::string definition = "DROP TABLE IF EXISTS " + texts_.table() + "; " + texts_.tableDefinition;
    // The indexes join the same multi-statement query, so they are made in the same transaction as
    // the table.
    for (const std::string& index : texts_.indexDefinitions) definition += "; " + index;
    Result defined = session.runPlain(definition);
    return succeeded(defined.get()) ? Error::None : failure(defined.get(), session);
}

// A leading file rolls back first, which also returns its followers to their own sessions.
// `checkIn` keeps the session only if it is idle and healthy.
void PostgresEngine::close() {
    if (leading_) rollback();
    postgres::checkIn(std::move(session_));
    route_ = nullptr;
}

// Without IF EXISTS, a missing table fails with the server's undefined-table state, which maps to
// FileNotFound.
Error PostgresEngine::remove() {
    close();
    Borrowed borrowed(*this);
    if (!borrowed.get()) return Error::DiskError;
    Result dropped = borrowed.get()->runPlain("DROP TABLE " + texts_.table());
    return succeeded(dropped.get()) ? Error::None : failure(dropped.get(), *borrowed.get());
}

// The key columns are computed again from the records and every index is made anew, in one
// transaction that keeps other stations out.
Error PostgresEngine::rebuildKeys() {
    // The ACCESS EXCLUSIVE lock also stops readers, because the indexes disappear part way
    // through. Indexes are dropped by their catalogue names, not by the layout's, so unexpected
    // ones go too. The order is drop, refold, create, commit. Any failed step skips the rest and
    // rolls back, leaving the old table and indexes as they were.
    reason_.clear();
    Borrowed borrowed(*this);
    Session* session = borrowed.get();
    if (!session) return Error::DiskError;
    auto step = [&](const std::string& text) {
        Result result = session->runPlain(text);
        return succeeded(result.get()) ? Error::None : failure(result.get(), *session);
    };
    Error error = step("BEGIN; LOCK TABLE " + texts_.table() + " IN ACCESS EXCLUSIVE MODE");
    if (error == Error::None) {
        Parameters table;
        table.addBytes(texts_.table());
        Result indexes = session->run(texts_.tableIndexes, table);
        if (!succeeded(indexes.get())) error = failure(indexes.get(), *session);
        // Names go into a set because `tableIndexes` gives one row per column: a two-column index
        // appears twice and must be dropped once.
        std::set<std::string> names;
        // The error test also keeps a failed result from being read.
        for (int r = 0; error == Error::None && r < PQntuples(indexes.get()); ++r)
            names.emplace(postgres::bytesAt(indexes.get(), r, 0));
        for (const std::string& name : names) {
            if (error != Error::None) break;
            error = step("DROP INDEX " + texts_.schema() + "." + sql::quoted(name));
        }
    }
    if (error == Error::None) error = refold(*session);
    for (const std::string& index : texts_.indexDefinitions) {
        if (error != Error::None) break;
        error = step(index);
    }
    if (error == Error::None) error = step("COMMIT");
    // The ROLLBACK's own outcome is ignored; the first error is the one returned.
    if (error != Error::None) session->runPlain("ROLLBACK");
    return error;
}

// Rewrites every record's key-bytes columns from its text fields. Without folded fields there is
// nothing to rewrite. One `Row` is reused, and `load` overwrites every field of it. Parameters
// follow `refold`'s order: key bytes in `foldedFields()` order, then the id.
Error PostgresEngine::refold(Session& session) {
    if (texts_.foldedFields().empty()) return Error::None;
    Result rows = session.run(texts_.scan, Parameters{});
    if (!succeeded(rows.get())) return failure(rows.get(), session);
    Row row{Record(*layout_)};
    Parameters parameters;
    for (int r = 0; r < PQntuples(rows.get()); ++r) {
        load(rows.get(), r, row);
        parameters.clear();
        for (int field : texts_.foldedFields()) parameters.addBytes(foldedKeyText(row.record.text(field)));
        parameters.addInteger(row.id);
        Result updated = session.run(texts_.refold, parameters);
        if (!succeeded(updated.get())) return failure(updated.get(), session);
    }
    return Error::None;
}

// Nothing to finish: the server rolls back the transaction of a station that went away.
Error PostgresEngine::recover(std::chrono::milliseconds) { return Error::None; }

// Binds one parameter per layout field in field order, then one per folded field, matching the
// parameter order of `insert` and `update`. Strings go as bytes, reals as 8-byte doubles, and
// every other type as an 8-byte integer.
void PostgresEngine::addFields(Parameters& parameters, const Record& record) const {
    for (std::size_t i = 0; i < layout_->fields.size(); ++i) {
        const Value& value = record.value(static_cast<int>(i));
        switch (layout_->fields[i].type) {
            case FieldType::String: parameters.addBytes(value.text); break;
            case FieldType::Real: parameters.addReal(value.real); break;
            default: parameters.addInteger(value.integer); break;
        }
    }
    for (int field : texts_.foldedFields()) parameters.addBytes(foldedKeyText(record.text(field)));
}

// Only the first `count` components are bound, so a traversal can position on a key prefix;
// `values` needs at least `count` entries. A string component is sent as folded key bytes when the
// key compares it that way, otherwise as clipped key text.
void PostgresEngine::addComponents(Parameters& parameters, const Key& key, const std::vector<Value>& values,
                                   int count) const {
    for (int i = 0; i < count; ++i) {
        const Value& value = values[i];
        switch (layout_->fields[key.components[i]].type) {
            case FieldType::String:
                parameters.addBytes(texts_.folded(key, i) ? foldedKeyText(value.text)
                                                          : std::string(clippedKeyText(value.text)));
                break;
            case FieldType::Real: parameters.addReal(value.real); break;
            default: parameters.addInteger(value.integer); break;
        }
    }
}

// Columns are fixed: 0 is the id, 1 the version, and fields start at `schema::kFirstFieldColumn`.
void PostgresEngine::load(const PGresult* result, int r, Row& row) const {
    row.id = postgres::integerAt(result, r, 0);
    row.version = postgres::integerAt(result, r, 1);
    for (std::size_t i = 0; i < layout_->fields.size(); ++i) {
        const int field = static_cast<int>(i);
        const int column = schema::kFirstFieldColumn + field;
        switch (layout_->fields[i].type) {
            case FieldType::String: row.record.setText(field, postgres::bytesAt(result, r, column)); break;
            case FieldType::Real: row.record.setReal(field, postgres::realAt(result, r, column)); break;
            default: row.record.setNumber(field, postgres::integerAt(result, r, column)); break;
        }
    }
}

// Fills `rows` from index `count` on, reusing `Row` objects already there and appending only when
// the vector is full. For example, with 10 rows held, `count` 0 and 3 results, the size stays 10
// and `count` becomes 3.
void PostgresEngine::loadAll(const PGresult* result, std::vector<Row>& rows, std::size_t& count) const {
    for (int r = 0; r < PQntuples(result); ++r) {
        if (count == rows.size()) rows.push_back(Row{Record(*layout_)});
        load(result, r, rows[count++]);
    }
}

// Only the first row is read; the statements give the first match in key order.
Error PostgresEngine::readOne(const PGresult* result, Row& row) const {
    if (PQntuples(result) == 0) return Error::RecordNotFound;
    load(result, 0, row);
    return Error::None;
}

Error PostgresEngine::insert(const Record& record, std::int64_t& id, int& duplicateKey) {
    // Stays -1 on a duplicate here, because the insert reports one only by returning no row.
    duplicateKey = -1;
    Parameters parameters;
    addFields(parameters, record);
    Error error = Error::None;
    Result inserted = run(texts_.insert, parameters, error);
    if (error != Error::None) return error;
    // A record that meets a unique key is left out, so a transaction around it goes on.
    if (PQntuples(inserted.get()) == 0) return Error::DuplicateKey;
    id = postgres::integerAt(inserted.get(), 0, 0);
    return Error::None;
}

int PostgresEngine::keyOfIndex(const std::string& indexName) const {
    for (std::size_t k = 0; k < layout_->keys.size(); ++k)
        if (texts_.indexName(static_cast<int>(k)) == indexName) return static_cast<int>(k);
    return -1;
}

// `version` is the one read with the record. An update that changes no row is not an error from
// the server; the row count tells, and `missedWrite` finds out why.
Error PostgresEngine::update(const Record& record, std::int64_t id, std::int64_t version, int& duplicateKey) {
    duplicateKey = -1;
    Parameters parameters;
    addFields(parameters, record);
    parameters.addInteger(id);
    parameters.addInteger(version);
    Error error = Error::None;
    Result updated = run(texts_.update, parameters, error);
    // The failing constraint is an index name and is turned back into a key number; it is -1 if no
    // key's index has that name.
    if (error == Error::DuplicateKey) duplicateKey = keyOfIndex(postgres::constraintOf(updated.get()));
    if (error != Error::None) return error;
    return std::strcmp(PQcmdTuples(updated.get()), "1") == 0 ? Error::None : missedWrite(id);
}

Error PostgresEngine::erase(std::int64_t id, std::int64_t version) {
    Parameters parameters;
    parameters.addInteger(id);
    parameters.addInteger(version);
    Error error = Error::None;
    Result erased = run(texts_.erase, parameters, error);
    if (error != Error::None) return error;
    return std::strcmp(PQcmdTuples(erased.get()), "1") == 0 ? Error::None : missedWrite(id);
}

// Explains a write that touched no row. A record that still exists had its version changed by
// someone else; one that no longer exists was deleted.
Error PostgresEngine::missedWrite(std::int64_t id) {
    Parameters parameters;
    parameters.addInteger(id);
    Error error = Error::None;
    Result version = run(texts_.versionOf, parameters, error);
    if (error != Error::None) return error;
    return PQntuples(version.get()) > 0 ? Error::ChangedByAnotherStation : Error::RecordNotFound;
}

// Every value in `values` is bound, so a shorter vector looks up by a key prefix.
Error PostgresEngine::findEqual(int key, const std::vector<Value>& values, Row& row) {
    Parameters parameters;
    addComponents(parameters, layout_->keys[key], values, static_cast<int>(values.size()));
    Error error = Error::None;
    Result found = run(texts_.equal[key], parameters, error);
    return error != Error::None ? error : readOne(found.get(), row);
}

Error PostgresEngine::findById(std::int64_t id, Row& row) {
    Parameters parameters;
    parameters.addInteger(id);
    Error error = Error::None;
    Result found = run(texts_.byId, parameters, error);
    return error != Error::None ? error : readOne(found.get(), row);
}

// `found` is false whenever the probe failed, so callers must check the returned error before
// trusting it.
Error PostgresEngine::findDuplicate(int key, const std::vector<Value>& values, std::int64_t exceptId, bool& found) {
    Parameters parameters;
    addComponents(parameters, layout_->keys[key], values, static_cast<int>(values.size()));
    parameters.addInteger(exceptId);
    Error error = Error::None;
    Result probe = run(texts_.duplicate[key], parameters, error);
    found = error == Error::None && PQntuples(probe.get()) > 0;
    return error;
}

// Parameters are bound in this order: the components (not for an `Ends` anchor), then the record
// id (only for a `Record` anchor), then the limit last.
Error PostgresEngine::readChunk(const ChunkRequest& request, std::vector<Row>& rows, std::size_t& count) {
    Parameters parameters;
    if (request.anchor != schema::Anchor::Ends)
        addComponents(parameters, layout_->keys[request.key], *request.values, request.components);
    if (request.anchor == schema::Anchor::Record) parameters.addInteger(request.id);
    parameters.addInteger(request.limit);
    Error error = Error::None;
    Result chunk =
        run(texts_.traversal(request.key, request.forward, request.anchor, request.components), parameters, error);
    if (error != Error::None) return error;
    loadAll(chunk.get(), rows, count);
    return Error::None;
}

// Reads up to `limit` records with an id greater than `afterId`, in id order.
Error PostgresEngine::readInOrder(std::int64_t afterId, int limit, std::vector<Row>& rows, std::size_t& count) {
    Parameters parameters;
    parameters.addInteger(afterId);
    parameters.addInteger(limit);
    Error error = Error::None;
    Result chunk = run(texts_.inOrder, parameters, error);
    if (error != Error::None) return error;
    loadAll(chunk.get(), rows, count);
    return Error::None;
}

// A count query that returns no row is taken as zero records.
Error PostgresEngine::count(std::int64_t& records) {
    Error error = Error::None;
    Result counted = run(texts_.count, Parameters{}, error);
    if (error != Error::None) return error;
    records = PQntuples(counted.get()) == 1 ? postgres::integerAt(counted.get(), 0, 0) : 0;
    return Error::None;
}

// Only a leader that is open can begin. Each follower must be a `PostgresEngine` on the same
// connection address, so that its statements can run on the leader's session. The lock names the
// leader's table first, then the followers' tables in order.
Error PostgresEngine::begin(const std::vector<Engine*>& followers) {
    if (!session_) return Error::FileNotFound;
    std::vector<PostgresEngine*> engines;
    std::string tables = texts_.table();
    for (Engine* engine : followers) {
        auto* follower = dynamic_cast<PostgresEngine*>(engine);
        if (!follower || follower->location_.connection != location_.connection) {
            reason_ = "a transaction cannot span files of two stores";
            return Error::DiskError;
        }
        engines.push_back(follower);
        tables += ", " + follower->texts_.table();
    }
    // Every file's write lock is taken now, not half way through the work; readers go on.
    Result begun = session_->runPlain("BEGIN; LOCK TABLE " + tables + " IN EXCLUSIVE MODE");
    if (!succeeded(begun.get())) {
        const Error error = failure(begun.get(), *session_);
        session_->runPlain("ROLLBACK");
        return error;
    }
    // From here until `endTransaction`, followers run through the leader's session, whether or not
    // they are open themselves.
    for (PostgresEngine* follower : engines) follower->route_ = session_.get();
    followers_ = std::move(engines);
    leading_ = true;
    return Error::None;
}

// The transaction ends in every case: on success, on an error, and when the server reports a
// rollback instead of COMMIT.
Error PostgresEngine::commit() {
    Result committed = session_->runPlain("COMMIT");
    Error error = Error::None;
    if (!succeeded(committed.get())) {
        error = failure(committed.get(), *session_);
        session_->runPlain("ROLLBACK");
    } else if (std::strcmp(PQcmdStatus(committed.get()), "COMMIT") != 0) {
        // The server ends a transaction that an earlier failure spoiled with a rollback.
        reason_ = "the transaction was rolled back after an earlier failure";
        error = Error::DiskError;
    }
    endTransaction();
    return error;
}

void PostgresEngine::rollback() {
    if (session_) session_->runPlain("ROLLBACK");
    endTransaction();
}

// Each follower's route goes back to its own session, which is null if that follower is closed.
void PostgresEngine::endTransaction() {
    for (PostgresEngine* follower : followers_) follower->route_ = follower->session_.get();
    followers_.clear();
    leading_ = false;
}

}  // namespace vorn::store
