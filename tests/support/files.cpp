/*
 * Reads and writes whole files as raw bytes for fixtures; the byte-vector and span forms convert
 * their bytes and call the string forms, so each pair shares one way of opening and one rule for
 * failure.
 */
#include "support/files.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace vorn::test_support {

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A stream that could not be opened yields no characters, so an unreadable path gives an empty
    // string rather than an error.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> readBytes(const fs::path& path) {
    const std::string bytes = readFile(path);
    return {bytes.begin(), bytes.end()};
}

void writeFile(const fs::path& path, std::string_view bytes) {
    std::error_code ec;
    // A folder that cannot be made is not reported here; the open below then fails and the check
    // after close throws.
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Checked after close, so a write that fails only when the file is flushed also throws.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void writeFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
    writeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace vorn::test_support
