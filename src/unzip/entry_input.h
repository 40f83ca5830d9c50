// The compressed data of one entry as the decompressors see it: a bit reader that counts down
// the entry's compressed bytes. Past them it answers "end of data" (zero bytes) twice; a third
// request stops the run as corrupt data.
#pragma once

#include <cstdint>
#include <span>

#include "unzip/archive_input.h"
#include "unzip/run_stop.h"

namespace vorn::unzip {

class EntryInput {
public:
    EntryInput(ArchiveInput& in, std::uint64_t compressedSize) : in_(in), remaining_(compressedSize) {}

    // The next n bits (n <= 32), least significant first.
    std::uint32_t bits(unsigned n) {
        std::uint32_t value = peek(n);
        drop(n);
        return value;
    }
    std::uint32_t peek(unsigned n) {
        while (count_ < n) {
            buffer_ |= static_cast<std::uint64_t>(nextByte()) << count_;
            count_ += 8;
        }
        return static_cast<std::uint32_t>(buffer_ & ((std::uint64_t{1} << n) - 1));
    }
    void drop(unsigned n) {
        buffer_ >>= n;
        count_ -= n;
    }
    // Whether an "end of data" answer has been given.
    bool endOfData() const { return endAnswers_ > 0; }
    std::uint64_t remaining() const { return remaining_; }

    // Byte-aligned access for stored data and inflate (the bit buffer must be empty): the
    // entry's bytes buffered ahead, never empty while some remain (a short file stops the run).
    std::span<const std::uint8_t> bytes() {
        if (remaining_ == 0) return {};
        auto ahead = in_.buffered();
        if (ahead.empty()) stopWith(Stop::ReadFailed);
        return ahead.first(static_cast<std::size_t>(std::min<std::uint64_t>(ahead.size(), remaining_)));
    }
    void consume(std::size_t n) {
        in_.consume(n);
        remaining_ -= n;
    }
    // An "end of data" answer for a byte-aligned reader.
    void answerEndOfData() {
        if (++endAnswers_ > 2) stopWith(Stop::DataIntegrity);
    }

private:
    std::uint8_t nextByte() {
        if (remaining_ > 0) {
            int b = in_.byte();
            if (b < 0) stopWith(Stop::ReadFailed);
            --remaining_;
            return static_cast<std::uint8_t>(b);
        }
        answerEndOfData();
        return 0;
    }

    ArchiveInput& in_;
    std::uint64_t remaining_;
    std::uint64_t buffer_ = 0;
    unsigned count_ = 0;
    int endAnswers_ = 0;
};

}  // namespace vorn::unzip
