/*
 * Checks translateCommand, which turns an old-style launcher command line plus a class path from
 * the environment into a JavaCommand. The result holds the machine options, the ignored options,
 * the main class, the program arguments and the class path. One table maps each old option to its
 * modern form or to the ignored list. Other cases check the split at the main class and the
 * -classpath option.
 */
#include "launcher/jvm_command.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vorn::launcher {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct OptionCase {
    std::string old;
    // When modern is empty, the old option must land in ignored and nowhere else.
    std::string modern;  // empty: ignored
};

TEST(TranslateCommand, MapsTheOldOptionsOrIgnoresThem) {
    const OptionCase cases[] = {
        {"-ms16m", "-Xms16m"},
        {"-mx64m", "-Xmx64m"},
        {"-ss512k", "-Xss512k"},
        {"-verbosegc", "-verbose:gc"},
        {"-verbose", "-verbose:class"},
        {"-Dlanthorn.home=/opt/lanthorn/..", "-Dlanthorn.home=/opt/lanthorn/.."},
        {"-Da=b=c", "-Da=b=c"},
        {"-D=value", ""},
        {"-Dflag", ""},
        {"-ms", ""},
        {"-debug", ""},
        {"-noasyncgc", ""},
        {"-noclassgc", ""},
        {"-cs", ""},
        {"-checksource", ""},
        {"-oss400k", ""},
        {"-prof", ""},
        {"-verify", ""},
        {"-noverify", ""},
        {"-verifyremote", ""},
        {"-nolog", ""},
        {"-Xmx1g", ""},
        {"-", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.old);
        // Each option is followed by "Main". The mainClass check then shows that the option did
        // not swallow the class name, even when it was rejected, as with "-ms" without a size or
        // "-Xmx1g".
        const std::vector<std::string> entries{c.old, "Main"};
        JavaCommand command = translateCommand(entries, "");
        if (c.modern.empty()) {
            EXPECT_THAT(command.vmOptions, IsEmpty());
            EXPECT_THAT(command.ignored, ElementsAre(c.old));
        } else {
            EXPECT_THAT(command.vmOptions, ElementsAre(c.modern));
            EXPECT_THAT(command.ignored, IsEmpty());
        }
        EXPECT_EQ(command.mainClass, "Main");
    }
}

TEST(TranslateCommand, SplitsOptionsMainClassAndArguments) {
    const std::vector<std::string> entries{
        "-verbose", "-debug", "-Dlanthorn.home=/k/..", "vela/lanthorn/Main", "page.html", "-late", ""};
    // "/classes" stands for the environment's class path. Since no -classpath is given, it passes
    // through unchanged.
    JavaCommand command = translateCommand(entries, "/classes");
    EXPECT_THAT(command.vmOptions, ElementsAre("-verbose:class", "-Dlanthorn.home=/k/.."));
    EXPECT_THAT(command.ignored, ElementsAre("-debug"));
    // The slash-separated class name comes out dot-separated.
    EXPECT_EQ(command.mainClass, "vela.lanthorn.Main");
    // After the main class everything is the program's, options and empty entries too.
    EXPECT_THAT(command.arguments, ElementsAre("page.html", "-late", ""));
    EXPECT_EQ(command.classPath, "/classes");
}

TEST(TranslateCommand, ClassPathOptionOverridesTheEnvironment) {
    // -classpath takes the following entry as its value, so "/mine:/other" is not mistaken for the
    // main class.
    const std::vector<std::string> entries{"-classpath", "/mine:/other", "Main"};
    JavaCommand command = translateCommand(entries, "/from-environment");
    EXPECT_EQ(command.classPath, "/mine:/other");
    EXPECT_EQ(command.mainClass, "Main");
    EXPECT_THAT(command.vmOptions, IsEmpty());

    // Without its value it is dropped, and there is no class to run.
    const std::vector<std::string> dangling{"-classpath"};
    // A -classpath with no entry after it is listed as ignored, and the environment's path stays.
    command = translateCommand(dangling, "/from-environment");
    EXPECT_EQ(command.classPath, "/from-environment");
    EXPECT_THAT(command.ignored, ElementsAre("-classpath"));
    EXPECT_EQ(command.mainClass, "");
}

}  // namespace
}  // namespace vorn::launcher
