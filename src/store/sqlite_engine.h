// The keyed file as one SQLite database at exactly the file's path, its keys as indexes.
// A transaction over several files attaches them to the leading file's connection, so that
// the engine commits all of them or none.
#pragma once

#include "store/engine.h"
#include "store/sqlite_support.h"

namespace vorn::store {

class SqliteEngine final : public Engine {
public:
    SqliteEngine(const FileLayout&, std::filesystem::path);
    ~SqliteEngine() override;

    Error open() override;
    Error create() override;
    void close() override;
    bool isOpen() const override { return connection_ != nullptr; }
    Error remove() override;
    Error rebuildKeys() override;
    Error recover(std::chrono::milliseconds wait) override;
    void setBusyTimeout(std::chrono::milliseconds) override;

    Error insert(const Record&, std::int64_t& id, int& duplicateKey) override;
    Error update(const Record&, std::int64_t id, std::int64_t version, int& duplicateKey) override;
    Error erase(std::int64_t id, std::int64_t version) override;
    Error findEqual(int key, const std::vector<Value>& values, Row&) override;
    Error findById(std::int64_t id, Row&) override;
    Error findDuplicate(int key, const std::vector<Value>& values, std::int64_t exceptId, bool& found) override;
    Error readChunk(const ChunkRequest&, std::vector<Row>& rows, std::size_t& count) override;
    Error count(std::int64_t& records) override;
    Error readInOrder(std::int64_t afterId, int limit, std::vector<Row>& rows, std::size_t& count) override;

    Error begin(const std::vector<Engine*>& followers) override;
    Error commit() override;
    void rollback() override;

private:
    // Where the file's statements run: its own connection, or the connection of a
    // transaction that has attached the file.
    struct Route {
        sqlite3* db = nullptr;
        std::unique_ptr<sql::StatementCache> statements;
        std::unique_ptr<schema::Statements> texts;
    };

    sqlite3_stmt* prepare(const std::string& text, Error& error);
    Error classify();
    void bindFields(sqlite3_stmt*, const Record&) const;
    void bindComponents(sqlite3_stmt*, const Key&, const std::vector<Value>&, int count) const;
    void load(sqlite3_stmt*, Row&) const;
    Error loadAll(sqlite3_stmt*, std::vector<Row>& rows, std::size_t& count) const;
    Error readOne(sqlite3_stmt*, Row&);
    // After a write that changed no row: whether the row is there with another version.
    Error missedWrite(std::int64_t id);
    void routeThrough(sqlite3* db, std::string_view database);
    void routeHome();
    void endTransaction();

    const FileLayout* layout_;
    std::filesystem::path path_;
    std::chrono::milliseconds busyTimeout_{5000};
    sql::Connection connection_;
    Route home_;
    Route borrowed_;
    Route* route_ = &home_;
    // While this engine leads a transaction: the attached engines and their database names.
    std::vector<SqliteEngine*> attached_;
    std::vector<std::string> databases_;
};

}  // namespace vorn::store
