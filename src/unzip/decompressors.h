// The decompression methods of the ZIP application note that the engines read: stored,
// shrunk, reduced (factors 1 to 4), imploded and deflated. Damage stops the run (RunStopped);
// no table is ever read or written outside its bounds.
#pragma once

#include <cstdint>
#include <memory>

#include "unzip/entry_input.h"
#include "unzip/output_window.h"

namespace vorn::unzip {

enum Method : std::uint16_t {
    kStored = 0,
    kShrunk = 1,
    kReducedFirst = 2,
    kReducedLast = 5,
    kImploded = 6,
    kTokenized = 7,
    kDeflated = 8,
};

class Decompressors {
public:
    Decompressors();
    ~Decompressors();
    Decompressors(const Decompressors&) = delete;
    Decompressors& operator=(const Decompressors&) = delete;
    // Whether the fixed tables could be allocated.
    bool ready() const;

    // Whether `method` is one of those above other than tokenized.
    static bool supports(std::uint16_t method);
    // Decompresses one entry of `method` into `out`; `size` is its uncompressed size and
    // `flags` its general-purpose flags (the implode options).
    void run(std::uint16_t method, std::uint16_t flags, std::uint64_t size, EntryInput&, OutputWindow&);

private:
    void store(EntryInput&, OutputWindow&);
    void unshrink(EntryInput&, OutputWindow&, std::uint64_t size);
    void unreduce(EntryInput&, OutputWindow&, std::uint64_t size, unsigned factor);
    void explode(EntryInput&, OutputWindow&, std::uint64_t size, std::uint16_t flags);
    void inflate(EntryInput&, OutputWindow&);

    struct Tables;
    std::unique_ptr<Tables> tables_;
};

}  // namespace vorn::unzip
