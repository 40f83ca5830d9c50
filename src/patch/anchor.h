// The anchor byte of the patch maker: the byte value that ends content-defined segments,
// chosen from the gaps between the occurrences of each value in the older file.
#pragma once

#include <cstdint>
#include <span>

namespace vorn::patch {

// The value whose mean gap lies in 20..80 (widened by 50 up to 480 while the file is
// larger than the bound) with the smallest standard deviation; 0x00 when none qualifies.
std::uint8_t chooseAnchor(std::span<const std::uint8_t> older);

}  // namespace vorn::patch
