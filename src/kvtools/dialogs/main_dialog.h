// KV Tools' main dialog "PLNMAIN" with one button per tool dialog, and "ABOUTPLN".
#pragma once

#include <filesystem>

#include "ui/form_model.h"

namespace vorn::kvtools::dialogs {

class MainDialog : public ui::FormModel {
public:
    // `toolDirectory`: where the self-extractor stubs lie (the program's own directory).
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

}  // namespace vorn::kvtools::dialogs
