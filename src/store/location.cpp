/*
 * Turns a home's store setting into a StoreLocation. The environment variable wins over the
 * settings file, and an empty setting means the keyed files stay as files in the home. A server
 * URI is checked for its scheme, for a password in the user part or the query, and for the schema
 * name, which is taken out of the query. On a failure the problem is set and the connection stays
 * empty. address() puts the schema back for messages.
 */
#include "store/location.h"

#include "platform/prefix_settings.h"

#include <cstdlib>

namespace vorn::store {
namespace {

constexpr std::size_t kLongestIdentifier = 63;  // the server's limit on names

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

std::string StoreLocation::address() const {
    if (connection.empty()) return {};
    const char separator = connection.find('?') == std::string::npos ? '?' : '&';
    return connection + separator + "schema=" + schema;
}

StoreLocation serverLocation(std::string_view uri) {
    StoreLocation location;
    const std::string_view scheme = startsWith(uri, "postgresql://") ? "postgresql://"
                                    : startsWith(uri, "postgres://") ? "postgres://"
                                                                     : "";
    if (scheme.empty()) {
        location.problem = "the store's address is not a postgresql:// URI";
        return location;
    }
    const std::size_t queryAt = uri.find('?');
    // The authority runs from after the scheme to the first '/' or '?', or to the end when neither
    // follows.
    const std::string_view authority =
        uri.substr(scheme.size(), uri.find_first_of("/?", scheme.size()) - scheme.size());
    // With the last '@', a colon before it means user:password, while a host:port after it is
    // allowed.
    const std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos && authority.substr(0, at).find(':') != std::string_view::npos) {
        location.problem = "a password in the store's address is refused: keep it in the password file or PGPASSWORD";
        return location;
    }
    // The connection keeps everything before the query; only the parameters that pass the loop are
    // added back.
    std::string connection(uri.substr(0, queryAt));
    location.schema = kDefaultSchema;
    if (queryAt != std::string_view::npos) {
        std::string_view rest = uri.substr(queryAt + 1);
        std::string kept;
        while (!rest.empty()) {
            const std::size_t end = rest.find('&');
            const std::string_view parameter = rest.substr(0, end);
            rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
            // A later schema= overrides an earlier one, and the parameter is never passed on to
            // the connection.
            if (startsWith(parameter, "schema=")) {
                location.schema = parameter.substr(7);
                continue;
            }
            if (startsWith(parameter, "password=")) {
                location.problem =
                    "a password in the store's address is refused: keep it in the password file or PGPASSWORD";
                return location;
            }
            // Empty parameters, such as those from "a&&b" or a trailing '&', are dropped.
            if (parameter.empty()) continue;
            kept += kept.empty() ? "" : "&";
            kept += parameter;
        }
        if (!kept.empty()) connection += "?" + kept;
    }
    // Example: "?schema=" leaves an empty schema and is refused, as is any name over 63
    // characters.
    if (location.schema.empty() || location.schema.size() > kLongestIdentifier ||
        location.schema.find('%') != std::string::npos) {
        location.problem = "the store's schema name must have 1 to 63 characters, without %";
        return location;
    }
    location.connection = std::move(connection);
    return location;
}

StoreLocation storeLocationOf(const std::filesystem::path& home) {
    std::string uri;
    // A variable that is set but empty counts as unset, so the settings file is read.
    if (const char* variable = std::getenv(std::string(kStoreVariable).c_str()); variable && *variable)
        uri = variable;
    else if (auto line = platform::fileSetting(home / std::string(kStoreSettingsFile), "Store"))
        uri = *line;
    // An empty URI gives a location with no connection and no problem, so onServer() is false.
    return uri.empty() ? StoreLocation{} : serverLocation(uri);
}

}  // namespace vorn::store
