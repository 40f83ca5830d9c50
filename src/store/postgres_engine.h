// The keyed file as a table on a database server, named as the file (QUILLMOR.PRJ, NAME.SRC)
// in the store's schema; its keys are indexes. Each open file has a connection of its own,
// so that stations in one process are apart as stations on two machines; a transaction runs
// the statements of all its files on the first file's connection.
#pragma once

#include "store/engine.h"
#include "store/postgres_schema.h"
#include "store/postgres_session.h"

namespace vorn::store {

class PostgresEngine final : public Engine {
public:
    PostgresEngine(const FileLayout&, std::string_view table, const StoreLocation&);
    ~PostgresEngine() override;

    Error open() override;
    Error create() override;
    void close() override;
    bool isOpen() const override { return session_ != nullptr; }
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

    std::string reason() const override { return reason_; }

private:
    // A session for work on a file that may be closed: its own, or one for the moment.
    class Borrowed;

    // Whether the location and the file's name can be used; if not, the reason says why.
    bool usable();
    // Runs a statement on the file's route; null result and the error when not open.
    postgres::Result run(const std::string& text, const postgres::Parameters&, Error& error);
    // The store error of a failed result, keeping the server's reason.
    Error failure(const PGresult*, postgres::Session&);
    Error classify(postgres::Session&);
    // Ensures the schema, then replaces the table by an empty one.
    Error define(postgres::Session&);
    Error refold(postgres::Session&);
    void addFields(postgres::Parameters&, const Record&) const;
    void addComponents(postgres::Parameters&, const Key&, const std::vector<Value>&, int count) const;
    void load(const PGresult*, int row, Row&) const;
    void loadAll(const PGresult*, std::vector<Row>& rows, std::size_t& count) const;
    Error readOne(const PGresult*, Row&) const;
    Error missedWrite(std::int64_t id);
    int keyOfIndex(const std::string& indexName) const;
    void endTransaction();

    const FileLayout* layout_;
    StoreLocation location_;
    postgres::Statements texts_;
    std::chrono::milliseconds busyTimeout_{5000};
    std::unique_ptr<postgres::Session> session_;
    postgres::Session* route_ = nullptr;  // the own session, or a leading file's
    std::vector<PostgresEngine*> followers_;
    bool leading_ = false;
    std::string reason_;
};

}  // namespace vorn::store
