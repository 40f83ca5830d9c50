// An owned connection to the engine, declared without the engine's header so that the
// store's users do not see it.
#pragma once

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace vorn::store::sql {

struct ConnectionCloser {
    void operator()(sqlite3*) const;
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

class StatementCache;

}  // namespace vorn::store::sql
