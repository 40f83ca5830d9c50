// The directory chooser: the mapped drives, each with the icon of its drive type (floppy,
// fixed disk, network, CD-ROM, RAM disk), and the folder tree under them, read as a branch
// is opened. It opens at the request's folder.
#pragma once

#include <QDialog>
#include <QStyle>
#include <filesystem>
#include <optional>

#include "platform/dospath.h"
#include "ui/ui.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace vorn::gui {

// The standard icon a drive of this type shows.
QStyle::StandardPixmap driveIcon(platform::dos::DriveType);

class QtDirectoryChooser : public QDialog {
    Q_OBJECT

public:
    explicit QtDirectoryChooser(const ui::FileRequest&, QWidget* parent = nullptr);

    // The highlighted folder as a host path; nothing while none is.
    std::optional<std::filesystem::path> chosen() const;

private:
    void addDrives();
    // Opens the branches down to a host folder and highlights it (or the nearest that exists).
    void openAt(const std::filesystem::path& folder);
    // Reads the folders of a branch the first time it is opened.
    void fillBranch(QTreeWidgetItem*);

    QTreeWidget* tree_ = nullptr;
};

// Runs the chooser; the chosen folder, or nothing when it was cancelled.
std::optional<std::string> chooseDirectory(const ui::FileRequest&);

}  // namespace vorn::gui
