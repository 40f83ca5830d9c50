#include "kvtools/io.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "tool_test.h"

namespace vorn::kvtools::test {
namespace {

class CopyBytes : public ToolTest {
protected:
    std::string copyOf(std::FILE* from, const std::vector<std::uint64_t>& counts, std::vector<std::uint64_t>& copied) {
        {
            File to = openForWriting(dir / "OUT.DAT", 0);
            std::vector<char> block;
            for (std::uint64_t count : counts) {
                const auto result = copyBytes(from, to.get(), count, block);
                copied.push_back(result ? *result : UINT64_MAX);
            }
            EXPECT_TRUE(closeWritten(to));
        }
        return readFile(dir / "OUT.DAT");
    }
};

// Several copies in a row continue where the last one stopped, as a split into components
// needs, and a copy past the end returns what there was.
TEST_F(CopyBytes, ConsecutiveCopiesBetweenFiles) {
    const std::string data = patternBytes(3 * 1000003 + 17);
    writeFile(dir / "IN.DAT", data);
    File from = openForReading(dir / "IN.DAT", 0);
    std::vector<std::uint64_t> copied;
    EXPECT_EQ(copyOf(from.get(), {1000003, 1000003, 1000003, 1000003, 5}, copied), data);
    EXPECT_EQ(copied, (std::vector<std::uint64_t>{1000003, 1000003, 1000003, 17, 0}));
}

// A pipe is no file the system copies between: the bytes go through the buffer.
TEST_F(CopyBytes, FromAPipe) {
    const std::string data = patternBytes(1500000);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    File from(fdopen(ends[0], "rb"));
    std::setvbuf(from.get(), nullptr, _IONBF, 0);
    std::thread writer([&] {
        for (std::size_t at = 0; at < data.size();) {
            const ssize_t put = write(ends[1], data.data() + at, data.size() - at);
            if (put <= 0) break;
            at += static_cast<std::size_t>(put);
        }
        close(ends[1]);
    });
    std::vector<std::uint64_t> copied;
    const std::string out = copyOf(from.get(), {1000000, UINT64_MAX}, copied);
    writer.join();
    EXPECT_EQ(out, data);
    EXPECT_EQ(copied, (std::vector<std::uint64_t>{1000000, 500000}));
}

}  // namespace
}  // namespace vorn::kvtools::test
