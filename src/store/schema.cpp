/*
 * Turns a layout into SQL text: the CREATE statements for its table and indexes, and, for each
 * attached database, the texts the engine prepares for its requests. Names come quoted from the
 * layout and every value is a ?N parameter, so each text is fixed for a layout and database and
 * can be cached. Statements builds the fixed texts in its constructor. Traversal texts vary with
 * key, direction, anchor and component count, so they are built on first request and kept in a
 * map.
 */
#include "store/schema.h"

#include "store/sqlite_support.h"

namespace vorn::store::schema {
namespace {

// Every column is NOT NULL. Text columns use the store's collation unless a key asks for
// case-sensitive comparison.
std::string columnType(const Field& field) {
    switch (field.type) {
        case FieldType::String: return std::string("TEXT NOT NULL COLLATE ") + sql::kTextCollation;
        case FieldType::Real: return "REAL NOT NULL";
        default: return "INTEGER NOT NULL";
    }
}

// A key component as keys compare it: case-sensitive keys override the column's collation.
std::string component(const FileLayout& layout, const Key& key, int index) {
    // key.components[index] is an index into layout.fields, not a column position.
    const Field& field = layout.fields[key.components[index]];
    std::string text = sql::quoted(field.name);
    if (key.caseSensitive && field.type == FieldType::String) text += " COLLATE BINARY";
    return text;
}

std::string componentList(const FileLayout& layout, const Key& key, int components) {
    std::string text;
    for (int i = 0; i < components; ++i) {
        if (i) text += ", ";
        text += component(layout, key, i);
    }
    return text;
}

// Example: a key on FDISK and FNAME with 2 components gives both quoted names in parentheses, a
// row value compared as a whole: first by FDISK, then by FNAME.
std::string rowValue(const FileLayout& layout, const Key& key, int components) {
    std::string text = "(";
    text += componentList(layout, key, components);
    return text + ")";
}

// Example: parameters(3, 2) gives "(?3, ?4)", and a count of 0 gives "()".
std::string parameters(int first, int count) {
    std::string text = "(";
    for (int i = 0; i < count; ++i) {
        if (i) text += ", ";
        text += '?';
        text += std::to_string(first + i);
    }
    return text + ")";
}

// Every component and then the id take the same direction, so records with equal key values come
// in id order going forward and in reverse id order going backward, which matches the id bound of
// Anchor::Record.
std::string order(const FileLayout& layout, const Key& key, bool forward) {
    const char* direction = forward ? "" : " DESC";
    std::string text = " ORDER BY ";
    for (std::size_t i = 0; i < key.components.size(); ++i)
        text += component(layout, key, static_cast<int>(i)) + direction + ", ";
    return text + std::string(kId) + direction;
}

}  // namespace

// classify compares this text character for character with the one held in the file's schema, so
// any change here makes existing files read as InvalidFile.
std::string tableDefinition(const FileLayout& layout) {
    std::string text = "CREATE TABLE " + sql::quoted(layout.label) + " (" + std::string(kId) +
                       " INTEGER PRIMARY KEY, " + std::string(kVersion) + " INTEGER NOT NULL";
    for (const Field& field : layout.fields) text += ", " + sql::quoted(field.name) + " " + columnType(field);
    return text + ")";
}

// classify compares this text as well, so a change here makes existing files InvalidKeyFile.
// Case-sensitive components carry COLLATE BINARY in the index too, so the index can serve queries
// ordered the same way.
std::string indexDefinition(const FileLayout& layout, const Key& key) {
    std::string text = key.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ";
    return text + sql::quoted(key.name) + " ON " + sql::quoted(layout.label) + " " +
           rowValue(layout, key, static_cast<int>(key.components.size()));
}

Statements::Statements(const FileLayout& layout, std::string_view database)
    : layout_(&layout),
      table_(sql::quoted(database) + "." + sql::quoted(layout.label)),
      columns_(std::string(kId) + ", " + std::string(kVersion)) {
    const int fields = static_cast<int>(layout.fields.size());
    std::string names;
    std::string assignments;
    for (int i = 0; i < fields; ++i) {
        const std::string name = sql::quoted(layout.fields[i].name);
        names += (i ? ", " : "") + name;
        // Field i is parameter i + 1 in both insert and update, which is how bindFields numbers
        // them.
        assignments += ", " + name + " = ?" + std::to_string(i + 1);
    }
    columns_ += ", " + names;
    const std::string id = std::string(kId);
    const std::string version = std::string(kVersion);

    // parameters(1, n) without its opening parenthesis follows the literal version 1, so two
    // fields give VALUES (1, ?1, ?2). The id is left for the engine to assign.
    insert =
        "INSERT INTO " + table_ + " (" + version + ", " + names + ") VALUES (1, " + parameters(1, fields).substr(1);
    // The version rises by one with every put-back. Because the WHERE also matches the version
    // read, a stale write changes no row.
    update = "UPDATE " + table_ + " SET " + version + " = " + version + " + 1" + assignments + " WHERE " + id + " = ?" +
             std::to_string(fields + 1) + " AND " + version + " = ?" + std::to_string(fields + 2);
    erase = "DELETE FROM " + table_ + " WHERE " + id + " = ?1 AND " + version + " = ?2";
    versionOf = "SELECT " + version + " FROM " + table_ + " WHERE " + id + " = ?1";
    byId = "SELECT " + columns_ + " FROM " + table_ + " WHERE " + id + " = ?1";
    count = "SELECT count(*) FROM " + table_;
    // NOT INDEXED forces a read of the table itself, so classify and rebuildKeys can read every
    // record even when an index is damaged.
    scan = "SELECT " + columns_ + " FROM " + table_ + " NOT INDEXED";
    // Ordering by id from a lower bound lets all records be read chunk by chunk without an offset.
    inOrder = "SELECT " + columns_ + " FROM " + table_ + " WHERE " + id + " > ?1 ORDER BY " + id + " LIMIT ?2";
    for (const Key& key : layout.keys) {
        const int k = static_cast<int>(key.components.size());
        const std::string match = rowValue(layout, key, k) + " = " + parameters(1, k);
        equal.push_back("SELECT " + columns_ + " FROM " + table_ + " WHERE " + match + order(layout, key, true) +
                        " LIMIT 1");
        // The id to exclude is ?k+1, so a record being put back does not count as its own
        // duplicate.
        duplicate.push_back("SELECT " + id + " FROM " + table_ + " WHERE " + match + " AND " + id + " <> ?" +
                            std::to_string(k + 1) + " LIMIT 1");
    }
}

const std::string& Statements::traversal(int keyIndex, bool forward, Anchor anchor, int components) const {
    // Setting components to 0 for the other anchors keeps a single cached text for each key,
    // direction and anchor.
    if (anchor != Anchor::Values) components = 0;  // Record and PastRun take the whole key
    // operator[] inserts an empty text on the first request. std::map keeps each element where it
    // is, so the returned reference stays valid as other texts are added.
    std::string& text = traversals_[{keyIndex, forward, anchor, components}];
    if (text.empty()) text = traversalText(keyIndex, forward, anchor, components);
    return text;
}

std::string Statements::traversalText(int keyIndex, bool forward, Anchor anchor, int components) const {
    const Key& key = layout_->keys[keyIndex];
    std::string text = "SELECT " + columns_ + " FROM " + table_;
    int next = 1;
    // Values with 0 components gets no WHERE clause and reads from the ends, like Ends.
    if (anchor == Anchor::Values && components > 0) {
        text +=
            " WHERE " + rowValue(*layout_, key, components) + (forward ? " >= " : " < ") + parameters(1, components);
        next = components + 1;
    } else if (anchor == Anchor::Record) {
        const int k = static_cast<int>(key.components.size());
        // The id orders records of equal key values, as it ends every entry of the key's
        // index, so the index leads straight to the anchor's place in its run. (One row value
        // (values, id) past the anchor's would be searched on the values alone, and the run
        // read from its start on every chunk.)
        text += " WHERE " + rowValue(*layout_, key, k) + " = " + parameters(1, k) + " AND " + std::string(kId) +
                (forward ? " > ?" : " < ?") + std::to_string(k + 1);
        // Example: a two-component key read forward gives WHERE (a, b) = (?1, ?2) AND id > ?3,
        // with the limit at ?4.
        next = k + 2;
    } else if (anchor == Anchor::PastRun) {
        const int k = static_cast<int>(key.components.size());
        text += " WHERE " + rowValue(*layout_, key, k) + (forward ? " > " : " < ") + parameters(1, k);
        next = k + 1;
    }
    // The limit is always the last parameter, numbered after whatever the anchor used: ?1 for
    // Ends.
    return text + order(*layout_, key, forward) + " LIMIT ?" + std::to_string(next);
}

}  // namespace vorn::store::schema
