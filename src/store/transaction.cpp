/*
 * Groups open keyed files into one engine transaction led by the first file. begin hands the other
 * files' engines to the leader's engine, and commit and rollback go through the leader alone. Both
 * tell every file of a rollback when one happens and drop each file's read-ahead. The destructor
 * rolls back a transaction that is still active.
 */
#include "store/transaction.h"

#include "store/keyed_file.h"

namespace vorn::store {

Transaction::~Transaction() {
    if (active()) rollback();
}

Error Transaction::begin(std::initializer_list<KeyedFile*> files) { return begin(std::vector<KeyedFile*>(files)); }

Error Transaction::begin(const std::vector<KeyedFile*>& files) {
    if (active() || files.empty()) return Error::DiskError;
    for (KeyedFile* file : files)
        if (!file->isOpen()) return Error::FileNotFound;
    // The first file leads; a repeat of the leader is skipped, but a repeat of any other file is
    // added again.
    KeyedFile* leader = *files.begin();
    std::vector<Engine*> followers;
    for (KeyedFile* file : files) {
        file->dropReadAhead();
        file->noteTransactionBegin();
        if (file == leader) continue;
        followers.push_back(file->engine_.get());
        attached_.push_back(file);
    }
    const Error error = leader->engine_->begin(followers);
    if (error != Error::None) {
        attached_.clear();
        return error;
    }
    // leader_ is set only once the engine has begun.
    leader_ = leader;
    return Error::None;
}

Error Transaction::commit() {
    if (!active()) return Error::DiskError;
    const Error error = leader_->engine_->commit();
    if (error != Error::None) {
        // The engine has rolled everything back.
        noteRollback();
        end();
        return error;
    }
    end();
    return Error::None;
}

void Transaction::rollback() {
    if (!active()) return;
    leader_->engine_->rollback();
    noteRollback();
    end();
}

void Transaction::noteRollback() {
    leader_->noteRollback();
    for (KeyedFile* file : attached_) file->noteRollback();
}

void Transaction::end() {
    leader_->dropReadAhead();
    for (KeyedFile* file : attached_) file->dropReadAhead();
    attached_.clear();
    leader_ = nullptr;
}

}  // namespace vorn::store
