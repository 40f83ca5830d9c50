// Stdio streams owned by RAII, with 64-bit seeks on every platform.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace vorn::patch {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

// Opens in binary mode ("rb", "wb", "r+b").
UniqueFile openFile(const std::filesystem::path&, const char* mode);
// Closes now and tells whether everything written reached the file.
bool closeFile(UniqueFile&);
bool seekTo(std::FILE*, std::uint64_t offset);

}  // namespace vorn::patch
