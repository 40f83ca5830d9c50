// Copying a keyed file record for record: from one home to another, between a home's files
// and a server, or to a project's new name.
#pragma once

#include "store/keyed_file.h"

namespace vorn::store {

// Makes `to` anew and adds every record of `from` to it, in the order they were added, in one
// transaction. FileNotFound when `from` does not exist; nothing is made then. Both files are
// closed afterwards.
Error copyKeyedFile(KeyedFile& from, KeyedFile& to);

}  // namespace vorn::store
