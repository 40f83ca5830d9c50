// A whole input file readable as bytes without copying it: mapped into memory where the
// host can, else read into one buffer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace vorn::patch {

class MappedFile {
public:
    // Empty when the file cannot be opened for reading. A read error ends the file early.
    static std::optional<MappedFile> open(const std::filesystem::path&);
    MappedFile(MappedFile&&) noexcept;
    MappedFile& operator=(MappedFile&&) noexcept;
    ~MappedFile();

    std::span<const std::uint8_t> bytes() const { return {data_, size_}; }

private:
    MappedFile() = default;
    void release();

    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    bool mapped_ = false;
    std::vector<std::uint8_t> buffer_;
};

}  // namespace vorn::patch
