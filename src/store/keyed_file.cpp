#include "store/keyed_file.h"

#include "platform/files.h"
#include "store/sqlite_support.h"

#include <map>
#include <utility>

namespace vorn::store {
namespace {

namespace fs = std::filesystem;

// Rows read ahead are served for at most this long: longer than a loop over records takes
// between two reads, far shorter than any pause of a user at a window.
constexpr auto kReadAheadLifetime = std::chrono::milliseconds(20);
constexpr int kFirstChunk = 8;
constexpr int kLargestChunk = 1024;
// A rollback journal keeps transactions over several attached files atomic. synchronous=NORMAL
// still flushes the journal before the file changes and the file before the journal goes,
// so a commit stays atomic and durable on a journalling file system; FULL would add a third
// flush per commit, of the journal's header alone.
constexpr const char* kConnectionSettings =
    "PRAGMA journal_mode=DELETE; PRAGMA synchronous=NORMAL; PRAGMA cache_size=-16384";

std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* bytes = sqlite3_column_text(statement, column);
    return bytes ? std::string(reinterpret_cast<const char*>(bytes), sqlite3_column_bytes(statement, column))
                 : std::string();
}

fs::path journalOf(const fs::path& path) { return fs::path(path.string() + "-journal"); }

// Whether an integrity finding names a page of the records' own tree: "On tree page R "
// (older engines) or "Tree R page" (newer ones), with R the table's root page.
bool concernsTable(const std::string& finding, std::int64_t tableRoot) {
    const std::string root = std::to_string(tableRoot);
    return finding.find("On tree page " + root + " ") != std::string::npos ||
           finding.find("Tree " + root + " page") != std::string::npos;
}

}  // namespace

KeyedFile::KeyedFile(const FileLayout& layout, fs::path path, std::string name)
    : layout_(&layout),
      path_(std::move(path)),
      name_(name.empty() ? path_.string() : std::move(name)),
      record_(layout) {
    // The texts hang on the layout alone: a file that is not open still has them, so every
    // request reaches prepare(), which answers FileNotFound.
    home_.texts = std::make_unique<schema::Statements>(layout, "main");
}

KeyedFile::~KeyedFile() { close(); }

void KeyedFile::setBusyTimeout(std::chrono::milliseconds timeout) {
    busyTimeout_ = timeout;
    if (connection_) sqlite3_busy_timeout(connection_.get(), static_cast<int>(timeout.count()));
}

Error KeyedFile::open() {
    if (connection_) return Error::None;
    std::error_code ec;
    if (!fs::exists(path_, ec)) return Error::FileNotFound;
    int rc = SQLITE_OK;
    connection_ = sql::openConnection(path_, SQLITE_OPEN_READWRITE, busyTimeout_, rc);
    if (!connection_) return rc == SQLITE_CANTOPEN ? Error::AccessDenied : sql::toError(rc);
    home_.db = connection_.get();
    home_.statements = std::make_unique<sql::StatementCache>(home_.db);
    route_ = &home_;
    Error error = classify();
    if (error == Error::None) error = sql::toError(sql::execute(home_.db, kConnectionSettings));
    if (error != Error::None) close();
    return error;
}

// Not a database, records that do not read, or another table layout: InvalidFile. Keys
// missing, defined otherwise or damaged while every record reads: InvalidKeyFile.
Error KeyedFile::classify() {
    auto invalidUnlessLocked = [](int rc) {
        const Error error = sql::toError(rc);
        return error == Error::FileLocked ? error : Error::InvalidFile;
    };
    std::string table;
    std::int64_t tableRoot = 0;
    std::map<std::string, std::string> indexes;
    {
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v2(home_.db, "SELECT type, name, tbl_name, sql, rootpage FROM main.sqlite_master", -1,
                                    &raw, nullptr);
        sql::Statement objects(raw);
        if (rc != SQLITE_OK) return invalidUnlessLocked(rc);
        while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
            if (columnText(raw, 2) != layout_->label) continue;
            const std::string type = columnText(raw, 0);
            if (type == "table") {
                table = columnText(raw, 3);
                tableRoot = sqlite3_column_int64(raw, 4);
            } else if (type == "index") {
                indexes[columnText(raw, 1)] = columnText(raw, 3);
            }
        }
        if (rc != SQLITE_DONE) return invalidUnlessLocked(rc);
    }
    if (table != schema::tableDefinition(*layout_)) return Error::InvalidFile;

    {
        Error error = Error::None;
        sqlite3_stmt* scan = prepare(home_.texts->scan, error);
        if (!scan) return error == Error::FileLocked ? error : Error::InvalidFile;
        sql::Reset reset(scan);
        Record scratch(*layout_);
        std::int64_t id = 0, version = 0;
        int rc;
        while ((rc = sqlite3_step(scan)) == SQLITE_ROW) load(scan, scratch, id, version);
        if (rc != SQLITE_DONE) return invalidUnlessLocked(rc);
    }

    bool keysAsDefined = indexes.size() == layout_->keys.size();
    for (const Key& key : layout_->keys) {
        const auto found = indexes.find(std::string(key.name));
        keysAsDefined =
            keysAsDefined && found != indexes.end() && found->second == schema::indexDefinition(*layout_, key);
    }
    if (!keysAsDefined) return Error::InvalidKeyFile;

    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(home_.db, "PRAGMA main.integrity_check", -1, &raw, nullptr);
    sql::Statement check(raw);
    if (rc != SQLITE_OK) return invalidUnlessLocked(rc);
    bool intact = true;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        const std::string finding = columnText(raw, 0);
        if (finding == "ok") continue;
        if (concernsTable(finding, tableRoot)) return Error::InvalidFile;
        intact = false;
    }
    if (rc != SQLITE_DONE && sql::toError(rc) == Error::FileLocked) return Error::FileLocked;
    // The records all read, so whatever else the check found lies in the keys.
    return intact && rc == SQLITE_DONE ? Error::None : Error::InvalidKeyFile;
}

Error KeyedFile::create() {
    close();
    std::error_code ec;
    auto temporary = platform::TempFile::create(path_.parent_path().empty() ? "." : path_.parent_path(),
                                                path_.filename().string() + ".new", ec);
    if (!temporary) return ec == std::errc::permission_denied ? Error::AccessDenied : Error::DiskError;
    temporary->close();
    const fs::path built = temporary->path();
    Error error = Error::None;
    {
        int rc = SQLITE_OK;
        sql::Connection db = sql::openConnection(built, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, busyTimeout_, rc);
        std::string definition = "BEGIN; ";
        definition += schema::tableDefinition(*layout_);
        for (const Key& key : layout_->keys) {
            definition += "; ";
            definition += schema::indexDefinition(*layout_, key);
        }
        definition += "; COMMIT";
        if (db) rc = sql::execute(db.get(), definition.c_str());
        error = sql::toError(rc);
    }
    if (error == Error::None) {
        // A journal left by the file being replaced must not be played into the new one.
        platform::removeEntry(journalOf(path_), ec);
        fs::rename(built, path_, ec);
        if (ec) error = ec == std::errc::permission_denied ? Error::AccessDenied : Error::DiskError;
    }
    if (error != Error::None) temporary->remove();
    return error;
}

void KeyedFile::close() {
    dropReadAhead();
    if (route_ == &borrowed_) routeHome();
    home_.statements.reset();
    home_.db = nullptr;
    connection_.reset();
    id_ = 0;
    cursor_ = Cursor{};
}

Error KeyedFile::remove() {
    close();
    std::error_code ec;
    platform::removeEntry(journalOf(path_), ec);
    if (platform::removeEntry(path_, ec)) return Error::None;
    if (ec == std::errc::no_such_file_or_directory) return Error::FileNotFound;
    return ec == std::errc::permission_denied ? Error::AccessDenied : Error::DiskError;
}

// The keys are rebuilt from the records into a fresh copy of the file, which then replaces
// the file's pages in one write. Rebuilding an index in place cannot work when its pages are
// damaged: the engine must walk them to clear them.
Error KeyedFile::rebuildKeys() {
    const bool wasOpen = isOpen();
    close();
    int rc = SQLITE_OK;
    sql::Connection target = sql::openConnection(path_, SQLITE_OPEN_READWRITE, busyTimeout_, rc);
    if (!target) return rc == SQLITE_CANTOPEN ? Error::FileNotFound : sql::toError(rc);
    // A nameless database is private and temporary, and spills to disk when large.
    sql::Connection copy = sql::openConnection("", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, busyTimeout_, rc);
    if (!copy) return sql::toError(rc);

    rc = sql::execute(copy.get(), schema::tableDefinition(*layout_).c_str());
    if (rc == SQLITE_OK) {
        sqlite3_stmt* raw = nullptr;
        rc = sqlite3_prepare_v2(copy.get(), "ATTACH ?1 AS damaged", -1, &raw, nullptr);
        sql::Statement attach(raw);
        if (rc == SQLITE_OK) {
            const std::string path = path_.string();
            sqlite3_bind_text(raw, 1, path.c_str(), static_cast<int>(path.size()), SQLITE_TRANSIENT);
            rc = sqlite3_step(raw) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(copy.get());
        }
    }
    if (rc == SQLITE_OK) {
        const schema::Statements from(*layout_, "damaged");
        const schema::Statements to(*layout_, "main");
        // The scan reads the records' own tree, never the damaged keys.
        const std::string copyRecords = "INSERT INTO " + to.table() + " (" + to.columns() + ") " + from.scan;
        rc = sql::execute(copy.get(), copyRecords.c_str());
        const int detached = sql::execute(copy.get(), "DETACH damaged");
        if (rc == SQLITE_OK) rc = detached;
    }
    for (const Key& key : layout_->keys) {
        if (rc != SQLITE_OK) break;
        rc = sql::execute(copy.get(), schema::indexDefinition(*layout_, key).c_str());
    }
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(target.get(), "main", copy.get(), "main");
        if (!backup) {
            rc = sqlite3_errcode(target.get());
        } else {
            rc = sqlite3_backup_step(backup, -1);
            const int finished = sqlite3_backup_finish(backup);
            rc = rc == SQLITE_DONE ? finished : rc;
        }
    }
    if (rc != SQLITE_OK) return sql::toError(rc);
    target.reset();
    return wasOpen ? open() : Error::None;
}

Error KeyedFile::recover(std::chrono::milliseconds wait) {
    int rc = SQLITE_OK;
    sql::Connection db = sql::openConnection(path_, SQLITE_OPEN_READWRITE, wait, rc);
    if (!db) return rc == SQLITE_CANTOPEN ? Error::FileNotFound : sql::toError(rc);
    // The first reader rolls back a transaction whose station died, once its lock is free.
    return sql::toError(sql::execute(db.get(), "SELECT count(*) FROM main.sqlite_master"));
}

sqlite3_stmt* KeyedFile::prepare(const std::string& text, Error& error) {
    if (!route_->db) {
        error = Error::FileNotFound;
        return nullptr;
    }
    int rc = SQLITE_OK;
    sqlite3_stmt* statement = route_->statements->get(text, rc);
    error = statement ? Error::None : sql::toError(rc);
    return statement;
}

void KeyedFile::bindFields(sqlite3_stmt* statement, int first) const {
    for (std::size_t i = 0; i < layout_->fields.size(); ++i) {
        const int parameter = first + static_cast<int>(i);
        const Value& value = record_.value(static_cast<int>(i));
        switch (layout_->fields[i].type) {
            case FieldType::String:
                sqlite3_bind_text(statement, parameter, value.text.data(), static_cast<int>(value.text.size()),
                                  SQLITE_STATIC);
                break;
            case FieldType::Real: sqlite3_bind_double(statement, parameter, value.real); break;
            default: sqlite3_bind_int64(statement, parameter, value.integer); break;
        }
    }
}

void KeyedFile::bindComponents(sqlite3_stmt* statement, const Key& key, const std::vector<Value>& values,
                               int count) const {
    for (int i = 0; i < count; ++i) {
        const Value& value = values[i];
        switch (layout_->fields[key.components[i]].type) {
            case FieldType::String:
                sqlite3_bind_text(statement, i + 1, value.text.data(), static_cast<int>(value.text.size()),
                                  SQLITE_STATIC);
                break;
            case FieldType::Real: sqlite3_bind_double(statement, i + 1, value.real); break;
            default: sqlite3_bind_int64(statement, i + 1, value.integer); break;
        }
    }
}

std::vector<Value> KeyedFile::keyValues(int key, const Record& record) const {
    std::vector<Value> values;
    for (int field : layout_->keys[key].components) values.push_back(record.value(field));
    return values;
}

void KeyedFile::load(sqlite3_stmt* statement, Record& record, std::int64_t& id, std::int64_t& version) const {
    id = sqlite3_column_int64(statement, 0);
    version = sqlite3_column_int64(statement, 1);
    // One engine call per column: the value of a row is read in this thread only, so the
    // plain value accessors stand in for the column ones, which each lock and check again.
    // Text is read as bytes: the text form would copy it to end it with a zero.
    for (std::size_t i = 0; i < layout_->fields.size(); ++i) {
        const int field = static_cast<int>(i);
        sqlite3_value* value = sqlite3_column_value(statement, schema::kFirstFieldColumn + field);
        switch (layout_->fields[i].type) {
            case FieldType::String: {
                const auto* bytes = static_cast<const char*>(sqlite3_value_blob(value));
                record.setText(field, bytes ? std::string_view(bytes, sqlite3_value_bytes(value)) : std::string_view());
                break;
            }
            case FieldType::Real: record.setReal(field, sqlite3_value_double(value)); break;
            default: record.setNumber(field, sqlite3_value_int64(value)); break;
        }
    }
}

Error KeyedFile::readOne(sqlite3_stmt* statement) {
    sql::Reset reset(statement);
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE) return Error::RecordNotFound;
    if (rc != SQLITE_ROW) return sql::toError(rc);
    load(statement, record_, id_, version_);
    return Error::None;
}

Error KeyedFile::add() {
    dropReadAhead();
    Error error = Error::None;
    sqlite3_stmt* insert = prepare(route_->texts->insert, error);
    if (!insert) return error;
    int rc;
    {
        sql::Reset reset(insert);
        bindFields(insert, 1);
        rc = sqlite3_step(insert);
    }
    if (rc != SQLITE_DONE) {
        error = sql::toError(rc);
        return error == Error::DuplicateKey ? duplicateOf(0) : error;
    }
    id_ = sqlite3_last_insert_rowid(route_->db);
    version_ = 1;
    return Error::None;
}

Error KeyedFile::putBack() {
    dropReadAhead();
    if (id_ == 0) return Error::RecordNotFound;
    Error error = Error::None;
    sqlite3_stmt* update = prepare(route_->texts->update, error);
    if (!update) return error;
    const int fields = static_cast<int>(layout_->fields.size());
    int rc;
    {
        sql::Reset reset(update);
        bindFields(update, 1);
        sqlite3_bind_int64(update, fields + 1, id_);
        sqlite3_bind_int64(update, fields + 2, version_);
        rc = sqlite3_step(update);
    }
    if (rc != SQLITE_DONE) {
        error = sql::toError(rc);
        return error == Error::DuplicateKey ? duplicateOf(id_) : error;
    }
    if (sqlite3_changes(route_->db) == 1) {
        ++version_;
        return Error::None;
    }
    return unchangedRowError();
}

Error KeyedFile::erase() {
    dropReadAhead();
    if (id_ == 0) return Error::RecordNotFound;
    Error error = Error::None;
    sqlite3_stmt* statement = prepare(route_->texts->erase, error);
    if (!statement) return error;
    int rc;
    {
        sql::Reset reset(statement);
        sqlite3_bind_int64(statement, 1, id_);
        sqlite3_bind_int64(statement, 2, version_);
        rc = sqlite3_step(statement);
    }
    if (rc != SQLITE_DONE) return sql::toError(rc);
    if (sqlite3_changes(route_->db) == 1) {
        id_ = 0;
        return Error::None;
    }
    return unchangedRowError();
}

Error KeyedFile::get(int key) {
    dropReadAhead();
    Error error = Error::None;
    sqlite3_stmt* equal = prepare(route_->texts->equal[key], error);
    if (!equal) return error;
    const std::vector<Value> values = keyValues(key, record_);
    bindComponents(equal, layout_->keys[key], values, static_cast<int>(values.size()));
    return readOne(equal);
}

Error KeyedFile::unchangedRowError() {
    Error error = Error::None;
    sqlite3_stmt* versionOf = prepare(route_->texts->versionOf, error);
    if (!versionOf) return error;
    sql::Reset reset(versionOf);
    sqlite3_bind_int64(versionOf, 1, id_);
    const int rc = sqlite3_step(versionOf);
    if (rc == SQLITE_ROW) return Error::ChangedByAnotherStation;
    return rc == SQLITE_DONE ? Error::RecordNotFound : sql::toError(rc);
}

Error KeyedFile::duplicateCheck() { return duplicateOf(0); }

Error KeyedFile::duplicateOf(std::int64_t exceptId) {
    duplicateKey_ = -1;
    for (std::size_t k = 0; k < layout_->keys.size(); ++k) {
        const Key& key = layout_->keys[k];
        if (!key.unique) continue;
        Error error = Error::None;
        sqlite3_stmt* probe = prepare(route_->texts->duplicate[k], error);
        if (!probe) return error;
        sql::Reset reset(probe);
        const std::vector<Value> values = keyValues(static_cast<int>(k), record_);
        const int count = static_cast<int>(values.size());
        bindComponents(probe, key, values, count);
        sqlite3_bind_int64(probe, count + 1, exceptId);
        const int rc = sqlite3_step(probe);
        if (rc == SQLITE_ROW) {
            duplicateKey_ = static_cast<int>(k);
            return Error::DuplicateKey;
        }
        if (rc != SQLITE_DONE) return sql::toError(rc);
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
    cursor_.anchorForward = false;
    chunk_ = kFirstChunk;
}

Error KeyedFile::next() { return step(true); }
Error KeyedFile::previous() { return step(false); }

Error KeyedFile::step(bool forward) {
    if (cursor_.key < 0) return Error::RecordNotFound;
    const bool fresh = std::chrono::steady_clock::now() - aheadTime_ < kReadAheadLifetime;
    if (aheadNext_ == aheadCount_ || aheadForward_ != forward || !fresh) {
        dropReadAhead();
        if (cursor_.anchor == schema::Anchor::Ends && cursor_.anchorForward != forward) return Error::RecordNotFound;
        const Error error = fetchChunk(forward);
        if (error != Error::None) return error;
        if (aheadCount_ == 0) return Error::RecordNotFound;
    }
    Ahead& row = ahead_[aheadNext_++];
    std::swap(record_, row.record);
    id_ = row.id;
    version_ = row.version;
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
    chunk_ = std::min(chunk_ * 2, kLargestChunk);
    return Error::None;
}

Error KeyedFile::readAhead(bool forward, schema::Anchor anchor, int limit) {
    const Key& key = layout_->keys[cursor_.key];
    const int components = anchor == schema::Anchor::Values ? cursor_.components
                           : anchor == schema::Anchor::Ends ? 0
                                                            : static_cast<int>(key.components.size());
    Error error = Error::None;
    sqlite3_stmt* chunk = prepare(route_->texts->traversal(cursor_.key, forward, anchor, components), error);
    if (!chunk) return error;
    sql::Reset reset(chunk);
    int next = 1;
    if (anchor != schema::Anchor::Ends) {
        bindComponents(chunk, key, cursor_.values, components);
        next = components + 1;
    }
    if (anchor == schema::Anchor::Record) {
        // An inclusive place reads its own record: "id > anchor - 1" is "id >= anchor".
        sqlite3_bind_int64(chunk, next++, forward && cursor_.inclusive ? cursor_.id - 1 : cursor_.id);
    }
    sqlite3_bind_int(chunk, next, limit);
    int rc;
    while ((rc = sqlite3_step(chunk)) == SQLITE_ROW) {
        if (aheadCount_ == ahead_.size()) ahead_.push_back(Ahead{Record(*layout_)});
        Ahead& row = ahead_[aheadCount_++];
        load(chunk, row.record, row.id, row.version);
    }
    return rc == SQLITE_DONE ? Error::None : sql::toError(rc);
}

void KeyedFile::dropReadAhead() {
    // Records read ahead for nothing (a write came first, or a turn, or a pause): the next
    // chunk starts small again, or a walk that writes as it goes would read a full chunk for
    // every record.
    if (aheadNext_ < aheadCount_) chunk_ = kFirstChunk;
    aheadCount_ = 0;
    aheadNext_ = 0;
}

Error KeyedFile::count(std::int64_t& records) {
    Error error = Error::None;
    sqlite3_stmt* count = prepare(route_->texts->count, error);
    if (!count) return error;
    sql::Reset reset(count);
    const int rc = sqlite3_step(count);
    if (rc != SQLITE_ROW) return sql::toError(rc);
    records = sqlite3_column_int64(count, 0);
    return Error::None;
}

Position KeyedFile::position(int key) const { return Position{key, keyValues(key, record_), id_}; }

Error KeyedFile::reget(const Position& position) {
    dropReadAhead();
    Error error = Error::None;
    sqlite3_stmt* byId = prepare(route_->texts->byId, error);
    if (!byId) return error;
    sqlite3_bind_int64(byId, 1, position.id);
    return readOne(byId);
}

void KeyedFile::restore(const Position& position) {
    dropReadAhead();
    cursor_ = Cursor{};
    cursor_.key = position.key;
    cursor_.anchor = schema::Anchor::Record;
    cursor_.values = position.components;
    cursor_.id = position.id;
    cursor_.inclusive = true;
    chunk_ = kFirstChunk;
}

void KeyedFile::routeThrough(sqlite3* db, std::string_view database) {
    dropReadAhead();
    borrowed_.db = db;
    borrowed_.statements = std::make_unique<sql::StatementCache>(db);
    borrowed_.texts = std::make_unique<schema::Statements>(*layout_, database);
    route_ = &borrowed_;
}

void KeyedFile::noteTransactionBegin() {
    idAtBegin_ = id_;
    versionAtBegin_ = version_;
}

void KeyedFile::noteRollback() {
    if (id_ != 0 && id_ == idAtBegin_) version_ = versionAtBegin_;
}

void KeyedFile::routeHome() {
    dropReadAhead();
    borrowed_.statements.reset();
    borrowed_.texts.reset();
    borrowed_.db = nullptr;
    route_ = &home_;
}

}  // namespace vorn::store
