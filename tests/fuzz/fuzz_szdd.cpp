// fuzz-links: vorn_diskbuilder vorn_platform
// The SZDD decoder over any bytes stays bounded by the stated length; the coder's output of
// the same bytes expands back to them.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "diskbuilder/szdd_coder.h"
#include "platform/lz.h"

namespace {

std::vector<unsigned char> expand(const unsigned char* data, std::size_t size,
                                  vorn::platform::lz::ExpandResult& result) {
    std::FILE* in = fmemopen(const_cast<unsigned char*>(data), size, "rb");
    std::FILE* out = std::tmpfile();
    result = vorn::platform::lz::expandSzdd(in, out);
    std::vector<unsigned char> bytes(result.written);
    std::rewind(out);
    if (!bytes.empty() && std::fread(bytes.data(), 1, bytes.size(), out) != bytes.size()) std::abort();
    std::fclose(in);
    std::fclose(out);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    vorn::platform::lz::ExpandResult result;
    expand(data, size, result);
    // Bytes 10 to 13 hold the stated length, little-endian. The top byte is widened to 64 bits
    // first so that a value of 128 or more does not overflow int when shifted by 24. For example,
    // 10 00 00 00 allows at most 16 bytes out.
    if (size >= 14 && result.written > (data[10] | data[11] << 8 | data[12] << 16 | std::uint64_t(data[13]) << 24))
        std::abort();

    auto packed = vorn::diskbuilder::compressBytes(std::span<const unsigned char>(data, size));
    auto back = expand(packed.data(), packed.size(), result);
    // The coder's output must expand completely and match the input byte for byte.
    if (!result.complete || back.size() != size || std::memcmp(back.data(), data, size) != 0) std::abort();
    return 0;
}
