// The SZDD coder and decoder on a megabyte of text-like and of binary-like bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

#include "diskbuilder/szdd_coder.h"
#include "platform/lz.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Draws from eight fixed words with a seeded generator, then cuts the result to exactly size
// bytes, since the last word may run past it.
Bytes textLike(std::size_t size) {
    static const char* words[] = {"install ", "diskette ", "the ", "of ", "program ", "group\r\n", "file ", "and "};
    std::mt19937 rng(1);
    Bytes out;
    while (out.size() < size)
        for (const char* w = words[rng() % 8]; *w; ++w) out.push_back(static_cast<unsigned char>(*w));
    out.resize(size);
    return out;
}

// In each 16-byte block, the first four bytes are random and the other twelve follow a pattern set
// by the block and the position. For example, at i = 20 the byte is (20 / 16) % 13 + 4 * 3, which
// is 13.
Bytes binaryLike(std::size_t size) {
    std::mt19937 rng(2);
    Bytes out(size);
    for (std::size_t i = 0; i < size; ++i)
        out[i] = static_cast<unsigned char>(i % 16 < 4 ? rng() : (i / 16) % 13 + (i % 16) * 3);
    return out;
}

// Arg 0 selects the text input and any other value the binary one; both are made once, on first
// use.
const Bytes& input(int kind) {
    static const Bytes text = textLike(1 << 20), binary = binaryLike(1 << 20);
    return kind == 0 ? text : binary;
}

void compress(benchmark::State& state) {
    const Bytes& data = input(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(vorn::diskbuilder::compressBytes(data));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(compress)->Arg(0)->Arg(1)->ArgName("binary");

// Compression happens once, before the loop. Each iteration opens the packed bytes as a memory
// stream and expands them into /dev/null, so only decoding is timed.
void expand(benchmark::State& state) {
    const Bytes& data = input(static_cast<int>(state.range(0)));
    Bytes packed = vorn::diskbuilder::compressBytes(data);
    std::FILE* sink = std::fopen("/dev/null", "wb");
    for (auto _ : state) {
        std::FILE* in = fmemopen(packed.data(), packed.size(), "rb");
        benchmark::DoNotOptimize(vorn::platform::lz::expandSzdd(in, sink));
        std::fclose(in);
    }
    std::fclose(sink);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(expand)->Arg(0)->Arg(1)->ArgName("binary");

}  // namespace
