// The SQL text of a keyed file kept as a table on a database server. Text fields are bytea
// (the records' bytes whatever the database's encoding); a text field that a case-insensitive
// key orders by has a second column with its key bytes (key_text.h), so every key compares
// bytes and no collation of the database plays a part. Identifiers come only from the layout
// and the file's name, quoted; every value is a bound parameter.
#pragma once

#include "store/layout.h"
#include "store/schema.h"

#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace vorn::store::postgres {

// The longest name the server keeps whole.
inline constexpr std::size_t kLongestName = 63;

class Statements {
public:
    Statements(const FileLayout&, std::string_view schema, std::string_view table);

    const std::string& schema() const { return schema_; }  // quoted
    const std::string& table() const { return table_; }    // "schema"."table"
    // Whether the table's name and its keys' names fit the server's names.
    bool namesFit() const { return namesFit_; }

    // The columns as the catalogue describes them: name and type, in order.
    const std::vector<std::pair<std::string, std::string>>& columns() const { return columns_; }
    // Per key: its index's name and the columns it orders by, in order.
    const std::string& indexName(int key) const { return indexNames_[key]; }
    const std::vector<std::string>& indexColumns(int key) const { return indexColumns_[key]; }
    // Whether component `i` of `key` is compared as key bytes.
    bool folded(const Key&, int i) const;
    // Text fields with a key-bytes column, in the order of those columns.
    const std::vector<int>& foldedFields() const { return foldedFields_; }

    std::string tableDefinition;
    std::vector<std::string> indexDefinitions;
    std::string insert;     // $1.. fields, then key bytes; returns the id, none on a duplicate
    std::string update;     // $1.. fields, key bytes, then id and version read
    std::string erase;      // $1 id, $2 version read
    std::string versionOf;  // $1 id
    std::string byId;       // $1 id
    std::string count;
    std::string scan;          // id and fields of every record
    std::string inOrder;       // $1 id, $2 limit: the records past the id, by id
    std::string refold;        // $1.. key bytes, then the id
    std::string tableColumns;  // $1 the table's name: the columns' names and types
    // $1 the table's name: per column of every index but the primary key, in order: the
    // index's name, whether it is unique, whether it is a plain sound one, the column's name.
    std::string tableIndexes;
    std::vector<std::string> equal;      // per key: $1..$k components; the first in key order
    std::vector<std::string> duplicate;  // per key: $1..$k components, $k+1 id to exclude

    // A chunk of a traversal, parameters as schema::Statements::traversal.
    const std::string& traversal(int key, bool forward, schema::Anchor, int components) const;

private:
    std::string traversalText(int key, bool forward, schema::Anchor, int components) const;
    std::string componentColumn(const Key&, int i) const;
    std::string rowValue(const Key&, int components) const;
    std::string order(const Key&, bool forward) const;

    const FileLayout* layout_;
    std::string schema_;
    std::string table_;
    bool namesFit_ = true;
    std::string selected_;  // id, version, fields
    std::vector<int> foldedFields_;
    std::vector<int> foldColumnOf_;  // per field: index into foldedFields_, or -1
    std::vector<std::pair<std::string, std::string>> columns_;
    std::vector<std::string> indexNames_;
    std::vector<std::vector<std::string>> indexColumns_;
    mutable std::map<std::tuple<int, bool, schema::Anchor, int>, std::string> traversals_;
};

}  // namespace vorn::store::postgres
