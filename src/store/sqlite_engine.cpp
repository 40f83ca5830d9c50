/*
 * Keeps one keyed file as a single-table SQLite database with one index per key. It opens and
 * checks the file against its layout, creates or rebuilds it by writing a fresh copy that then
 * replaces it, and reads and writes records through statements cached per connection. Every
 * request goes through route_. That is either the file's own connection (home_) or, while the file
 * follows another file's transaction, the leader's connection with this file attached under a txnN
 * name (borrowed_). Writes match the version read, so a record changed or deleted since it was
 * read is reported instead of overwritten.
 */
#include "store/sqlite_engine.h"

#include "platform/files.h"

#include <map>

namespace vorn::store {
namespace {

namespace fs = std::filesystem;

// A rollback journal keeps transactions over several attached files atomic. synchronous=NORMAL
// still flushes the journal before the file changes and the file before the journal goes,
// so a commit stays atomic and durable on a journalling file system; FULL would add a third
// flush per commit, of the journal's header alone.
constexpr const char* kConnectionSettings =
    "PRAGMA journal_mode=DELETE; PRAGMA synchronous=NORMAL; PRAGMA cache_size=-16384";

// A NULL column reads as empty. The byte count is asked after the text, since the engine's
// conversion to text can change the length.
std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* bytes = sqlite3_column_text(statement, column);
    return bytes ? std::string(reinterpret_cast<const char*>(bytes), sqlite3_column_bytes(statement, column))
                 : std::string();
}

// The rollback journal sits beside the file under its name plus "-journal", as SQLite names it in
// DELETE journal mode.
fs::path journalOf(const fs::path& path) { return fs::path(path.string() + "-journal"); }

// Whether an integrity finding names a page of the records' own tree: "On tree page R "
// (older engines) or "Tree R page" (newer ones), with R the table's root page.
bool concernsTable(const std::string& finding, std::int64_t tableRoot) {
    // Example: for root 7, "On tree page 7 " matches but "On tree page 70" does not, thanks to the
    // trailing space. "Tree 7 page" is bounded the same way.
    const std::string root = std::to_string(tableRoot);
    return finding.find("On tree page " + root + " ") != std::string::npos ||
           finding.find("Tree " + root + " page") != std::string::npos;
}

}  // namespace

SqliteEngine::SqliteEngine(const FileLayout& layout, fs::path path) : layout_(&layout), path_(std::move(path)) {
    // The texts hang on the layout alone: a file that is not open still has them, so every
    // request reaches prepare(), which answers FileNotFound.
    home_.texts = std::make_unique<schema::Statements>(layout, "main");
}

SqliteEngine::~SqliteEngine() { close(); }

// The timeout is kept for connections opened later by open, create and rebuildKeys; an open
// connection gets it at once, narrowed to int for the engine.
void SqliteEngine::setBusyTimeout(std::chrono::milliseconds timeout) {
    busyTimeout_ = timeout;
    if (connection_) sqlite3_busy_timeout(connection_.get(), static_cast<int>(timeout.count()));
}

// Opening twice does nothing: an open engine returns None at once.
Error SqliteEngine::open() {
    if (connection_) return Error::None;
    std::error_code ec;
    // A missing file is reported as FileNotFound here, because the connection opens read-write
    // without create and would fail anyway.
    if (!fs::exists(path_, ec)) return Error::FileNotFound;
    int rc = SQLITE_OK;
    connection_ = sql::openConnection(path_, SQLITE_OPEN_READWRITE, busyTimeout_, rc);
    // CANTOPEN on a file that exists is reported as AccessDenied.
    if (!connection_) return rc == SQLITE_CANTOPEN ? Error::AccessDenied : sql::toError(rc);
    // The home route gets its own statement cache on the new connection, and route_ points home so
    // that classify runs on this connection.
    home_.db = connection_.get();
    home_.statements = std::make_unique<sql::StatementCache>(home_.db);
    route_ = &home_;
    // The file is checked before the connection settings apply. Any failure closes the connection
    // again, so the engine is either fully open or closed.
    Error error = classify();
    if (error == Error::None) error = sql::toError(sql::execute(home_.db, kConnectionSettings));
    if (error != Error::None) close();
    return error;
}

// Not a database, records that do not read, or another table layout: InvalidFile. Keys
// missing, defined otherwise or damaged while every record reads: InvalidKeyFile.
Error SqliteEngine::classify() {
    // A failure while reading the file means it is not a usable database, except a lock held by
    // another station, which is passed on as FileLocked.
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
            // Only the objects of the layout's table are kept; anything else in the file is
            // ignored.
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
    // The table must be defined exactly as this layout would create it. A missing table leaves
    // table empty and fails here too.
    if (table != schema::tableDefinition(*layout_)) return Error::InvalidFile;

    {
        Error error = Error::None;
        // Every record is loaded into a scratch row through the same scan rebuildKeys copies from,
        // so a record that will not read marks the whole file InvalidFile rather than only its
        // keys.
        sqlite3_stmt* scan = prepare(home_.texts->scan, error);
        if (!scan) return error == Error::FileLocked ? error : Error::InvalidFile;
        sql::Reset reset(scan);
        Row scratch{Record(*layout_)};
        int rc;
        while ((rc = sqlite3_step(scan)) == SQLITE_ROW) load(scan, scratch);
        if (rc != SQLITE_DONE) return invalidUnlessLocked(rc);
    }

    // The indexes must match one for one: the same number, each under its key's name with exactly
    // the defined text. An extra index fails the count.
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
        // A finding on the table's own pages means records may be unreadable, so the file is
        // InvalidFile.
        if (concernsTable(finding, tableRoot)) return Error::InvalidFile;
        intact = false;
    }
    if (rc != SQLITE_DONE && sql::toError(rc) == Error::FileLocked) return Error::FileLocked;
    // The records all read, so whatever else the check found lies in the keys.
    return intact && rc == SQLITE_DONE ? Error::None : Error::InvalidKeyFile;
}

Error SqliteEngine::create() {
    // Any open connection is closed first. The new file is built under a temporary name in the
    // same directory, so the final rename replaces the file in one step within one file system.
    close();
    std::error_code ec;
    auto temporary = platform::TempFile::create(path_.parent_path().empty() ? "." : path_.parent_path(),
                                                path_.filename().string() + ".new", ec);
    if (!temporary) return ec == std::errc::permission_denied ? Error::AccessDenied : Error::DiskError;
    // The temporary is closed so the engine can open it by path; NOFOLLOW refuses a symbolic link
    // put in its place.
    temporary->close();
    const fs::path built = temporary->path();
    Error error = Error::None;
    {
        int rc = SQLITE_OK;
        sql::Connection db = sql::openConnection(built, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, busyTimeout_, rc);
        // The table and indexes are written in one transaction, so a failure leaves no
        // half-defined file. If the connection did not open, rc keeps the open's failure code.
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
        // A rename failure is mapped to AccessDenied or DiskError, and the temporary is then
        // deleted below.
        fs::rename(built, path_, ec);
        if (ec) error = ec == std::errc::permission_denied ? Error::AccessDenied : Error::DiskError;
    }
    // On any failure the temporary is deleted, and the old file, if there is one, stays as it was.
    if (error != Error::None) temporary->remove();
    return error;
}

void SqliteEngine::close() {
    // A pending transaction is ended first: its followers are routed home and detached.
    if (!attached_.empty() || !databases_.empty()) endTransaction();
    if (route_ == &borrowed_) routeHome();
    // Cached statements are dropped before the connection they were prepared on.
    home_.statements.reset();
    home_.db = nullptr;
    connection_.reset();
}

// The journal is deleted before the file, so a stale journal is never played into a later file of
// the same name. A missing file is reported as FileNotFound.
Error SqliteEngine::remove() {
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
Error SqliteEngine::rebuildKeys() {
    // The file is closed for the rebuild and reopened only if it was open before. Reopening runs
    // classify again on the result.
    const bool wasOpen = isOpen();
    close();
    int rc = SQLITE_OK;
    // The file is opened on a connection of its own, and CANTOPEN is reported as FileNotFound.
    sql::Connection target = sql::openConnection(path_, SQLITE_OPEN_READWRITE, busyTimeout_, rc);
    if (!target) return rc == SQLITE_CANTOPEN ? Error::FileNotFound : sql::toError(rc);
    // A nameless database is private and temporary, and spills to disk when large.
    sql::Connection copy = sql::openConnection("", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, busyTimeout_, rc);
    if (!copy) return sql::toError(rc);

    // The copy gets the table alone; the indexes are built only after the records are in.
    rc = sql::execute(copy.get(), schema::tableDefinition(*layout_).c_str());
    if (rc == SQLITE_OK) {
        sqlite3_stmt* raw = nullptr;
        // The damaged file is attached to the copy's connection through a bound path, so the path
        // needs no quoting.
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
        // DETACH runs even when the copy failed, and its failure counts only when the copy
        // succeeded.
        const int detached = sql::execute(copy.get(), "DETACH damaged");
        if (rc == SQLITE_OK) rc = detached;
    }
    for (const Key& key : layout_->keys) {
        if (rc != SQLITE_OK) break;
        rc = sql::execute(copy.get(), schema::indexDefinition(*layout_, key).c_str());
    }
    if (rc == SQLITE_OK) {
        // The backup writes all of the copy's pages into the file in a single step of -1 pages.
        // Once the step reaches DONE, finish's code decides the result; otherwise the step's own
        // code is kept.
        sqlite3_backup* backup = sqlite3_backup_init(target.get(), "main", copy.get(), "main");
        if (!backup) {
            rc = sqlite3_errcode(target.get());
        } else {
            rc = sqlite3_backup_step(backup, -1);
            const int finished = sqlite3_backup_finish(backup);
            rc = rc == SQLITE_DONE ? finished : rc;
        }
    }
    // On failure the file is left closed, whatever its state was before.
    if (rc != SQLITE_OK) return sql::toError(rc);
    target.reset();
    return wasOpen ? open() : Error::None;
}

// Works on a short-lived connection of its own with the given wait as its busy timeout, whether or
// not the engine is open.
Error SqliteEngine::recover(std::chrono::milliseconds wait) {
    int rc = SQLITE_OK;
    sql::Connection db = sql::openConnection(path_, SQLITE_OPEN_READWRITE, wait, rc);
    if (!db) return rc == SQLITE_CANTOPEN ? Error::FileNotFound : sql::toError(rc);
    // The first reader rolls back a transaction whose station died, once its lock is free.
    return sql::toError(sql::execute(db.get(), "SELECT count(*) FROM main.sqlite_master"));
}

// A route without a connection means the file is not open, so the answer is FileNotFound.
// Statements come from the route's cache by text, so each text is compiled once per connection.
sqlite3_stmt* SqliteEngine::prepare(const std::string& text, Error& error) {
    if (!route_->db) {
        error = Error::FileNotFound;
        return nullptr;
    }
    int rc = SQLITE_OK;
    sqlite3_stmt* statement = route_->statements->get(text, rc);
    error = statement ? Error::None : sql::toError(rc);
    return statement;
}

// Parameters 1..n take the fields in layout order, as insert and update number them. Text is bound
// without a copy (SQLITE_STATIC), so the record must stay unchanged until the statement has been
// stepped and reset.
void SqliteEngine::bindFields(sqlite3_stmt* statement, const Record& record) const {
    for (std::size_t i = 0; i < layout_->fields.size(); ++i) {
        const int parameter = 1 + static_cast<int>(i);
        const Value& value = record.value(static_cast<int>(i));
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

// Binds the first count values to ?1..?count, each by the type of its key component's field.
// values[i] belongs to component i, and text is bound without a copy, so values must outlive the
// step.
void SqliteEngine::bindComponents(sqlite3_stmt* statement, const Key& key, const std::vector<Value>& values,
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

void SqliteEngine::load(sqlite3_stmt* statement, Row& row) const {
    row.id = sqlite3_column_int64(statement, 0);
    row.version = sqlite3_column_int64(statement, 1);
    // One engine call per column: the value of a row is read in this thread only, so the
    // plain value accessors stand in for the column ones, which each lock and check again.
    // Text is read as bytes: the text form would copy it to end it with a zero.
    for (std::size_t i = 0; i < layout_->fields.size(); ++i) {
        const int field = static_cast<int>(i);
        // Field i sits at column 2 + i, after the id and version. setText and setNumber clip and
        // wrap the stored value to the field, as any put would.
        sqlite3_value* value = sqlite3_column_value(statement, schema::kFirstFieldColumn + field);
        switch (layout_->fields[i].type) {
            case FieldType::String: {
                const auto* bytes = static_cast<const char*>(sqlite3_value_blob(value));
                row.record.setText(field,
                                   bytes ? std::string_view(bytes, sqlite3_value_bytes(value)) : std::string_view());
                break;
            }
            case FieldType::Real: row.record.setReal(field, sqlite3_value_double(value)); break;
            default: row.record.setNumber(field, sqlite3_value_int64(value)); break;
        }
    }
}

// Rows are filled from index count onwards. Slots already in rows are reused, and a new one is
// appended only when count reaches the size, so a caller can keep one vector across chunks. On
// error, count holds the rows loaded so far.
Error SqliteEngine::loadAll(sqlite3_stmt* statement, std::vector<Row>& rows, std::size_t& count) const {
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (count == rows.size()) rows.push_back(Row{Record(*layout_)});
        load(statement, rows[count++]);
    }
    return rc == SQLITE_DONE ? Error::None : sql::toError(rc);
}

// The reset guard readies the statement for its next use on every path. A step that ends with no
// row is RecordNotFound.
Error SqliteEngine::readOne(sqlite3_stmt* statement, Row& row) {
    sql::Reset reset(statement);
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE) return Error::RecordNotFound;
    if (rc != SQLITE_ROW) return sql::toError(rc);
    load(statement, row);
    return Error::None;
}

Error SqliteEngine::insert(const Record& record, std::int64_t& id, int& duplicateKey) {
    duplicateKey = -1;
    Error error = Error::None;
    // The statement sets the version to 1. The new id is the last rowid of the route's connection,
    // which is the leader's connection while the route is borrowed.
    sqlite3_stmt* insert = prepare(route_->texts->insert, error);
    if (!insert) return error;
    int rc;
    {
        sql::Reset reset(insert);
        bindFields(insert, record);
        rc = sqlite3_step(insert);
    }
    if (rc != SQLITE_DONE) return sql::toError(rc);
    id = sqlite3_last_insert_rowid(route_->db);
    return Error::None;
}

// The statement matches both the id and the version read. Zero rows changed means another write or
// delete came first, and missedWrite tells which.
Error SqliteEngine::update(const Record& record, std::int64_t id, std::int64_t version, int& duplicateKey) {
    duplicateKey = -1;
    Error error = Error::None;
    sqlite3_stmt* update = prepare(route_->texts->update, error);
    if (!update) return error;
    const int fields = static_cast<int>(layout_->fields.size());
    int rc;
    {
        sql::Reset reset(update);
        bindFields(update, record);
        sqlite3_bind_int64(update, fields + 1, id);
        sqlite3_bind_int64(update, fields + 2, version);
        rc = sqlite3_step(update);
    }
    if (rc != SQLITE_DONE) return sql::toError(rc);
    return sqlite3_changes(route_->db) == 1 ? Error::None : missedWrite(id);
}

Error SqliteEngine::erase(std::int64_t id, std::int64_t version) {
    Error error = Error::None;
    sqlite3_stmt* statement = prepare(route_->texts->erase, error);
    if (!statement) return error;
    int rc;
    {
        sql::Reset reset(statement);
        sqlite3_bind_int64(statement, 1, id);
        sqlite3_bind_int64(statement, 2, version);
        rc = sqlite3_step(statement);
    }
    if (rc != SQLITE_DONE) return sql::toError(rc);
    return sqlite3_changes(route_->db) == 1 ? Error::None : missedWrite(id);
}

// Asked only after a versioned write changed nothing. If the id still has a row, its version has
// moved on (ChangedByAnotherStation); if not, the record was deleted (RecordNotFound). Example: a
// record read at version 3 and put back by another station is now at 4, so version = 3 misses
// while the id is still found.
Error SqliteEngine::missedWrite(std::int64_t id) {
    Error error = Error::None;
    sqlite3_stmt* versionOf = prepare(route_->texts->versionOf, error);
    if (!versionOf) return error;
    sql::Reset reset(versionOf);
    sqlite3_bind_int64(versionOf, 1, id);
    const int rc = sqlite3_step(versionOf);
    if (rc == SQLITE_ROW) return Error::ChangedByAnotherStation;
    return rc == SQLITE_DONE ? Error::RecordNotFound : sql::toError(rc);
}

// Binds values.size() components; readOne's guard resets the statement afterwards.
Error SqliteEngine::findEqual(int key, const std::vector<Value>& values, Row& row) {
    Error error = Error::None;
    sqlite3_stmt* equal = prepare(route_->texts->equal[key], error);
    if (!equal) return error;
    bindComponents(equal, layout_->keys[key], values, static_cast<int>(values.size()));
    return readOne(equal, row);
}

Error SqliteEngine::findById(std::int64_t id, Row& row) {
    Error error = Error::None;
    sqlite3_stmt* byId = prepare(route_->texts->byId, error);
    if (!byId) return error;
    sqlite3_bind_int64(byId, 1, id);
    return readOne(byId, row);
}

// Asks whether a record other than exceptId has these key values. Only whether a row comes back is
// used, not its content.
Error SqliteEngine::findDuplicate(int key, const std::vector<Value>& values, std::int64_t exceptId, bool& found) {
    Error error = Error::None;
    sqlite3_stmt* probe = prepare(route_->texts->duplicate[key], error);
    if (!probe) return error;
    sql::Reset reset(probe);
    const int count = static_cast<int>(values.size());
    bindComponents(probe, layout_->keys[key], values, count);
    sqlite3_bind_int64(probe, count + 1, exceptId);
    const int rc = sqlite3_step(probe);
    found = rc == SQLITE_ROW;
    return found || rc == SQLITE_DONE ? Error::None : sql::toError(rc);
}

// Binds parameters in the order traversalText numbers them: the anchor's components unless the
// anchor is Ends, then the anchor record's id for Record, then the limit last. Example: a
// two-component key with Anchor::Record binds ?1 and ?2, the id at ?3 and the limit at ?4.
Error SqliteEngine::readChunk(const ChunkRequest& request, std::vector<Row>& rows, std::size_t& count) {
    const Key& key = layout_->keys[request.key];
    Error error = Error::None;
    sqlite3_stmt* chunk =
        prepare(route_->texts->traversal(request.key, request.forward, request.anchor, request.components), error);
    if (!chunk) return error;
    sql::Reset reset(chunk);
    int next = 1;
    if (request.anchor != schema::Anchor::Ends) {
        bindComponents(chunk, key, *request.values, request.components);
        next = request.components + 1;
    }
    if (request.anchor == schema::Anchor::Record) sqlite3_bind_int64(chunk, next++, request.id);
    sqlite3_bind_int(chunk, next, request.limit);
    return loadAll(chunk, rows, count);
}

Error SqliteEngine::count(std::int64_t& records) {
    Error error = Error::None;
    sqlite3_stmt* count = prepare(route_->texts->count, error);
    if (!count) return error;
    sql::Reset reset(count);
    const int rc = sqlite3_step(count);
    if (rc != SQLITE_ROW) return sql::toError(rc);
    records = sqlite3_column_int64(count, 0);
    return Error::None;
}

// Walks records by id, one chunk at a time: the caller passes the last id it read to get the next
// limit records after it.
Error SqliteEngine::readInOrder(std::int64_t afterId, int limit, std::vector<Row>& rows, std::size_t& count) {
    Error error = Error::None;
    sqlite3_stmt* chunk = prepare(route_->texts->inOrder, error);
    if (!chunk) return error;
    sql::Reset reset(chunk);
    sqlite3_bind_int64(chunk, 1, afterId);
    sqlite3_bind_int(chunk, 2, limit);
    return loadAll(chunk, rows, count);
}

// This engine leads. Each follower's file is attached to this connection as txn1, txn2 and so on,
// and routed through it, so a single engine transaction spans all the files. Any failure ends the
// transaction, which detaches the files attached so far; an engine of another kind cannot join and
// fails as DiskError.
Error SqliteEngine::begin(const std::vector<Engine*>& followers) {
    sqlite3* db = connection_.get();
    for (Engine* engine : followers) {
        auto* follower = dynamic_cast<SqliteEngine*>(engine);
        if (!follower) {
            endTransaction();
            return Error::DiskError;  // a file of another store
        }
        // The name counts the databases attached so far, so each follower gets its own.
        const std::string database = "txn" + std::to_string(databases_.size() + 1);
        const std::string attach = "ATTACH ?1 AS " + database;
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v2(db, attach.c_str(), -1, &raw, nullptr);
        sql::Statement statement(raw);
        if (rc == SQLITE_OK) {
            const std::string path = follower->path_.string();
            sqlite3_bind_text(raw, 1, path.c_str(), static_cast<int>(path.size()), SQLITE_TRANSIENT);
            rc = sqlite3_step(raw) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
        }
        if (rc != SQLITE_OK) {
            endTransaction();
            return sql::toError(rc);
        }
        databases_.push_back(database);
        attached_.push_back(follower);
        follower->routeThrough(db, database);
    }
    // Immediate: every file's write lock is taken now, not half way through the work.
    const int rc = sql::execute(db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) {
        endTransaction();
        return sql::toError(rc);
    }
    return Error::None;
}

// A failed COMMIT is rolled back, so the files return to their state before begin. The routes are
// restored either way.
Error SqliteEngine::commit() {
    const int rc = sql::execute(connection_.get(), "COMMIT");
    if (rc != SQLITE_OK) {
        rollback();
        return sql::toError(rc);
    }
    endTransaction();
    return Error::None;
}

void SqliteEngine::rollback() {
    // ROLLBACK's result is ignored; the routes and attachments are restored regardless.
    sql::execute(connection_.get(), "ROLLBACK");
    endTransaction();
}

void SqliteEngine::endTransaction() {
    // Followers drop their statements on this connection before their databases are detached from
    // under them.
    for (SqliteEngine* follower : attached_) follower->routeHome();
    for (const std::string& database : databases_) sql::execute(connection_.get(), ("DETACH " + database).c_str());
    attached_.clear();
    databases_.clear();
}

// Gives the follower a fresh cache on the leader's connection and texts naming its attached
// database, so its requests reach its own file through the leader.
void SqliteEngine::routeThrough(sqlite3* db, std::string_view database) {
    borrowed_.db = db;
    borrowed_.statements = std::make_unique<sql::StatementCache>(db);
    borrowed_.texts = std::make_unique<schema::Statements>(*layout_, database);
    route_ = &borrowed_;
}

// Drops the statements prepared on the leader's connection and points route_ back at the file's
// own connection and texts.
void SqliteEngine::routeHome() {
    borrowed_.statements.reset();
    borrowed_.texts.reset();
    borrowed_.db = nullptr;
    route_ = &home_;
}

}  // namespace vorn::store
