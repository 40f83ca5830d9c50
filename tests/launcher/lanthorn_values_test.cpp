/*
 * Checks three launcher helpers against fixed strings: how machineVector orders a command line,
 * how pathInside joins a name to a directory in Unix or drive-letter form, and which home
 * directory userHome picks from its inputs. Each test calls the function directly, so no state is
 * shared between tests.
 */
#include "launcher/lanthorn.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vorn::launcher {
namespace {

using ::testing::ElementsAre;

// Dash-prefixed arguments keep their relative order ahead of the home property and main class, and
// the remaining arguments follow in their own order. An empty list still yields the three fixed
// entries.
TEST(MachineVector, OptionsFirstThenHomeMainClassAndPages) {
    const std::vector<std::string> arguments{"-verbose", "page.html", "-debug", "-nolog", "other.html"};
    EXPECT_THAT(machineVector(arguments, "/opt/lanthorn/bin/.."),
                ElementsAre("lanthorn_g", "-verbose", "-debug", "-nolog", "-Dlanthorn.home=/opt/lanthorn/bin/..",
                            "vela.lanthorn.Main", "page.html", "other.html"));
    EXPECT_THAT(machineVector({}, "H"), ElementsAre("lanthorn_g", "-Dlanthorn.home=H", "vela.lanthorn.Main"));
}

// A trailing separator is not doubled. A drive-style directory gets a backslash, including a bare
// "D:" that has no separator at all.
TEST(PathInside, SeparatesAsTheDirectorysFormAsks) {
    const std::pair<std::string, std::string> cases[] = {
        {"/home/u", "/home/u/.lanthorn"},
        {"/home/u/", "/home/u/.lanthorn"},
        {"C:\\Users\\me", "C:\\Users\\me\\.lanthorn"},
        {"D:\\", "D:\\.lanthorn"},
        {"D:", "D:\\.lanthorn"},
    };
    for (const auto& [directory, expected] : cases)
        EXPECT_EQ(pathInside(directory, ".lanthorn"), expected) << directory;
}

// Only a drive letter, in either case, followed by a single backslash and nothing else is
// shortened. A digit, two letters, a forward slash or any further path gives nullopt.
TEST(ShortenedDriveRoot, OnlyAnExactDriveRoot) {
    EXPECT_EQ(shortenedDriveRoot("D:\\"), "D:");
    EXPECT_EQ(shortenedDriveRoot("c:\\"), "c:");
    for (const char* home : {"D:", "D:\\x", "D:/", "/", "1:\\", "DD:\\"})
        EXPECT_EQ(shortenedDriveRoot(home), std::nullopt) << home;
}

// A home given as the first argument wins and is not marked derived. Otherwise drive and path are
// joined only when both are present, and a missing half falls back to the last argument; both of
// those outcomes are marked derived.
TEST(UserHome, FallsBackToTheDrivePairThenTheBrowserHome) {
    EXPECT_EQ(userHome("/h", "C:", "\\me", "/b").path, "/h");
    EXPECT_FALSE(userHome("/h", std::nullopt, std::nullopt, "/b").derived);

    UserHome pair = userHome(std::nullopt, "C:", "\\Users\\me", "/b");
    EXPECT_EQ(pair.path, "C:\\Users\\me");
    EXPECT_TRUE(pair.derived);

    // Each pair leaves at least one half absent.
    for (auto [drive, path] : {std::pair<std::optional<std::string>, std::optional<std::string>>{"C:", std::nullopt},
                               {std::nullopt, "\\me"},
                               {std::nullopt, std::nullopt}}) {
        UserHome fallback = userHome(std::nullopt, drive, path, "/b");
        EXPECT_EQ(fallback.path, "/b");
        EXPECT_TRUE(fallback.derived);
    }
}

}  // namespace
}  // namespace vorn::launcher
