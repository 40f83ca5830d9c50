// The installer's modal dialogs as form models: 200 (target path, Install or Uninstall) and
// 300 (diskette prompt).
#pragma once

#include <cstdint>
#include <string>

#include "ui/form_model.h"

namespace vorn::installer {

class TargetDialog : public ui::FormModel {
public:
    enum class Choice { Cancel, Install, Uninstall };
    TargetDialog(std::string title, std::string path, std::uint16_t diskSpaceKb);
    Choice choice() const { return choice_; }
    // The edit field as the installer takes it: at most 65 characters.
    std::string targetPath() const;

protected:
    Reaction onPress(const ui::DialogItem&) override;

private:
    Choice choice_ = Choice::Cancel;
};

class DisketteDialog : public ui::FormModel {
public:
    // An empty label shows the resource's default, "Application Diskette".
    DisketteDialog(std::string title, std::string label, std::string sourceDirectory);
    bool confirmed() const { return pressed() == "1"; }
    // The edited source directory exactly as typed (at most 65 characters).
    std::string sourceDirectory() const;
};

}  // namespace vorn::installer
