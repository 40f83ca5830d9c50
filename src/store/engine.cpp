/*
 * A server location gets a PostgreSQL table named by the file name alone; any other location gets
 * a SQLite file at the full path.
 */
#include "store/engine.h"

#include "store/postgres_engine.h"
#include "store/sqlite_engine.h"

namespace vorn::store {

std::unique_ptr<Engine> makeEngine(const FileLayout& layout, const std::filesystem::path& path,
                                   const StoreLocation& location) {
    if (location.onServer()) return std::make_unique<PostgresEngine>(layout, path.filename().string(), location);
    return std::make_unique<SqliteEngine>(layout, path);
}

}  // namespace vorn::store
