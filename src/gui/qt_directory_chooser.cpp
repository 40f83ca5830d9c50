/*
 * Lets the user pick a host folder from a tree whose top items are the drive letters that map to
 * host roots. Each item stores its host path under kPathRole. A branch's subfolders are read when
 * it is first expanded, and kFilledRole marks it so later expansions keep its children. openAt
 * expands branches down to the requested folder, which fills them through fillBranch on the way.
 * chosen() returns the current item's path.
 */
#include "gui/qt_directory_chooser.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <system_error>
#include <vector>

#include "gui/qt_text.h"

namespace vorn::gui {

namespace fs = std::filesystem;
namespace dos = platform::dos;

namespace {

// These are the item data roles: the host path as a QString, and whether the branch's folders have
// been read.
constexpr int kPathRole = Qt::UserRole;
constexpr int kFilledRole = Qt::UserRole + 1;

fs::path pathOf(const QTreeWidgetItem* item) {
    // encodeName turns the stored text back into the file system's byte encoding, undoing
    // decodeName in folderItem.
    return fs::path(QFile::encodeName(item->data(0, kPathRole).toString()).toStdString());
}

// The folders directly in `folder`, by name; an unreadable folder has none.
std::vector<fs::path> foldersIn(const fs::path& folder) {
    std::vector<fs::path> folders;
    std::error_code error;
    // The first error stops the listing. Entries whose type cannot be read are skipped without
    // ending it.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        if (std::error_code typeError; entry->is_directory(typeError)) folders.push_back(entry->path());
    // Sorting by full path orders the folders by name, since they all share one parent.
    std::sort(folders.begin(), folders.end());
    return folders;
}

// The path with links and "." / ".." resolved as far as it exists; as given when that fails.
fs::path resolvedLinks(const fs::path& path) {
    std::error_code error;
    // weakly_canonical resolves the part of the path that exists and keeps the rest lexically
    // normalized.
    fs::path resolved = fs::weakly_canonical(path, error);
    return error ? path : resolved;
}

QTreeWidgetItem* folderItem(const fs::path& path, const QString& name, const QIcon& icon) {
    auto* item = new QTreeWidgetItem(QStringList(name));
    item->setIcon(0, icon);
    item->setData(0, kPathRole, QFile::decodeName(path.c_str()));
    // Every folder may have subfolders until it is opened.
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

}  // namespace

// Fixed, Unknown and NoRootDir all fall through to the hard-disk icon, and a RAM disk shows the
// DVD icon.
QStyle::StandardPixmap driveIcon(dos::DriveType type) {
    switch (type) {
        case dos::DriveType::Removable: return QStyle::SP_DriveFDIcon;
        case dos::DriveType::Remote: return QStyle::SP_DriveNetIcon;
        case dos::DriveType::CdRom: return QStyle::SP_DriveCDIcon;
        case dos::DriveType::RamDisk: return QStyle::SP_DriveDVDIcon;
        case dos::DriveType::Fixed:
        case dos::DriveType::Unknown:
        case dos::DriveType::NoRootDir: break;
    }
    return QStyle::SP_DriveHDIcon;
}

QtDirectoryChooser::QtDirectoryChooser(const ui::FileRequest& request, QWidget* parent) : QDialog(parent) {
    setObjectName("directoryChooser");
    setWindowTitle(fromProgram(request.title));
    auto* column = new QVBoxLayout(this);
    tree_ = new QTreeWidget(this);
    tree_->setObjectName("folders");
    tree_->header()->hide();
    column->addWidget(tree_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("ok");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancel");
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(tree_, &QTreeWidget::itemExpanded, this, &QtDirectoryChooser::fillBranch);
    connect(tree_, &QTreeWidget::currentItemChanged, this,
            [buttons](QTreeWidgetItem* current) { buttons->button(QDialogButtonBox::Ok)->setEnabled(current); });
    buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
    addDrives();
    // The request's DOS path is turned into a host path with its links resolved, so it can be
    // compared with the resolved drive roots in openAt.
    if (!request.initialDir.empty()) openAt(resolvedLinks(dos::resolve(request.initialDir)));
    resize(360, 420);
}

void QtDirectoryChooser::addDrives() {
    for (char drive : dos::drives()) {
        auto root = dos::driveRoot(drive);
        // Drives with no host root are left out. Each item is captioned like "C:" and has its host
        // root as its tooltip.
        if (!root) continue;
        QIcon icon = style()->standardIcon(driveIcon(dos::driveType(drive)));
        auto* item = folderItem(*root, QString("%1:").arg(QChar(drive).toUpper()), icon);
        item->setData(0, Qt::ToolTipRole, item->data(0, kPathRole));
        tree_->addTopLevelItem(item);
    }
}

void QtDirectoryChooser::fillBranch(QTreeWidgetItem* branch) {
    // Reading a branch only once keeps collapsing and reopening it from adding the same children
    // again.
    if (branch->data(0, kFilledRole).toBool()) return;
    branch->setData(0, kFilledRole, true);
    const QIcon icon = style()->standardIcon(QStyle::SP_DirIcon);
    for (const fs::path& folder : foldersIn(pathOf(branch)))
        branch->addChild(folderItem(folder, QFile::decodeName(folder.filename().c_str()), icon));
    // A branch that proves empty loses the indicator that folderItem gave it.
    if (branch->childCount() == 0) branch->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
}

void QtDirectoryChooser::openAt(const fs::path& folder) {
    // The drive whose root holds the folder most closely, then the branches down to it.
    QTreeWidgetItem* item = nullptr;
    fs::path below;
    std::size_t rootLength = 0;
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* drive = tree_->topLevelItem(i);
        const fs::path root = resolvedLinks(pathOf(drive));
        const fs::path relative = folder.lexically_relative(root);
        // An empty result (different roots) or one starting with ".." means the folder is not
        // under this drive. Example: roots C: at /home/u and D: at /home/u/work, with folder
        // /home/u/work/src, give "work/src" and "src". D's longer root wins, leaving "src" to
        // walk.
        if (relative.empty() || *relative.begin() == "..") continue;
        if (item && root.native().size() <= rootLength) continue;
        item = drive;
        below = relative;
        rootLength = root.native().size();
    }
    if (!item) return;
    // Expanding a branch fills it through fillBranch before its children are searched. A "." (the
    // folder is the root itself) adds no step, and a name not found stops the walk at the deepest
    // folder reached.
    for (const fs::path& name : below) {
        if (name == ".") continue;
        item->setExpanded(true);
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; i < item->childCount() && !next; ++i)
            if (pathOf(item->child(i)).filename() == name) next = item->child(i);
        if (!next) break;
        item = next;
    }
    tree_->setCurrentItem(item);
    tree_->scrollToItem(item);
}

std::optional<fs::path> QtDirectoryChooser::chosen() const {
    const QTreeWidgetItem* current = tree_->currentItem();
    if (!current) return std::nullopt;
    return pathOf(current);
}

std::optional<std::string> chooseDirectory(const ui::FileRequest& request) {
    // The chooser runs modal over the active window. The result is the host path as a string, not
    // a DOS path.
    QtDirectoryChooser chooser(request, QApplication::activeWindow());
    if (chooser.exec() != QDialog::Accepted) return std::nullopt;
    auto folder = chooser.chosen();
    if (!folder) return std::nullopt;
    return folder->string();
}

}  // namespace vorn::gui
