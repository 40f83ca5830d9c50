// The KV Patch file: a 33-byte header naming both versions by size and byte sum, then a
// stream of insert and copy commands ended by command 15. Numbers are big-endian.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>

namespace vorn::patch {

inline constexpr std::string_view kMagic = "QUILLMORPATCHV1.5";
// Appliers judge only bytes 8 to 16 of the magic.
inline constexpr std::size_t kMagicCheckedFrom = 8;
inline constexpr std::size_t kHeaderSize = 33;
inline constexpr std::size_t kSizesOffset = 17;
inline constexpr std::uint8_t kEndCommand = 0x0F;

// The longest stretch one command carries; longer stretches take several commands.
inline constexpr std::uint32_t kMaxCommandLength = 1'052'688;

struct PatchHeader {
    std::uint32_t oldSize = 0;
    std::uint32_t oldSum = 0;
    std::uint32_t newSize = 0;
    std::uint32_t newSum = 0;
};

// The byte sum: every byte value added into an unsigned 32-bit accumulator that wraps.
inline std::uint32_t addToByteSum(std::uint32_t sum, std::span<const std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) sum += b;
    return sum;
}

// The four header numbers as they stand from offset 17.
std::array<std::uint8_t, 16> encodeSizes(const PatchHeader&);

// One decoded command. Codes 12 to 14 are of another patch version.
struct Command {
    enum class Kind { Insert, Copy, End, Undefined };
    Kind kind = Kind::End;
    std::uint32_t length = 0;
    std::uint32_t offset = 0;  // copies only
};

// Reads one command's byte, length bytes and offset from `next` (a callable giving the next
// patch byte, or -1 at the end). A stream that ends inside a command ends there: End.
template <typename NextByte>
Command readCommand(NextByte&& next) {
    const int first = next();
    if (first < 0) return {};
    const std::uint32_t code = first & 0x0F;
    const std::uint32_t high = static_cast<std::uint32_t>(first) >> 4;
    if (code == kEndCommand) return {};
    if (code >= 12) return {Command::Kind::Undefined};

    Command command{code < 3 ? Command::Kind::Insert : Command::Kind::Copy};
    switch (code % 3) {
        case 0: command.length = high + 1; break;
        case 1: {
            const int b1 = next();
            if (b1 < 0) return {};
            command.length = high * 256 + b1 + 17;
            break;
        }
        default: {
            const int b1 = next();
            if (b1 < 0) return {};
            const int b2 = next();
            if (b2 < 0) return {};
            command.length = high * 65536 + b1 * 256 + b2 + 4113;
            break;
        }
    }
    if (command.kind == Command::Kind::Copy) {
        const int offsetBytes = 2 + static_cast<int>(code - 3) / 3;
        for (int i = 0; i < offsetBytes; ++i) {
            const int b = next();
            if (b < 0) return {};
            command.offset = (command.offset << 8) | static_cast<std::uint32_t>(b);
        }
    }
    return command;
}

// Writes commands in their shortest forms with the narrowest offsets, splitting stretches
// longer than one command holds. Reports whether every byte reached the stream.
class CommandWriter {
public:
    explicit CommandWriter(std::FILE* out) : out_(out) {}
    void insert(std::span<const std::uint8_t> bytes);
    void copy(std::uint32_t offset, std::uint32_t length);
    void end();
    bool ok() const { return ok_; }

private:
    void put(std::span<const std::uint8_t> bytes);
    void putCommand(std::uint32_t baseCode, std::uint32_t length);

    std::FILE* out_;
    bool ok_ = true;
};

}  // namespace vorn::patch
