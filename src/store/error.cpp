/*
 * Gives each store error its numeric code, which is simply the enumerator's value, and its text,
 * and joins the two for messages. The engine's own reason is appended only when it is non-empty,
 * so a plain failure still reads "Disk error (38)".
 */
#include "store/error.h"

namespace vorn::store {

int errorCode(Error error) { return static_cast<int>(error); }

std::string_view errorText(Error error) {
    // A value outside the listed enumerators, such as one produced by a cast, falls through the
    // switch to "Unknown error".
    switch (error) {
        case Error::None: return "No error";
        case Error::FileNotFound: return "File not found";
        case Error::AccessDenied: return "Access denied";
        case Error::FileLocked: return "File is locked";
        case Error::RecordNotFound: return "Record not found";
        case Error::DuplicateKey: return "Creates duplicate key";
        case Error::ChangedByAnotherStation: return "Record changed by another station";
        case Error::InvalidKeyFile: return "Invalid key file";
        case Error::InvalidFile: return "Invalid file";
        case Error::DiskError: return "Disk error";
    }
    return "Unknown error";
}

std::string describe(Error error) {
    return std::string(errorText(error)) + " (" + std::to_string(errorCode(error)) + ")";
}

std::string describe(Error error, std::string_view reason) {
    std::string text = describe(error);
    if (!reason.empty()) text.append(": ").append(reason);
    return text;
}

}  // namespace vorn::store
