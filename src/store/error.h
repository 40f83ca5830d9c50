// The store's error kinds, each with a code and a text that messages show together.
#pragma once

#include <string>
#include <string_view>

namespace vorn::store {

enum class Error {
    None = 0,
    FileNotFound = 2,
    AccessDenied = 5,
    FileLocked = 32,
    RecordNotFound = 33,
    DuplicateKey = 34,
    ChangedByAnotherStation = 35,
    InvalidKeyFile = 36,
    InvalidFile = 37,
    DiskError = 38,  // any other failure of the file system or the database engine
};

int errorCode(Error);
std::string_view errorText(Error);
// Text and code as messages show them: "Record not found (33)".
std::string describe(Error);
// The same followed by the store's own account, when it gives one: "Disk error (38): …".
std::string describe(Error, std::string_view reason);

}  // namespace vorn::store
