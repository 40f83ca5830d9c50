// A keyed record file: the records of one layout with its keys, kept where the home's store
// is (location.h): a SQLite database at exactly the given path, or a table named as the file
// on a database server. Each KeyedFile is one station's connection to the file; several
// stations share a file, and change detection keeps their put-backs apart.
#pragma once

#include "store/engine.h"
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
#include <string_view>
#include <vector>

namespace vorn::store {

class Transaction;

// A remembered place in a key: the key values and identity of one record.
struct Position {
    int key = -1;
    std::vector<Value> components;
    std::int64_t id = 0;
};

class KeyedFile {
public:
    // `name` is the file's name as the program knows it (for messages); by default the path.
    // The file is kept where the store of its folder is.
    KeyedFile(const FileLayout&, std::filesystem::path, std::string name = {});
    // The same in a store named explicitly.
    KeyedFile(const FileLayout&, std::filesystem::path, std::string name, const StoreLocation&);
    ~KeyedFile();
    KeyedFile(const KeyedFile&) = delete;
    KeyedFile& operator=(const KeyedFile&) = delete;

    const FileLayout& layout() const { return *layout_; }
    std::string_view label() const { return layout_->label; }
    const std::filesystem::path& path() const { return path_; }
    const std::string& name() const { return name_; }

    // Opens the file shared for reading and writing and checks it: FileNotFound, FileLocked,
    // InvalidFile (not a database, damaged records, another layout), InvalidKeyFile (keys
    // damaged or different), or another error. Opening an open file does nothing.
    Error open();
    // Makes an empty file, replacing any file at the path; the file is not opened. Another
    // station sees either the old file or the complete new one.
    Error create();
    void close();
    bool isOpen() const { return engine_->isOpen(); }
    // Closes the file and deletes it (and any journal left beside it).
    Error remove();
    // Rebuilds every key from the records; the file may be closed or open.
    Error rebuildKeys();
    // Finishes an interrupted transaction of another station, waiting at most `wait`.
    Error recover(std::chrono::milliseconds wait);
    // How long an operation waits for another station's lock (default 5 seconds).
    void setBusyTimeout(std::chrono::milliseconds);

    // The store's own account of the last failure (a database server's reason), or empty.
    std::string reason() const { return engine_->reason(); }

    // The number of procedures using the file (kept by the opening procedure).
    int users() const { return users_; }
    void setUsers(int users) { users_ = users; }

    // The record buffer.
    Record& record() { return record_; }
    const Record& record() const { return record_; }
    void clear() { record_.clear(); }

    // Adds the buffer as a new record, which becomes the record last read.
    Error add();
    // Writes the buffer over the record last read; ChangedByAnotherStation when another
    // station changed it since it was read, RecordNotFound when it was deleted.
    Error putBack();
    // Deletes the record last read, with the same change detection.
    Error erase();
    // Reads the first record (in key order) whose key components equal the buffer's.
    Error get(int key);
    // Checks the buffer against every unique key: DuplicateKey (see duplicateKeyName())
    // when another record holds the same values.
    Error duplicateCheck();
    // The message name of the unique key that the last DuplicateKey result concerned.
    std::string_view duplicateKeyName() const;

    // Positions a traversal of `key` before the first record whose first `components` key
    // components are >= the buffer's (0: before the first record of the file).
    void set(int key, int components = 0);
    // Positions a traversal of `key` after the last record.
    void setToEnd(int key);
    // The next or previous record in key order from the traversal's place; RecordNotFound
    // past either end.
    Error next();
    Error previous();
    Error count(std::int64_t& records);

    // Adds every record of this file to `target`, an open file of the same layout, in the
    // order they were added here (so equal key values keep their order there).
    Error copyTo(KeyedFile& target);

    // The place in `key` of the record in the buffer, as last read.
    Position position(int key) const;
    // Reads the record at a remembered position; RecordNotFound if it has gone.
    Error reget(const Position&);
    // Positions a traversal at a remembered position: next() reads that record (or the one
    // now following its place), previous() the one before it.
    void restore(const Position&);

private:
    friend class Transaction;

    std::vector<Value> keyValues(int key, const Record&) const;
    Error adopt(Error, Row&);
    Error step(bool forward);
    Error fetchChunk(bool forward);
    // Appends up to `limit` records from one search of the traversal's key to the read-ahead.
    Error readAhead(bool forward, schema::Anchor, int limit);
    void dropReadAhead();
    Error duplicateOf(std::int64_t exceptId);
    // A transaction over the file begins, or has been rolled back: when the record last read
    // is still the one of the beginning, it regains the version it had then. Another record
    // put back in the transaction keeps a version one ahead of the file, so a later put-back
    // of it reports a change rather than overwriting one.
    void noteTransactionBegin();
    void noteRollback();

    const FileLayout* layout_;
    std::filesystem::path path_;
    std::string name_;
    int users_ = 0;

    std::unique_ptr<Engine> engine_;

    Record record_;
    std::int64_t id_ = 0;       // record last read (0: none)
    std::int64_t version_ = 0;  // its version when read
    int duplicateKey_ = -1;
    std::int64_t idAtBegin_ = 0;
    std::int64_t versionAtBegin_ = 0;

    // Traversal: the key, where it reads from, and records read ahead in one direction.
    struct Cursor {
        int key = -1;
        schema::Anchor anchor = schema::Anchor::Ends;
        bool anchorForward = true;  // Ends: whether the place is before the first record
        int components = 0;         // Values: how many key components
        std::vector<Value> values;  // Values and Record anchors
        std::int64_t id = 0;        // Record anchor
        bool inclusive = false;     // Record anchor: next() reads the anchor record itself
    } cursor_;
    // Records read ahead of the traversal in one direction. The statement that read them
    // is reset at once, so no station's lock outlives a call; rows read ahead are served only
    // briefly, and never after this station wrote to the file.
    std::vector<Row> ahead_;  // slots reused from chunk to chunk
    std::size_t aheadCount_ = 0;
    std::size_t aheadNext_ = 0;
    bool aheadForward_ = true;
    int chunk_ = 0;
    std::chrono::steady_clock::time_point aheadTime_;
};

}  // namespace vorn::store
