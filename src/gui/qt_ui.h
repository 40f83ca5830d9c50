// The Qt dialog host: real message boxes, file choosers, dialogs rendered from their form
// models, and progress windows.
#pragma once

#include "platform/ui.h"

namespace vorn::gui {

class QtUi : public platform::Ui {
public:
    platform::Answer message(const platform::Message&) override;
    std::optional<std::string> chooseFile(const platform::FileRequest&) override;
    void run(platform::Dialog&) override;
    std::unique_ptr<platform::Progress> progress(platform::ProgressRequest) override;
    void beep() override;
};

}  // namespace vorn::gui
