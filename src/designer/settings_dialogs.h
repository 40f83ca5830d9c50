// The form models of the system settings dialog (with the settings list file beside the
// start directory) and of the Environment Setting dialog.
#pragma once

#include "designer/model.h"
#include "designer/tools.h"
#include "ui/ui.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vorn::designer {

inline constexpr const char* kSettingsFileName = "SystemSetting.dat";
inline constexpr const char* kExecutableFilter = "Executable Files (*.exe)|*.exe|All Files (*.*)|*.*||";

// The settings list file: SystemSetting.dat in the start directory.
std::filesystem::path settingsFilePath(const StartDirectory&);

// The item keys of the system settings dialog are its labels; the Browse buttons are told
// apart by the field they fill.
class SystemSettingsDialog : public ui::Dialog {
public:
    // The dialog as constructed, with the initial values of its fields.
    explicit SystemSettingsDialog(StartDirectory start);

    // Fills the dialog from a project's setting for "System Setting...": empty commands show
    // the initial values.
    void showSetting(const CSystemSetting&);
    // Opening: creates the settings list file with "Default" when missing, reads it and
    // lists its names. A file that cannot be read is reported; the list is then empty.
    void open();

    // The setting a new project receives: every value as it stands.
    CSystemSetting newProjectSetting() const;
    // "System Setting..." confirmed: commands equal to their initial values are stored empty.
    void storeInto(CSystemSetting&) const;

    const std::vector<CSystemSetting>& settings() const { return settings_; }
    const CSystemSetting& values() const { return values_; }

    std::string id() const override { return "System Settings"; }
    std::string title() const override { return "System Settings"; }
    std::vector<ui::DialogItem> items() const override;
    bool set(std::string_view key, std::string_view value) override;
    Reaction press(std::string_view key) override;
    std::string pressed() const override { return pressed_; }

private:
    void chooseSetting(const std::string& name);
    void browse(std::string_view key);
    bool confirm();

    StartDirectory start_;
    CSystemSetting values_;  // field 12 holds the combo text
    std::vector<CSystemSetting> settings_;
    std::string pressed_;
};

class EnvironmentDialog : public ui::Dialog {
public:
    EnvironmentDialog(const JavaEnvironment& inMemory, StartDirectory start);

    // The values to keep in memory and write to the profile after OK.
    const JavaEnvironment& values() const { return values_; }

    std::string id() const override { return "Environment Setting"; }
    std::string title() const override { return "Environment Setting"; }
    std::vector<ui::DialogItem> items() const override;
    bool set(std::string_view key, std::string_view value) override;
    Reaction press(std::string_view key) override;
    std::string pressed() const override { return pressed_; }

private:
    void recomputeJavaHome() { values_.javaHome = values_.homeDrive + values_.homePath; }

    JavaEnvironment values_;
    std::string pressed_;
};

// The drive part of a path: up to and including the first ":", or for "\\server\..." the
// two backslashes and the server name.
std::string drivePart(const std::string& path);

}  // namespace vorn::designer
