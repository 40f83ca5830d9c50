/*
 * Encodes the header numbers and writes the command stream. Each command is a byte whose low
 * nibble is the code and whose high nibble carries length bits. Up to two more length bytes
 * follow, and for copies a big-endian offset. Any short write clears ok_, and nothing here sets it
 * again.
 */
#include "patch/patch_format.h"

#include <algorithm>

namespace vorn::patch {

std::array<std::uint8_t, 16> encodeSizes(const PatchHeader& header) {
    std::array<std::uint8_t, 16> bytes{};
    const std::uint32_t numbers[] = {header.oldSize, header.oldSum, header.newSize, header.newSum};
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t j = 0; j < 4; ++j) bytes[i * 4 + j] = static_cast<std::uint8_t>(numbers[i] >> (24 - 8 * j));
    return bytes;
}

void CommandWriter::put(std::span<const std::uint8_t> bytes) {
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out_) != bytes.size()) ok_ = false;
}

// The command byte and length bytes of the shortest form for `length` (1 to 1,052,688):
// `baseCode` is the code of the 1-to-16 form; the longer forms follow it.
void CommandWriter::putCommand(std::uint32_t baseCode, std::uint32_t length) {
    std::uint8_t bytes[3];
    std::size_t count;
    if (length <= 16) {
        // Length 5 with code 0 gives 0x40.
        bytes[0] = static_cast<std::uint8_t>(((length - 1) << 4) | baseCode);
        count = 1;
    } else if (length <= 4112) {
        const std::uint32_t rest = length - 17;
        // Length 300 gives rest 283 = 0x11B, so the bytes are 0x10 | (code + 1), then 0x1B.
        bytes[0] = static_cast<std::uint8_t>(((rest >> 8) << 4) | (baseCode + 1));
        bytes[1] = static_cast<std::uint8_t>(rest);
        count = 2;
    } else {
        // The 20-bit rest reaches 4113 + 0xFFFFF = 1,052,688.
        const std::uint32_t rest = length - 4113;
        bytes[0] = static_cast<std::uint8_t>(((rest >> 16) << 4) | (baseCode + 2));
        bytes[1] = static_cast<std::uint8_t>(rest >> 8);
        bytes[2] = static_cast<std::uint8_t>(rest);
        count = 3;
    }
    put({bytes, count});
}

void CommandWriter::insert(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const auto piece = std::min<std::size_t>(bytes.size(), kMaxCommandLength);
        putCommand(0, static_cast<std::uint32_t>(piece));
        put(bytes.first(piece));
        bytes = bytes.subspan(piece);
    }
}

void CommandWriter::copy(std::uint32_t offset, std::uint32_t length) {
    while (length > 0) {
        const std::uint32_t piece = std::min(length, kMaxCommandLength);
        // Offsets take 2, 3 or 4 bytes, giving codes 3, 6 or 9. The offset advances with each
        // piece, so a later piece may need a wider field. Offset 0x12345 with length 10 gives
        // 0x96, then 01 23 45.
        const std::size_t offsetBytes = offset <= 0xFFFF ? 2 : offset <= 0xFFFFFF ? 3 : 4;
        putCommand(static_cast<std::uint32_t>(3 * (offsetBytes - 1)), piece);
        std::uint8_t offsetField[4];
        for (std::size_t i = 0; i < offsetBytes; ++i)
            offsetField[i] = static_cast<std::uint8_t>(offset >> (8 * (offsetBytes - 1 - i)));
        put({offsetField, offsetBytes});
        offset += piece;
        length -= piece;
    }
}

void CommandWriter::end() {
    const std::uint8_t end = kEndCommand;
    put({&end, 1});
}

}  // namespace vorn::patch
