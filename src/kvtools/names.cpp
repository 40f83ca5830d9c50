/*
 * Cuts path texts as strings at the start of their last component, as found by fileNameStart, and
 * resolves texts to host paths through platform::dos::resolve.
 */
#include "kvtools/names.h"

#include <system_error>

#include "platform/dospath.h"

namespace vorn::kvtools {

std::string fileNamePart(std::string_view path) { return std::string(path.substr(fileNameStart(path))); }

std::string directoryPart(std::string_view path) { return std::string(path.substr(0, fileNameStart(path))); }

// A dot before the last component does not count: "C:\V1.0\FILE" comes back whole, while
// "C:\DATA\FILE.BIN" gives "C:\DATA\FILE".
std::string withoutExtension(std::string_view path) {
    std::size_t start = fileNameStart(path);
    std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || dot < start) return std::string(path);
    return std::string(path.substr(0, dot));
}

bool hasExtension(std::string_view path) {
    std::size_t start = fileNameStart(path);
    std::size_t dot = path.rfind('.');
    // The dot must be followed by at least one character, so "FILE." has no extension.
    return dot != std::string_view::npos && dot >= start && dot + 1 < path.size();
}

std::string dosForm(std::string_view path) {
    if (path.empty() || path.front() != '/') return std::string(path);
    return platform::dos::toDos(fs::path(path));
}

std::string absolutePathText(std::string_view path) {
    // A text with ':' anywhere is taken as a DOS path and returned as it is. If fs::absolute
    // fails, the text is also returned unchanged.
    if (path.empty() || path.front() == '/' || path.find(':') != std::string_view::npos) return std::string(path);
    std::error_code ec;
    fs::path absolute = fs::absolute(fs::path(path), ec);
    return ec ? std::string(path) : absolute.lexically_normal().string();
}

fs::path hostPath(std::string_view path) { return platform::dos::resolve(path); }

bool sameFile(std::string_view a, std::string_view b) {
    std::error_code ec;
    bool same = fs::equivalent(hostPath(a), hostPath(b), ec);
    // Any error from fs::equivalent makes the answer false.
    return !ec && same;
}

}  // namespace vorn::kvtools
