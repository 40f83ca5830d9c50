/*
 * Rebuilds the newer file from an older file and a patch: the header is read, the older file's
 * size and byte sum are measured, then the patch's commands run in order, inserts taking bytes
 * from the patch and copies reading ranges of the older file, each written byte added to the
 * output sum. Checks against the header's numbers wait until every command has run: the older file
 * first, then failed writes, then the output's size and sum.
 */
#include "patch/apply.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "patch/patch_format.h"
#include "patch/stream.h"

namespace vorn::patch {
namespace {

constexpr std::size_t kBlock = 256 * 1024;

// The patch file read through a buffer of fixed size.
class PatchStream {
public:
    explicit PatchStream(std::FILE* file) : file_(file), buffer_(kBlock) {}

    // Yields a byte as 0..255, or -1 once the file ends; a read error also shows as -1.
    int next() {
        if (pos_ == end_ && !refill()) return -1;
        return buffer_[pos_++];
    }

    // Appends up to n bytes to `sink` (a callable taking a span); fewer at the end of the file.
    template <typename Sink>
    void take(std::uint32_t n, Sink&& sink) {
        while (n > 0) {
            // A patch that ends inside an insert just writes fewer bytes; nothing reports the
            // shortfall here.
            if (pos_ == end_ && !refill()) return;
            const auto piece = std::min<std::size_t>(n, end_ - pos_);
            sink(std::span<const std::uint8_t>(buffer_.data() + pos_, piece));
            pos_ += piece;
            n -= static_cast<std::uint32_t>(piece);
        }
    }

private:
    bool refill() {
        pos_ = 0;
        end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
        return end_ > 0;
    }

    std::FILE* file_;
    std::vector<std::uint8_t> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
};

// The magic's judged part and the four numbers; a number cut short keeps the bytes read.
struct HeaderRead {
    bool magicMatches = false;
    PatchHeader header;
};

HeaderRead readHeader(PatchStream& patch) {
    HeaderRead read;
    std::array<char, kMagic.size()> magic{};
    std::size_t got = 0;
    // Bytes before kMagicCheckedFrom are read but not compared.
    for (; got < magic.size(); ++got) {
        const int b = patch.next();
        if (b < 0) break;
        magic[got] = static_cast<char>(b);
    }
    read.magicMatches =
        got == magic.size() && std::memcmp(magic.data() + kMagicCheckedFrom, kMagic.data() + kMagicCheckedFrom,
                                           kMagic.size() - kMagicCheckedFrom) == 0;
    bool ended = got < magic.size();
    for (std::uint32_t* number :
         {&read.header.oldSize, &read.header.oldSum, &read.header.newSize, &read.header.newSum}) {
        // Numbers are built most significant byte first: 00 00 01 02 gives 258. Once the stream
        // has ended, no later number reads a byte.
        for (int i = 0; i < 4 && !ended; ++i) {
            const int b = patch.next();
            if (b < 0) {
                ended = true;
                break;
            }
            *number = (*number << 8) | static_cast<std::uint32_t>(b);
        }
    }
    return read;
}

struct OlderFacts {
    std::uint64_t size = 0;
    std::uint32_t sum = 0;
};

OlderFacts measure(std::FILE* older, std::vector<std::uint8_t>& buffer) {
    OlderFacts facts;
    std::size_t got;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), older)) > 0) {
        facts.size += got;
        facts.sum = addToByteSum(facts.sum, {buffer.data(), got});
    }
    return facts;
}

}  // namespace

PatchResult applyPatch(const fs::path& olderPath, const fs::path& outputPath, const fs::path& patchPath) {
    UniqueFile patchFile = openFile(patchPath, "rb");
    if (!patchFile) return PatchResult::CannotOpenPatch;
    PatchStream patch(patchFile.get());
    const HeaderRead header = readHeader(patch);
    // A file that is not a patch is refused before the older file is opened or any output is
    // created.
    if (!header.magicMatches) return PatchResult::NotAPatch;

    UniqueFile older = openFile(olderPath, "rb");
    if (!older) return PatchResult::CannotOpenOld;
    // The output is created, emptying any file of that name, before a single command is checked.
    UniqueFile output = openFile(outputPath, "wb");
    if (!output) return PatchResult::CannotCreateOutput;
    // Copies are read straight into our own buffer: a stdio buffer would be refilled at
    // every seek.
    std::setvbuf(older.get(), nullptr, _IONBF, 0);
    std::setvbuf(output.get(), nullptr, _IOFBF, kBlock);

    std::vector<std::uint8_t> buffer(kBlock);
    // Measuring reads the older file to its end; each copy then seeks to its own offset.
    const OlderFacts olderFacts = measure(older.get(), buffer);

    std::uint64_t outputSize = 0;
    std::uint32_t outputSum = 0;
    bool writeFailed = false;
    auto write = [&](std::span<const std::uint8_t> bytes) {
        outputSum = addToByteSum(outputSum, bytes);
        if (std::fwrite(bytes.data(), 1, bytes.size(), output.get()) != bytes.size()) writeFailed = true;
    };

    for (;;) {
        const Command command = readCommand([&] { return patch.next(); });
        if (command.kind == Command::Kind::End) break;
        // An unknown command ends the run at once, before the older file's size and sum are
        // compared.
        if (command.kind == Command::Kind::Undefined) return PatchResult::WrongVersion;
        // The declared length counts even when its bytes are cut short or skipped, while the sum
        // covers only bytes actually written.
        outputSize += command.length;
        if (command.kind == Command::Kind::Insert) {
            patch.take(command.length, write);
            continue;
        }
        // A copy from beyond the older file's end, or one whose seek fails, writes nothing.
        if (command.offset >= olderFacts.size || !seekTo(older.get(), command.offset)) continue;
        std::uint32_t left = command.length;
        while (left > 0) {
            const std::size_t got =
                std::fread(buffer.data(), 1, std::min<std::size_t>(left, buffer.size()), older.get());
            if (got == 0) break;
            write({buffer.data(), got});
            left -= static_cast<std::uint32_t>(got);
        }
    }

    // The output is closed before judging, so a buffered write that fails at the close still
    // counts as a failure.
    const bool outputClosed = closeFile(output);
    older.reset();
    // A wrong older file is reported ahead of a failed write or a corrupt output, since it is
    // checked first.
    if (olderFacts.size != header.header.oldSize || olderFacts.sum != header.header.oldSum)
        return PatchResult::WrongOldFile;
    // A disk that filled up must not pass for a good output.
    if (writeFailed || !outputClosed) return PatchResult::CannotCreateOutput;
    if (outputSize != header.header.newSize || outputSum != header.header.newSum) return PatchResult::Corrupt;
    return PatchResult::Updated;
}

}  // namespace vorn::patch
