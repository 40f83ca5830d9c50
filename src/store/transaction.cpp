#include "store/transaction.h"

#include "store/keyed_file.h"
#include "store/sqlite_support.h"

namespace vorn::store {

Transaction::~Transaction() {
    if (active()) rollback();
}

Error Transaction::begin(std::initializer_list<KeyedFile*> files) {
    if (active() || files.size() == 0) return Error::DiskError;
    for (KeyedFile* file : files)
        if (!file->isOpen()) return Error::FileNotFound;
    leader_ = *files.begin();
    sqlite3* db = leader_->connection_.get();
    for (KeyedFile* file : files) {
        if (file == leader_) continue;
        const std::string database = "txn" + std::to_string(databases_.size() + 1);
        const std::string attach = "ATTACH ?1 AS " + database;
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v2(db, attach.c_str(), -1, &raw, nullptr);
        sql::Statement statement(raw);
        if (rc == SQLITE_OK) {
            const std::string path = file->path().string();
            sqlite3_bind_text(raw, 1, path.c_str(), static_cast<int>(path.size()), SQLITE_TRANSIENT);
            rc = sqlite3_step(raw) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
        }
        if (rc != SQLITE_OK) {
            end();
            return sql::toError(rc);
        }
        databases_.push_back(database);
        attached_.push_back(file);
        file->routeThrough(db, database);
    }
    leader_->dropReadAhead();
    for (KeyedFile* file : files) file->noteTransactionBegin();
    // Immediate: every file's write lock is taken now, not half way through the work.
    const int rc = sql::execute(db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) {
        end();
        return sql::toError(rc);
    }
    return Error::None;
}

Error Transaction::commit() {
    if (!active()) return Error::DiskError;
    const int rc = sql::execute(leader_->connection_.get(), "COMMIT");
    if (rc != SQLITE_OK) {
        rollback();
        return sql::toError(rc);
    }
    end();
    return Error::None;
}

void Transaction::rollback() {
    if (!active()) return;
    sql::execute(leader_->connection_.get(), "ROLLBACK");
    leader_->noteRollback();
    for (KeyedFile* file : attached_) file->noteRollback();
    end();
}

void Transaction::end() {
    sqlite3* db = leader_->connection_.get();
    for (KeyedFile* file : attached_) file->routeHome();
    for (const std::string& database : databases_) sql::execute(db, ("DETACH " + database).c_str());
    leader_->dropReadAhead();
    attached_.clear();
    databases_.clear();
    leader_ = nullptr;
}

}  // namespace vorn::store
