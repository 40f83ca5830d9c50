// A transaction over one or more keyed files of one store: the first file's connection runs
// the statements of all of them, so that the store commits all of them or none.
#pragma once

#include "store/error.h"

#include <initializer_list>
#include <vector>

namespace vorn::store {

class KeyedFile;

class Transaction {
public:
    Transaction() = default;
    // Rolls back a transaction neither committed nor rolled back.
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Begins over open files; until the end of the transaction their operations belong to
    // it. Waits for other stations' writes up to the files' busy timeout (FileLocked).
    Error begin(std::initializer_list<KeyedFile*> files);
    Error begin(const std::vector<KeyedFile*>& files);
    // Commits; a commit that fails rolls everything back and reports why.
    Error commit();
    void rollback();
    bool active() const { return leader_ != nullptr; }

private:
    void noteRollback();
    void end();

    KeyedFile* leader_ = nullptr;
    std::vector<KeyedFile*> attached_;
};

}  // namespace vorn::store
