// The Qt dialog host: real message boxes, file choosers, dialogs rendered from their form
// models, and progress windows.
#pragma once

#include <functional>

#include "platform/ui.h"

namespace vorn::gui {

class QtListWindow;

// Shows a list window that was opened while no modal window is up, as a multiple-document
// frame does in its document area; the list then runs until it closes while the frame's
// tool bar stays usable. Unset (or with a modal window up), lists are modal dialogs.
void setListWindowHost(std::function<void(QtListWindow&)> host);

class QtUi : public platform::Ui {
public:
    platform::Answer message(const platform::Message&) override;
    std::optional<std::string> chooseFile(const platform::FileRequest&) override;
    void run(platform::Dialog&) override;
    std::unique_ptr<platform::Progress> progress(platform::ProgressRequest) override;
    void beep() override;
};

}  // namespace vorn::gui
