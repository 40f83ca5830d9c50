/*
 * Implements KeyedFile on top of an Engine. The object holds the current record with its row id
 * and version, and writes pass that version so the engine can detect a change made by another
 * station. A cursor placed by set, setToEnd or restore drives next and previous, which serve rows
 * from a read-ahead buffer refilled in chunks that double from 8 to 1,024. Every write, lookup and
 * repositioning drops the read-ahead first, so rows served afterwards never predate a change made
 * through this object.
 */
#include "store/keyed_file.h"

#include <utility>

namespace vorn::store {
namespace {

namespace fs = std::filesystem;

// Rows read ahead are served for at most this long: longer than a loop over records takes
// between two reads, far shorter than any pause of a user at a window.
constexpr auto kReadAheadLifetime = std::chrono::milliseconds(20);
constexpr int kFirstChunk = 8;
constexpr int kLargestChunk = 1024;

}  // namespace

KeyedFile::KeyedFile(const FileLayout& layout, fs::path path, std::string name)
    : KeyedFile(layout, path, std::move(name), storeLocationOf(path.parent_path().empty() ? "." : path.parent_path())) {
}

KeyedFile::KeyedFile(const FileLayout& layout, fs::path path, std::string name, const StoreLocation& location)
    : layout_(&layout),
      path_(std::move(path)),
      name_(name.empty() ? path_.string() : std::move(name)),
      engine_(makeEngine(layout, path_, location)),
      record_(layout) {}

KeyedFile::~KeyedFile() { close(); }

void KeyedFile::setBusyTimeout(std::chrono::milliseconds timeout) { engine_->setBusyTimeout(timeout); }

Error KeyedFile::open() { return engine_->open(); }

Error KeyedFile::create() {
    // Closing first clears the id and cursor, so nothing read before survives the new file.
    close();
    return engine_->create();
}

void KeyedFile::close() {
    dropReadAhead();
    engine_->close();
    id_ = 0;
    cursor_ = Cursor{};
}

Error KeyedFile::remove() {
    close();
    return engine_->remove();
}

Error KeyedFile::rebuildKeys() {
    // The cursor and current record are kept; only rows read ahead under the old keys are dropped.
    dropReadAhead();
    return engine_->rebuildKeys();
}

Error KeyedFile::recover(std::chrono::milliseconds wait) { return engine_->recover(wait); }

std::vector<Value> KeyedFile::keyValues(int key, const Record& record) const {
    std::vector<Value> values;
    for (int field : layout_->keys[key].components) values.push_back(record.value(field));
    return values;
}

// A row read becomes the record last read.
Error KeyedFile::adopt(Error error, Row& row) {
    // On failure the current record, id and version stay as they were; the swap hands the old
    // record's storage to the row.
    if (error != Error::None) return error;
    std::swap(record_, row.record);
    id_ = row.id;
    version_ = row.version;
    return Error::None;
}

Error KeyedFile::add() {
    dropReadAhead();
    std::int64_t id = 0;
    int duplicateKey = -1;
    const Error error = engine_->insert(record_, id, duplicateKey);
    if (error == Error::DuplicateKey) {
        // The engine could not name the key, so every unique key is searched to find which one
        // collided.
        if (duplicateKey < 0) return duplicateOf(0);
        duplicateKey_ = duplicateKey;
    }
    if (error != Error::None) return error;
    id_ = id;
    // Engine::insert starts every row at version 1, so a later putBack or erase can pass the right
    // version without a reread.
    version_ = 1;
    return Error::None;
}

Error KeyedFile::putBack() {
    dropReadAhead();
    // An id of 0 means no current row: nothing was read or added since close, or the record was
    // erased.
    if (id_ == 0) return Error::RecordNotFound;
    int duplicateKey = -1;
    const Error error = engine_->update(record_, id_, version_, duplicateKey);
    if (error == Error::DuplicateKey) {
        if (duplicateKey < 0) return duplicateOf(id_);
        duplicateKey_ = duplicateKey;
    }
    if (error != Error::None) return error;
    // The row's version is taken to rise by one per update, so a second putBack without a reread
    // still matches.
    ++version_;
    return Error::None;
}

Error KeyedFile::erase() {
    dropReadAhead();
    if (id_ == 0) return Error::RecordNotFound;
    const Error error = engine_->erase(id_, version_);
    // A second erase or putBack then fails with RecordNotFound without reaching the engine.
    if (error == Error::None) id_ = 0;
    return error;
}

Error KeyedFile::get(int key) {
    dropReadAhead();
    Row row{Record(*layout_)};
    // The lookup uses the key fields of the current record buffer, so the caller fills them in
    // before calling get.
    return adopt(engine_->findEqual(key, keyValues(key, record_), row), row);
}

Error KeyedFile::duplicateCheck() { return duplicateOf(0); }

Error KeyedFile::duplicateOf(std::int64_t exceptId) {
    // Unique keys are tried in layout order and the first collision is reported; exceptId leaves
    // out the record's own row when it is rewritten, and is 0 when adding.
    duplicateKey_ = -1;
    for (std::size_t k = 0; k < layout_->keys.size(); ++k) {
        if (!layout_->keys[k].unique) continue;
        bool found = false;
        const Error error =
            engine_->findDuplicate(static_cast<int>(k), keyValues(static_cast<int>(k), record_), exceptId, found);
        if (error != Error::None) return error;
        if (found) {
            duplicateKey_ = static_cast<int>(k);
            return Error::DuplicateKey;
        }
    }
    return Error::None;
}
std::string_view KeyedFile::duplicateKeyName() const {
    return duplicateKey_ < 0 ? std::string_view{} : layout_->keys[duplicateKey_].messageName;
}

void KeyedFile::set(int key, int components) {
    dropReadAhead();
    cursor_ = Cursor{};
    cursor_.key = key;
    cursor_.anchorForward = true;
    // With components above 0 the walk starts at the first `components` key values of the current
    // record; for a three-part key, set(k, 2) keeps only the first two. With 0 it starts at the
    // key's first row.
    if (components > 0) {
        cursor_.anchor = schema::Anchor::Values;
        cursor_.components = components;
        cursor_.values = keyValues(key, record_);
        cursor_.values.resize(components);
    }
    chunk_ = kFirstChunk;
}

void KeyedFile::setToEnd(int key) {
    dropReadAhead();
    cursor_ = Cursor{};
    cursor_.key = key;
    // The anchor stays Ends with anchorForward false, so only previous can start this walk.
    cursor_.anchorForward = false;
    chunk_ = kFirstChunk;
}

Error KeyedFile::next() { return step(true); }
Error KeyedFile::previous() { return step(false); }

Error KeyedFile::step(bool forward) {
    if (cursor_.key < 0) return Error::RecordNotFound;
    const bool fresh = std::chrono::steady_clock::now() - aheadTime_ < kReadAheadLifetime;
    // The buffer is reused only while it still has rows, the direction is unchanged and it was
    // filled within 20 ms; a turn discards the rest and reads again from the last record served.
    if (aheadNext_ == aheadCount_ || aheadForward_ != forward || !fresh) {
        dropReadAhead();
        // An Ends anchor placed for one direction has nothing beyond it in the other.
        if (cursor_.anchor == schema::Anchor::Ends && cursor_.anchorForward != forward) return Error::RecordNotFound;
        const Error error = fetchChunk(forward);
        if (error != Error::None) return error;
        if (aheadCount_ == 0) return Error::RecordNotFound;
    }
    Row& row = ahead_[aheadNext_++];
    std::swap(record_, row.record);
    id_ = row.id;
    version_ = row.version;
    // The served row becomes an exclusive anchor carrying its key values and id, so the next fetch
    // starts past it.
    cursor_.anchor = schema::Anchor::Record;
    cursor_.inclusive = false;
    cursor_.id = id_;
    const Key& key = layout_->keys[cursor_.key];
    cursor_.values.resize(key.components.size());
    for (std::size_t i = 0; i < key.components.size(); ++i) cursor_.values[i] = record_.value(key.components[i]);
    return Error::None;
}

Error KeyedFile::fetchChunk(bool forward) {
    Error error = Error::None;
    if (cursor_.anchor == schema::Anchor::Record) {
        // Past a record: the rest of its run of equal key values, then what lies past them.
        error = readAhead(forward, schema::Anchor::Record, chunk_);
        if (error == Error::None && aheadCount_ < static_cast<std::size_t>(chunk_))
            error = readAhead(forward, schema::Anchor::PastRun, chunk_ - static_cast<int>(aheadCount_));
    } else {
        error = readAhead(forward, cursor_.anchor, chunk_);
    }
    if (error != Error::None) {
        dropReadAhead();
        return error;
    }
    aheadForward_ = forward;
    aheadTime_ = std::chrono::steady_clock::now();
    // Chunks grow 8, 16, 32 and so on, capped at 1,024.
    chunk_ = std::min(chunk_ * 2, kLargestChunk);
    return Error::None;
}

Error KeyedFile::readAhead(bool forward, schema::Anchor anchor, int limit) {
    const Key& key = layout_->keys[cursor_.key];
    ChunkRequest request;
    request.key = cursor_.key;
    request.forward = forward;
    request.anchor = anchor;
    // Values compares the chosen prefix of the key, Ends compares nothing, and Record and PastRun
    // compare the full key.
    request.components = anchor == schema::Anchor::Values ? cursor_.components
                         : anchor == schema::Anchor::Ends ? 0
                                                          : static_cast<int>(key.components.size());
    request.values = &cursor_.values;
    // An inclusive place reads its own record: "id > anchor - 1" is "id >= anchor".
    request.id = forward && cursor_.inclusive ? cursor_.id - 1 : cursor_.id;
    request.limit = limit;
    // Rows are appended at aheadCount_, so fetchChunk's second read lands after the rows from its
    // first.
    return engine_->readChunk(request, ahead_, aheadCount_);
}

void KeyedFile::dropReadAhead() {
    // Records read ahead for nothing (a write came first, or a turn, or a pause): the next
    // chunk starts small again, or a walk that writes as it goes would read a full chunk for
    // every record.
    if (aheadNext_ < aheadCount_) chunk_ = kFirstChunk;
    aheadCount_ = 0;
    aheadNext_ = 0;
}

Error KeyedFile::count(std::int64_t& records) { return engine_->count(records); }

Error KeyedFile::copyTo(KeyedFile& target) {
    // The read-ahead buffer is reused for each page of rows, so any rows read ahead are dropped
    // first.
    dropReadAhead();
    std::int64_t lastId = 0;
    for (;;) {
        std::size_t count = 0;
        // Rows come in the order they were added, up to 1,024 per page, each page starting after
        // the last id of the one before.
        const Error error = engine_->readInOrder(lastId, kLargestChunk, ahead_, count);
        if (error != Error::None) return error;
        if (count == 0) return Error::None;
        for (std::size_t i = 0; i < count; ++i) {
            target.record_ = ahead_[i].record;
            const Error added = target.add();
            // The copy stops at the first failed add; rows already added stay unless the caller's
            // transaction rolls back, as copyKeyedFile's does.
            if (added != Error::None) return added;
        }
        lastId = ahead_[count - 1].id;
    }
}

Position KeyedFile::position(int key) const { return Position{key, keyValues(key, record_), id_}; }

Error KeyedFile::reget(const Position& position) {
    dropReadAhead();
    Row row{Record(*layout_)};
    // Only the id is used; the key values saved in the position play no part here.
    return adopt(engine_->findById(position.id, row), row);
}

void KeyedFile::restore(const Position& position) {
    dropReadAhead();
    cursor_ = Cursor{};
    cursor_.key = position.key;
    cursor_.anchor = schema::Anchor::Record;
    cursor_.values = position.components;
    cursor_.id = position.id;
    // The anchor is inclusive, so the first forward step serves the saved record itself.
    cursor_.inclusive = true;
    chunk_ = kFirstChunk;
}

void KeyedFile::noteTransactionBegin() {
    idAtBegin_ = id_;
    versionAtBegin_ = version_;
}

void KeyedFile::noteRollback() {
    // A putBack inside the transaction raised version_; after a rollback the row has its old
    // version back. Example: begin at version 4, putBack makes 5, and rollback restores 4, but
    // only if the same record is still current.
    if (id_ != 0 && id_ == idAtBegin_) version_ = versionAtBegin_;
}

}  // namespace vorn::store
