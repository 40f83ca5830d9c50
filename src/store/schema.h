// The SQL text of a layout: its table and indexes, and the statements the store runs on it.
// Identifiers come only from the layout; every value is a bound parameter.
#pragma once

#include "store/layout.h"

#include <map>
#include <string>
#include <tuple>
#include <string_view>
#include <vector>

namespace vorn::store::schema {

// Each record is a row: its id, its version (raised by every put-back), then the fields.
inline constexpr std::string_view kId = "rec_id";
inline constexpr std::string_view kVersion = "rec_version";
// Result columns of every record query: id, version, then the fields in layout order.
inline constexpr int kFirstFieldColumn = 2;

// CREATE statements exactly as the database keeps them in its schema table.
std::string tableDefinition(const FileLayout&);
std::string indexDefinition(const FileLayout&, const Key&);

// Where a traversal starts reading.
enum class Anchor {
    Ends,     // from the first record (forward) or the last (backward)
    Values,   // from the first `components` values of the key: >= forward, < backward
    Record,   // the rest of a record's run of equal key values: those values, then past its id
    PastRun,  // past every record with a record's key values: > forward, < backward
};

// Statement texts of one layout in one attached database ("main", "txn1", ...).
struct Statements {
    Statements(const FileLayout&, std::string_view database);

    std::string insert;     // ?1..?n fields
    std::string update;     // ?1..?n fields, ?n+1 id, ?n+2 version read
    std::string erase;      // ?1 id, ?2 version read
    std::string versionOf;  // ?1 id
    std::string byId;       // ?1 id
    std::string count;
    std::string scan;                    // every record in storage order, keys not used
    std::string inOrder;                 // ?1 id, ?2 limit: the records past the id, by id
    std::vector<std::string> equal;      // per key: ?1..?k components; first in key order
    std::vector<std::string> duplicate;  // per key: ?1..?k components, ?k+1 id to exclude

    // A chunk of a traversal: ?1..?c the anchor's components (all of the key's for Record and
    // PastRun), then the id (Record), then the chunk's size. Each is one search of the key's
    // index. The text stays where it is for the life of this object.
    const std::string& traversal(int key, bool forward, Anchor, int components) const;

    const std::string& table() const { return table_; }      // "db"."label"
    const std::string& columns() const { return columns_; }  // id, version, fields

private:
    std::string traversalText(int key, bool forward, Anchor, int components) const;

    const FileLayout* layout_;
    std::string table_;
    std::string columns_;
    mutable std::map<std::tuple<int, bool, Anchor, int>, std::string> traversals_;
};

}  // namespace vorn::store::schema
