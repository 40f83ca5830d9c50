/*
 * Checks patch command encoding in both directions: what CommandWriter writes to a stream, and
 * what readCommand reads back from a byte source. readCommand pulls bytes through a callback that
 * returns -1 at the end. decodeAll advances past each insert's data itself, since readCommand
 * reads only the command's own bytes. encodeSizes' byte order is checked last.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "fixture.h"
#include "patch/patch_format.h"

namespace vorn::patch {
namespace {

using test::Bytes;

// What a CommandWriter puts into a stream, as bytes.
template <typename Write>
Bytes written(Write&& write) {
    std::FILE* stream = std::tmpfile();
    CommandWriter writer(stream);
    write(writer);
    // The writer must report success before its bytes are trusted.
    EXPECT_TRUE(writer.ok());
    // The stream sits at its end, so ftell gives the number of bytes written.
    Bytes bytes(static_cast<std::size_t>(std::ftell(stream)), '\0');
    std::rewind(stream);
    EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), stream), bytes.size());
    std::fclose(stream);
    return bytes;
}

// Stops at End or Undefined and includes that last command, so front() always exists, even for
// empty input.
std::vector<Command> decodeAll(const Bytes& bytes) {
    std::size_t at = 0;
    auto next = [&]() -> int { return at < bytes.size() ? static_cast<unsigned char>(bytes[at++]) : -1; };
    std::vector<Command> commands;
    for (;;) {
        Command c = readCommand(next);
        // Skipping the insert's data keeps the next read on a command byte.
        if (c.kind == Command::Kind::Insert) at += c.length;
        commands.push_back(c);
        if (c.kind == Command::Kind::End || c.kind == Command::Kind::Undefined) return commands;
    }
}

struct CopyCase {
    std::uint32_t offset;
    std::uint32_t length;
    Bytes bytes;
};

TEST(CommandWriter, CopiesTakeTheShortestFormAndNarrowestOffset) {
    // Rows step through the largest length and offset each form holds and then one past, so each
    // step moves to a longer form. The last row exceeds the longest length, so the writer emits
    // two copy commands.
    const CopyCase cases[] = {
        {0x1234, 20, Bytes("\x04\x03\x12\x34", 4)},  // the format's own example
        {0, 1, Bytes("\x03\x00\x00", 3)},
        {0xFFFF, 16, Bytes("\xF3\xFF\xFF", 3)},
        {0x10000, 17, Bytes("\x07\x00\x01\x00\x00", 5)},
        {0xFFFFFF, 4112, Bytes("\xF7\xFF\xFF\xFF\xFF", 5)},
        {0x1000000, 4113, Bytes("\x0B\x00\x00\x01\x00\x00\x00", 7)},
        {0xFFFFFFFF, 1'052'688, Bytes("\xFB\xFF\xFF\xFF\xFF\xFF\xFF", 7)},
        {5, 1'052'689, Bytes("\xF5\xFF\xFF\x00\x05\x06\x10\x10\x15", 9)},  // split in two
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(written([&](CommandWriter& w) { w.copy(c.offset, c.length); }), c.bytes);
    }
}

TEST(CommandWriter, InsertsCarryTheirBytesAndSplitLongStretches) {
    // A short insert is one command byte followed by its data.
    EXPECT_EQ(written([](CommandWriter& w) { w.insert(std::span(reinterpret_cast<const std::uint8_t*>("abc"), 3)); }),
              "\x20"
              "abc");
    struct {
        std::size_t length;
        Bytes head;
    } cases[] = {
        {16, "\xF0"},
        {17, Bytes("\x01\x00", 2)},
        {4112, "\xF1\xFF"},
        {4113, Bytes("\x02\x00\x00", 3)},
        {1'052'688, "\xF2\xFF\xFF"},
    };
    // Longer inserts move to two- and three-byte heads at the same length limits as copies, and
    // the data follows unchanged.
    for (const auto& c : cases) {
        const Bytes data(c.length, 'x');
        const Bytes out = written([&](CommandWriter& w) {
            w.insert(std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
        });
        EXPECT_EQ(out.substr(0, c.head.size()), c.head) << c.length;
        EXPECT_TRUE(out.substr(c.head.size()) == data) << c.length;
    }
    // One byte beyond the longest command: a second command of one byte.
    const Bytes data(1'052'689, 'y');
    const Bytes out = written([&](CommandWriter& w) {
        w.insert(std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
    });
    // The first command carries the maximum length, and a one-byte insert follows.
    EXPECT_TRUE(out == "\xF2\xFF\xFF" + data.substr(1) + Bytes("\x00y", 2));
}

// Every length is paired with every offset, so each form and offset width is read back.
TEST(ReadCommand, DecodesEveryFormWritten) {
    const std::uint32_t lengths[] = {1, 16, 17, 4112, 4113, 1'052'688};
    const std::uint32_t offsets[] = {0, 0xFFFF, 0x10000, 0xFFFFFF, 0x1000000, 0xFFFFFFFF};
    for (std::uint32_t length : lengths) {
        for (std::uint32_t offset : offsets) {
            const auto commands = decodeAll(written([&](CommandWriter& w) {
                w.copy(offset, length);
                w.end();
            }));
            ASSERT_EQ(commands.size(), 2u);
            EXPECT_EQ(commands[0].kind, Command::Kind::Copy);
            EXPECT_EQ(commands[0].length, length);
            EXPECT_EQ(commands[0].offset, offset);
            EXPECT_EQ(commands[1].kind, Command::Kind::End);
        }
    }
}

// End also covers empty input and commands cut short, while only some low codes count as
// Undefined.
TEST(ReadCommand, EndsAtTheEndCommandUndefinedCodesAndCutCommands) {
    struct {
        Bytes bytes;
        Command::Kind kind;
    } cases[] = {
        {"", Command::Kind::End},
        {"\x0F", Command::Kind::End},
        {"\xFF", Command::Kind::End},  // the high bits of 15 do not matter
        {"\x0C", Command::Kind::Undefined},
        {"\x3D", Command::Kind::Undefined},
        {"\xEE", Command::Kind::Undefined},
        {"\x01", Command::Kind::End},                // length byte missing
        {Bytes("\x02\x00", 2), Command::Kind::End},  // second length byte missing
        {Bytes("\x03\x12", 2), Command::Kind::End},  // offset cut short
        {Bytes("\x0B\x00\x00\x01\x02\x03", 6), Command::Kind::End},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodeAll(c.bytes).front().kind, c.kind) << testing::PrintToString(c.bytes);
    }
}

// Each of the four numbers becomes four bytes, most significant first.
TEST(EncodeSizes, NumbersAreBigEndian) {
    const auto bytes = encodeSizes({0x01020304, 0xA0B0C0D0, 0, 0xFFFFFFFF});
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()),
              Bytes("\x01\x02\x03\x04\xA0\xB0\xC0\xD0\x00\x00\x00\x00\xFF\xFF\xFF\xFF", 16));
}

}  // namespace
}  // namespace vorn::patch
