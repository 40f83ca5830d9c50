// What holds the records of one keyed file for one station: a SQLite file in the home, or
// a table on a database server. KeyedFile keeps the record buffer, the traversal and the
// change detection in its own terms; an engine runs the statements on rows, each with its
// id and its version.
#pragma once

#include "store/error.h"
#include "store/layout.h"
#include "store/location.h"
#include "store/record.h"
#include "store/schema.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vorn::store {

// A record as read, with its identity and its version.
struct Row {
    Record record;
    std::int64_t id = 0;
    std::int64_t version = 0;
};

// One chunk of a traversal of `key` in one direction, from its anchor (see schema::Anchor):
// the first `components` of `values` (Values), or all of them with `id` (Record, PastRun).
struct ChunkRequest {
    int key = 0;
    bool forward = true;
    schema::Anchor anchor = schema::Anchor::Ends;
    int components = 0;
    const std::vector<Value>* values = nullptr;
    std::int64_t id = 0;  // Record: the id the run continues after (before, backward)
    int limit = 0;
};

class Engine {
public:
    virtual ~Engine() = default;

    // As KeyedFile's operations of the same names.
    virtual Error open() = 0;
    virtual Error create() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual Error remove() = 0;
    virtual Error rebuildKeys() = 0;
    virtual Error recover(std::chrono::milliseconds wait) = 0;
    virtual void setBusyTimeout(std::chrono::milliseconds) = 0;

    // A new row with version 1. DuplicateKey with `duplicateKey` the unique key concerned, or
    // -1 when the engine cannot tell.
    virtual Error insert(const Record&, std::int64_t& id, int& duplicateKey) = 0;
    // Writes over row `id` when it still has `version`: ChangedByAnotherStation when it has
    // another, RecordNotFound when it is gone.
    virtual Error update(const Record&, std::int64_t id, std::int64_t version, int& duplicateKey) = 0;
    virtual Error erase(std::int64_t id, std::int64_t version) = 0;
    // The first row in key order whose key components equal `values`.
    virtual Error findEqual(int key, const std::vector<Value>& values, Row&) = 0;
    virtual Error findById(std::int64_t id, Row&) = 0;
    // Whether a row other than `exceptId` holds `values` in the unique key `key`.
    virtual Error findDuplicate(int key, const std::vector<Value>& values, std::int64_t exceptId, bool& found) = 0;
    // Appends up to the request's limit of rows at rows[count...], raising `count`; slots
    // already there are reused.
    virtual Error readChunk(const ChunkRequest&, std::vector<Row>& rows, std::size_t& count) = 0;
    virtual Error count(std::int64_t& records) = 0;
    // Up to `limit` rows with ids past `afterId`, in the order they were added, appended as
    // readChunk does.
    virtual Error readInOrder(std::int64_t afterId, int limit, std::vector<Row>& rows, std::size_t& count) = 0;

    // A transaction led by this engine over itself and `followers` (engines of the same
    // store), whose statements run in it until it ends. Waits for other stations' writes up
    // to the busy timeout (FileLocked).
    virtual Error begin(const std::vector<Engine*>& followers) = 0;
    // Commits and ends the transaction; a failed commit has rolled everything back.
    virtual Error commit() = 0;
    virtual void rollback() = 0;

    // The engine's own account of the last failure (the server's reason), or empty.
    virtual std::string reason() const { return {}; }
};

// The engine for a keyed file at `path`, in the store `location` names.
std::unique_ptr<Engine> makeEngine(const FileLayout&, const std::filesystem::path& path, const StoreLocation&);

}  // namespace vorn::store
