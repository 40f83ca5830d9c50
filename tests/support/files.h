// Whole files in and out, for fixtures and checks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::test_support {

namespace fs = std::filesystem;

// A whole file's bytes; empty when it cannot be read.
std::string readFile(const fs::path&);
std::vector<std::uint8_t> readBytes(const fs::path&);

// Writes a file whole, making its folders first; throws when it cannot, so that a fixture
// never fails silently.
void writeFile(const fs::path&, std::string_view bytes);
void writeFile(const fs::path&, std::span<const std::uint8_t> bytes);

}  // namespace vorn::test_support
