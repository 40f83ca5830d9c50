/*
 * Builds the installer's two modal forms from label, edit and button items keyed by string ids,
 * and reads their results back after the host has run them. TargetDialog records which of Install,
 * Uninstall or Cancel closed it through its press handler. DisketteDialog leaves that to the
 * pressed key that confirmed() checks. Both clip their path fields to kPathWidth on the way in and
 * again on the way out.
 */
#include "installer/dialogs.h"

#include <cstdio>

#include "installer/installation.h"

namespace vorn::installer {

using ui::buttonItem;
using ui::cancelButtonItem;
using ui::defaultButtonItem;
using ui::DialogItem;
using ui::editItem;
using ui::labelItem;

TargetDialog::TargetDialog(std::string title, std::string path, std::uint16_t diskSpaceKb)
    : FormModel("200", std::move(title)) {
    add(labelItem("text1",
                  "This Application will be installed or uninstalled. The directory shown will be "
                  "the target path for either operation."));
    add(labelItem("text2",
                  "It you want to set a different target path, type the name of the "
                  "drive:\\directory combination below."));
    add(labelItem("text3", "Select Install or Uninstall to begin. Choose Cancel to exit."));
    // The shown path is cut to kPathWidth characters so the initial text fits the field's width: a
    // 100-character default path shows only its first 65.
    add(editItem("101", "Target Path:", path.substr(0, kPathWidth), static_cast<int>(kPathWidth)));
    char space[64];
    // The 38 fixed characters plus at most five digits of a 16-bit count stay well inside 64
    // bytes, so snprintf never truncates.
    std::snprintf(space, sizeof space, "Target Drive Disk Space Required: %ld KB ", static_cast<long>(diskSpaceKb));
    add(labelItem("202", space));
    add(buttonItem("106", "&Install"));
    add(buttonItem("107", "&Uninstall"));
    DialogItem cancel = cancelButtonItem("2", "&Cancel");
    // The default button is Cancel, not Install, so the default action leaves choice_ at Cancel.
    cancel.isDefault = true;
    add(cancel);
}

std::string TargetDialog::targetPath() const { return value("101").substr(0, kPathWidth); }

ui::Dialog::Reaction TargetDialog::onPress(const DialogItem& pressedItem) {
    // Only the three button keys close the form, and key "2" closes without touching choice_. Any
    // other pressed item keeps the form open.
    if (pressedItem.key == "106")
        choice_ = Choice::Install;
    else if (pressedItem.key == "107")
        choice_ = Choice::Uninstall;
    else if (pressedItem.key != "2")
        return Reaction::Stay;
    return Reaction::Close;
}

DisketteDialog::DisketteDialog(std::string title, std::string label, std::string sourceDirectory)
    : FormModel("300", std::move(title)) {
    add(labelItem("text",
                  "Insert the disk named below: - if the required files reside in a different drive "
                  "and or directory combination please enter it!"));
    add(labelItem("102", label.empty() ? "Application Diskette" : label));
    add(editItem("105", "", sourceDirectory.substr(0, kPathWidth), static_cast<int>(kPathWidth)));
    add(defaultButtonItem("1", "&Ok"));
    add(cancelButtonItem("2", "&Cancel"));
}

std::string DisketteDialog::sourceDirectory() const { return value("105").substr(0, kPathWidth); }

}  // namespace vorn::installer
