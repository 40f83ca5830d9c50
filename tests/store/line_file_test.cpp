#include "store_fixture.h"

#include "store/line_file.h"

#include <fstream>
#include <sstream>

namespace vorn::store::testing {
namespace {

using LineFileTest = StoreTest;
VORN_ON_FILES_ONLY(LineFileTest);

std::string contents(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

TEST_P(LineFileTest, LinesAreWrittenWithCrLfCutToTheWidthAndReadInOrder) {
    LineFile script(file("INSTALL.ISC"), kScriptLineWidth);
    ASSERT_EQ(script.create(), Error::None);
    ASSERT_EQ(script.append("[Section]"), Error::None);
    ASSERT_EQ(script.append(""), Error::None);
    ASSERT_EQ(script.append(std::string(130, 'x')), Error::None);
    script.close();
    EXPECT_EQ(contents(script.path()), "[Section]\r\n\r\n" + std::string(120, 'x') + "\r\n");

    ASSERT_EQ(script.create(), Error::None);  // truncates
    ASSERT_EQ(script.append("only"), Error::None);
    script.close();
    ASSERT_EQ(script.open(), Error::None);
    std::string line;
    ASSERT_EQ(script.next(line), Error::None);
    EXPECT_EQ(line, "only");
    EXPECT_EQ(script.next(line), Error::RecordNotFound);

    ASSERT_EQ(script.remove(), Error::None);
    EXPECT_FALSE(std::filesystem::exists(script.path()));
    EXPECT_EQ(script.open(), Error::FileNotFound);
}

TEST_P(LineFileTest, ReaderTakesAnyLineEndsAndOverlongLines) {
    const std::filesystem::path path = file("DISKBLDR.ISC");
    std::ofstream(path, std::ios::binary) << "lf only\n"
                                          << std::string(200, 'y') << "\r\n"
                                          << std::string(120, 'z') << "\r\nlast";
    LineFile script(path, kScriptLineWidth);
    ASSERT_EQ(script.open(), Error::None);
    std::vector<std::string> lines;
    std::string line;
    while (script.next(line) == Error::None) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"lf only", std::string(120, 'y'), std::string(120, 'z'), "last"}));
}

}  // namespace
}  // namespace vorn::store::testing
