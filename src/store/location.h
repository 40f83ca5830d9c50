// Where a home's keyed files are kept: as files in the home (the default, nothing to set
// up), or as tables of one schema on a database server, for several stations. The server is
// named by a libpq connection URI in VORN_STORE, or else by a line Store=URI in the home's
// STORE.INI; homes naming the same server and schema are stations of one store.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vorn::store {

inline constexpr std::string_view kStoreVariable = "VORN_STORE";
inline constexpr std::string_view kStoreSettingsFile = "STORE.INI";
inline constexpr std::string_view kDefaultSchema = "vorn";

struct StoreLocation {
    std::string connection;  // the URI as libpq takes it (our schema parameter taken out); empty: files
    std::string schema;      // the schema holding the tables
    std::string problem;     // why the setting cannot be used (the files are then refused)

    bool onServer() const { return !connection.empty() || !problem.empty(); }
    // The URI as it was set, for messages: the connection with the schema named.
    std::string address() const;
};

// The location of files in the home; one that is named but unusable carries its problem.
StoreLocation storeLocationOf(const std::filesystem::path& home);

// Reads a server URI: postgresql:// or postgres://, with an optional schema=NAME parameter of
// ours. A password in the URI is refused: it belongs in libpq's password file or PGPASSWORD,
// never in a settings file or on a command line.
StoreLocation serverLocation(std::string_view uri);

}  // namespace vorn::store
