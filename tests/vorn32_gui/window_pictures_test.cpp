/*
 * Opens each dialog listed in kPictures through the dialog host, checks its window title and saves
 * a screenshot under its name. Each Picture entry pairs a screenshot name and an expected title
 * with a factory that builds the dialog from the workspace.
 */
#include <QPushButton>
#include <functional>
#include <memory>

#include "authoring/projects/project_form.h"
#include "authoring/files/source_file_import.h"
#include "authoring/viewer/text_viewer.h"
#include "authoring/projects/user_tools.h"
#include "frame_fixture.h"

namespace vorn::vorn32::testing {
namespace {

struct Picture {
    const char* name;
    const char* title;
    // Builds a new dialog for each run; of the listed dialogs, only the tool form uses the
    // workspace.
    std::function<std::unique_ptr<ui::Dialog>(authoring::Workspace&)> open;
};

// The dialogs that need no project, each as the dialog host shows it.
const Picture kPictures[] = {
    {"copy_project", "Copy Project To",
     [](authoring::Workspace&) { return std::make_unique<authoring::CopyProjectDialog>(); }},
    {"execute_tool", "Execute Tool",
     [](authoring::Workspace&) { return std::make_unique<authoring::ToolParameterDialog>(); }},
    {"tool_form", "Tool Will Be Added",
     [](authoring::Workspace& w) { return std::make_unique<authoring::ToolForm>(w, true); }},
    {"import_directory", "Select Directory For Import",
     [](authoring::Workspace&) { return std::make_unique<authoring::ImportDirectoryForm>(); }},
    {"find", "Searching Text...",
     [](authoring::Workspace&) { return std::make_unique<authoring::FindDialog>(authoring::SearchSettings{}); }},
};

TEST_F(FrameTest, EachDialogIsShownWithItsTitleAndPictured) {
    for (const Picture& picture : kPictures) {
        // Names the dialog under test in any failure output.
        SCOPED_TRACE(picture.name);
        auto dialog = picture.open(workspace());
        QString title;
        whenModal([&](QWidget* window) {
            title = window->windowTitle();
            screenshot(window, picture.name);
            auto* close = control<QPushButton>(window, "cancel");
            (close ? close : control<QPushButton>(window, "ok"))->click();
        });
        ui::host().run(*dialog);
        EXPECT_EQ(title, picture.title);
    }
}

}  // namespace
}  // namespace vorn::vorn32::testing
