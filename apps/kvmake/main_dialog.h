// KVMAKE's main dialog "ALMainDialog" and "ALAboutDialog".
#pragma once

#include <filesystem>

#include "ui/form_model.h"

namespace vorn::kvmake {

class MainDialog : public ui::FormModel {
public:
    // `toolDirectory`: where the installer-starting stubs lie (the program's own directory).
    explicit MainDialog(std::filesystem::path toolDirectory);

protected:
    Reaction onPress(const ui::DialogItem&) override;

private:
    std::filesystem::path toolDirectory_;
};

class AboutDialog : public ui::FormModel {
public:
    AboutDialog();
};

}  // namespace vorn::kvmake
