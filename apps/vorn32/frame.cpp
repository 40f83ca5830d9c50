/*
 * Builds the main window. Menus come from menuCommands, and while any command runs, every menu
 * action is disabled. A navigation tool bar applies list moves to the active docked list window.
 * The constructor installs a dialog presenter that docks list windows opened by commands as
 * maximised MDI documents, and the destructor removes it. The active list is the active document
 * or, when there is none, the latest in activation history. A splash appears once, on the first
 * show.
 */
#include "frame.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <map>

#include "authoring/checks/conversions.h"
#include "authoring/disks/disk_layout.h"
#include "authoring/generation/disk_set.h"
#include "authoring/disks/diskettes.h"
#include "authoring/projects/languages.h"
#include "authoring/projects/project_about.h"
#include "authoring/checks/project_check.h"
#include "authoring/projects/project_manager.h"
#include "authoring/generation/script_generation.h"
#include "authoring/files/source_file_list.h"
#include "authoring/disks/target_paths.h"
#include "authoring/viewer/text_viewer.h"
#include "authoring/projects/user_tools.h"
#include "gui/lists/qt_list_window.h"
#include "gui/qt_ui.h"
#include "ui/ui.h"
#include "splash.h"

namespace vorn::vorn32 {

using authoring::Workspace;

namespace {

// Runs a model's window through the dialog host, which shows it modally.
template <class Model, class... Arguments>
void runModel(Arguments&&... arguments) {
    // The model lives only for this call, because the host's run returns when its window closes.
    Model model(std::forward<Arguments>(arguments)...);
    ui::host().run(model);
}

}  // namespace

std::vector<MenuCommand> menuCommands(Frame& frame) {
    // Each help item captures the frame by reference, so the frame must outlive the returned
    // commands.
    auto help = [&frame](std::string topic) { return [&frame, topic](Workspace&) { frame.help(topic); }; };
    return {
        {"&File", "&Open", "Alt+O", "Create, Open, Change, Copy, Select Projects", "open",
         [](Workspace& w) { runModel<authoring::ProjectManager>(w); }},
        {"&File", "E&xit", "Alt+X", "Exit VORN2", "exit", [&frame](Workspace&) { frame.close(); }},
        {"&Project", "&Diskettes", "Alt+D", "Set Up Distribution Diskettes", "diskettes",
         [](Workspace& w) { authoring::openDisketteList(w); }},
        {"&Project", "&Target Paths", "Alt+T", "Set Up Target Paths", "targetPaths",
         [](Workspace& w) { authoring::openTargetPathList(w); }},
        {"&Project", "&Source Files", "Alt+S", "Set Up Project Source Files", "sourceFiles",
         [](Workspace& w) { authoring::openSourceFileList(w); }},
        {"&Project", "&Check Disk Layouts", "Ctrl+C", "Check Disk Layouts On Each  Disk - Rearrange", "checkLayouts",
         [](Workspace& w) { authoring::checkDiskLayouts(w); }},
        {"&Project", "&Build Scripts", "Alt+B", "Generate Install and Diskbuilder Scripts", "buildScripts",
         [](Workspace& w) { authoring::buildScripts(w); }},
        {"&Utilities", "Text File &Viewer", "Alt+V", "View - Print  an ASCII Text File", "textViewer",
         [](Workspace& w) { runModel<authoring::TextViewer>(w); }},
        {"&Utilities/&Check and convert", "Error Check Project", "", "Check The Current Project For Errors",
         "checkProject", [](Workspace& w) { authoring::checkProject(w); }},
        {"&Utilities/&Check and convert", "16 Bit To 32 Bit", "", "Convert Current Project From 16 Bit To 32 Bit",
         "convert16", [](Workspace& w) { authoring::convertFrom16(w); }},
        {"&Utilities/&Check and convert", "LFN to SFN", "", "Convert Current Project To  Short File Name Only",
         "lfnToSfn", [](Workspace& w) { authoring::convertLongToShort(w); }},
        {"&Make", "Full Disk &Set", "", "Create All Diskettes", "makeFullSet",
         [](Workspace& w) { authoring::makeFullDiskSet(w); }},
        {"&Make", "&Related Install Files Only", "", "Place Installer Related Files On Disk #1", "makeInstallFiles",
         [](Workspace& w) { authoring::makeInstallFilesOnly(w); }},
        {"&User", "Tools", "", "", "tools", [](Workspace& w) { runModel<authoring::ToolList>(w); }},
        {"&User", "Plug In Languages", "", "Plug In International Language Support", "languages",
         [](Workspace& w) { runModel<authoring::LanguageList>(w); }},
        {"&Help", "&Contents", "", "View the contents of the help file", "helpContents", help("Contents")},
        {"&Help", "&Search for Help On...", "", "Search for help on a subject", "helpSearch", help("Index")},
        {"&Help", "&How to Use Help", "", "How to use Windows Help", "helpHowTo", help("How to Use Help")},
        {"&Help", "&About ", "", "About VORN2", "about",
         [](Workspace& w) { runModel<authoring::ProjectAbout>(w.project()); }},
    };
}

Frame::Frame(Workspace& workspace) : workspace_(workspace) {
    setObjectName("frame");
    setWindowTitle(kFrameTitle);
    setWindowIcon(style()->standardIcon(QStyle::SP_DriveFDIcon));
    documents_ = new QMdiArea(this);
    documents_->setObjectName("documents");
    setCentralWidget(documents_);
    buildMenus();
    buildNavigation();
    statusBar()->setObjectName("status");
    resize(800, 600);
    // List windows opened by commands go to dock instead of being shown on their own.
    gui::setDialogPresenter(gui::listPresenter([this](gui::QtListWindow& window) { dock(window); }));
}

// Clears the presenter so that no later list window is docked into a destroyed frame.
Frame::~Frame() { gui::setDialogPresenter(nullptr); }

void Frame::buildMenus() {
    std::map<std::string, QMenu*> menus;
    // Creates each menu once, keyed by its full path. A submenu's parent is looked up with
    // menus[...] and must already exist, so a parent menu must appear in an earlier command:
    // "&Utilities" comes before "&Utilities/&Check and convert".
    auto menuNamed = [&](const std::string& path) {
        QMenu*& menu = menus[path];
        if (menu) return menu;
        auto slash = path.rfind('/');
        QString title = QString::fromStdString(slash == std::string::npos ? path : path.substr(slash + 1));
        if (slash == std::string::npos) {
            menu = menuBar()->addMenu(title);
        } else {
            menu = menus[path.substr(0, slash)]->addMenu(title);
        }
        // The object name drops '&' and spaces, so "&Check and convert" becomes "Checkandconvert".
        menu->setObjectName(title.remove('&').remove(' '));
        return menu;
    };
    for (MenuCommand& command : menuCommands(*this)) {
        QAction* action = menuNamed(command.menu)->addAction(QString::fromStdString(command.text));
        action->setObjectName(QString::fromStdString(command.name));
        if (!command.shortcut.empty()) action->setShortcut(QKeySequence(QString::fromStdString(command.shortcut)));
        action->setStatusTip(QString::fromStdString(command.status));
        // The command is captured by value because menuCommands returns a temporary vector.
        connect(action, &QAction::triggered, this, [this, command] { runCommand(command); });
        commands_.push_back(action);
    }
}

void Frame::buildNavigation() {
    QToolBar* bar = addToolBar("Navigation");
    bar->setObjectName("navigation");
    for (const gui::NavigationButton& button : gui::navigationButtons()) {
        QAction* action = bar->addAction(style()->standardIcon(button.icon), button.tip);
        action->setObjectName(button.name);
        action->setToolTip(button.tip);
        // move is a member-function pointer of QtListWindow, called on the active list. With no
        // list, the button does nothing.
        auto move = button.move;
        connect(action, &QAction::triggered, this, [this, move] {
            if (gui::QtListWindow* list = activeList()) (list->*move)();
        });
    }
}

void Frame::runCommand(const MenuCommand& command) {
    // The command's window is modal inside the frame: no other menu command starts until
    // it closes (by menu or shortcut), while the navigation tool bar keeps acting on its list.
    for (QAction* action : commands_) action->setEnabled(false);
    // The actions are re-enabled only after run returns, which includes Exit and the Help items.
    command.run(workspace_);
    for (QAction* action : commands_) action->setEnabled(true);
}

void Frame::dock(gui::QtListWindow& window) {
    QMdiSubWindow* document = documents_->addSubWindow(&window);
    // Closing the document must not delete the list window, which the opening command owns.
    document->setAttribute(Qt::WA_DeleteOnClose, false);
    // The list window lives on the stack of the command that opened it; its document
    // window goes with it.
    connect(&window, &QObject::destroyed, document, &QObject::deleteLater);
    document->showMaximized();
    documents_->setActiveSubWindow(document);
}

gui::QtListWindow* Frame::activeList() const {
    QMdiSubWindow* active = documents_->activeSubWindow();
    if (!active) {
        // With no focus on the frame (offscreen), the most recent document counts.
        auto all = documents_->subWindowList(QMdiArea::ActivationHistoryOrder);
        if (all.isEmpty()) return nullptr;
        active = all.back();
    }
    // Returns null when the document's widget is not a list window.
    return qobject_cast<gui::QtListWindow*>(active->widget());
}

void Frame::help(std::string_view topic) { ui::host().showHelp(topic); }

void Frame::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only the first show event shows the splash.
    if (splashShown_) return;
    splashShown_ = true;
    auto* splash = new Splash(this);
    // Centres the splash over the frame by moving it so that its centre meets the frame's centre.
    splash->move(geometry().center() - splash->rect().center());
    splash->show();
}

}  // namespace vorn::vorn32
