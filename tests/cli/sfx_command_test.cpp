// The self-extractor command that KV Tools and KVMAKE share.
#include "sfx_command.h"

#include <gtest/gtest.h>

#include "fake_ui.h"
#include "support/environment.h"
#include "support/files.h"
#include "support/temporary_folder.h"

namespace vorn::cli {
namespace {

using unzip::StubFamily;
using unzip::test::FakeUi;

TEST(SfxCommand, ExitStatus) {
    const test_support::TemporaryFolder dir;
    test_support::ScopedEnvironment environment;
    environment.set("VORN_PREFIX", (dir.path() / "prefix").string());
    const auto archive = dir.path() / "PACK.ZIP";
    test_support::writeFile(archive, std::vector<std::uint8_t>(1000, 'z'));
    FakeUi& ui = FakeUi::install();
    // The command looks for stubs beside the running program, where this test has none.
    const std::vector<std::string> args = {archive.string(), "-o", (dir.path() / "PACK.EXE").string(), "--platform",
                                           "os2"};
    EXPECT_EQ(runSfxCommand(args, StubFamily::Plain), 1);
    ASSERT_FALSE(ui.boxes.empty());
    EXPECT_EQ(ui.boxes.back().text, "Not Available");
    const std::vector<std::string> bad = {archive.string(), "--platform", "amiga"};
    EXPECT_EQ(runSfxCommand(bad, StubFamily::Plain), 1);
}

}  // namespace
}  // namespace vorn::cli
