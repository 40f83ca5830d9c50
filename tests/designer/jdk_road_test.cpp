// The whole road on this host: generate, compile with the kit's Javac wrapper, run with its
// Java and appletviewer wrappers under a virtual display, and see the form on screen.
#include "designer/generation.h"
#include "sample_project.h"

#include "support/files.h"
#include "support/programs.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#ifdef CORVIN_CV_CLASSES

namespace vorn::designer {
namespace {

namespace fs = std::filesystem;

class JdkRoad : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root / "kit" / "Java" / "Bin");
        fs::copy(CORVIN_CV_CLASSES, root / "kit" / "Java" / "classes", fs::copy_options::recursive);
        for (const char* tool : {"Javac", "Java", "appletviewer"})
            fs::copy_file(CORVIN_JDK_WRAPPER, root / "kit" / "Java" / "Bin" / tool);
    }

    int run(const fs::path& cwd, const std::string& command) {
        const std::string line = "cd '" + cwd.string() + "' && " + command + " >'" + (root / "log").string() + "' 2>&1";
        return std::system(line.c_str());
    }
    std::string log() { return test_support::readFile(root / "log"); }

    test_support::TemporaryFolder folder{"corvin-road"};
    const fs::path root = folder.path();
};

TEST_F(JdkRoad, GeneratedProgramsCompileAndShowTheirForm) {
    const fs::path bin = root / "kit" / "Java" / "Bin";
    for (int kind : {0, 1}) {
        const fs::path out = root / (kind ? "applet" : "application");
        fs::create_directories(out);
        auto project = sample::richProject(kind);
        project->setting.codePath = out.string() + "\\";
        generateProject(*project);
        // The Compile command names DemoApp.java; the generator wrote DemoApp.Java.
        ASSERT_EQ(run(out, "'" + (bin / "Javac").string() + "' '" + out.string() + "\\DemoApp.java'"), 0) << log();
        EXPECT_TRUE(fs::exists(out / "DemoApp.class"));
        ASSERT_TRUE(test_support::programOnPath("xvfb-run")) << "xvfb is missing; tools/install-deps.sh installs it";
        const fs::path shot = out / "form.png";
        const std::string show = kind ? "'" + (bin / "appletviewer").string() + "' DemoApp.html"
                                      : "'" + (bin / "Java").string() + "' DemoApp";
        run(out, "CV_SCREENSHOT='" + shot.string() + "' CV_EXIT_AFTER_SHOT=1 timeout 60 xvfb-run -a " + show);
        EXPECT_TRUE(fs::exists(shot)) << log();
        EXPECT_GT(fs::exists(shot) ? fs::file_size(shot) : 0, 1000u);
    }
}

}  // namespace
}  // namespace vorn::designer

#else

// The kit was built without a Java compiler: the road cannot be checked, and that must show.
TEST(JdkRoad, NeedsTheJdk) { FAIL() << "no Java compiler was found; tools/install-deps.sh installs the JDK"; }

#endif
