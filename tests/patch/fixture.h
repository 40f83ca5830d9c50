// Shared helpers of the patch tests: seeded data and patch files built and taken apart.
#pragma once

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "support/files.h"
#include "support/temporary_folder.h"

namespace vorn::patch::test {

namespace fs = std::filesystem;
using Bytes = std::string;

using test_support::readFile;
using test_support::writeFile;

inline Bytes randomBytes(std::size_t size, std::uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(rng() & 0xFF);
    return bytes;
}

inline Bytes be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

inline std::uint32_t byteSum(const Bytes& bytes) {
    std::uint32_t sum = 0;
    for (unsigned char c : bytes) sum += c;
    return sum;
}

// A patch file's bytes: the magic, the four numbers, then the commands as given.
inline Bytes patchBytes(const Bytes& older, const Bytes& newer, const Bytes& commands) {
    return "QUILLMORPATCHV1.5" + be32(static_cast<std::uint32_t>(older.size())) + be32(byteSum(older)) +
           be32(static_cast<std::uint32_t>(newer.size())) + be32(byteSum(newer)) + commands;
}

}  // namespace vorn::patch::test

#include "patch/patch_format.h"
#include <vector>

namespace vorn::patch::test {

// A patch file taken apart: its header numbers and its commands up to the first end.
struct DecodedPatch {
    PatchHeader header;
    std::vector<Command> commands;  // the end command left out
    std::vector<Bytes> inserted;    // the data of each insert, in order
    Bytes afterEnd;                 // the bytes after the first end command
};

inline DecodedPatch decodePatch(const Bytes& patch) {
    DecodedPatch decoded;
    auto number = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(patch[at + i]);
        return v;
    };
    decoded.header = {number(17), number(21), number(25), number(29)};
    std::size_t at = kHeaderSize;
    auto next = [&]() -> int { return at < patch.size() ? static_cast<unsigned char>(patch[at++]) : -1; };
    for (;;) {
        const Command c = readCommand(next);
        if (c.kind == Command::Kind::End || c.kind == Command::Kind::Undefined) break;
        decoded.commands.push_back(c);
        if (c.kind == Command::Kind::Insert) {
            decoded.inserted.push_back(patch.substr(at, c.length));
            at += c.length;
        }
    }
    decoded.afterEnd = patch.substr(std::min(at, patch.size()));
    return decoded;
}

}  // namespace vorn::patch::test
