// The project manager's frame: a multiple-document window whose menus start every function
// of the program, each running its model modally, and whose navigation tool bar acts on the
// active list window.
#pragma once

#include <QMainWindow>
#include <functional>
#include <string>
#include <vector>

#include "authoring/workspace.h"

class QAction;
class QMdiArea;

namespace vorn::gui {
class QtListWindow;
}

namespace vorn::vorn32 {

class Frame;

inline constexpr const char* kFrameTitle = "VORN2 Version 2 For Windows NT and 95";

// One item of the frame's menus. `menu` names the menu, with '/' before a submenu.
struct MenuCommand {
    std::string menu;
    std::string text;
    std::string shortcut;
    std::string status;
    std::string name;  // the action's object name
    std::function<void(authoring::Workspace&)> run;
};

// Every item of the menus, in menu order; Exit and the Help items act on the frame.
std::vector<MenuCommand> menuCommands(Frame&);

class Frame : public QMainWindow {
    Q_OBJECT

public:
    explicit Frame(authoring::Workspace&);
    ~Frame() override;

    // The list window of the active document window, if any.
    gui::QtListWindow* activeList() const;
    QMdiArea* documents() const { return documents_; }
    // Opens the bundled help at a topic.
    void help(std::string_view topic);

protected:
    void showEvent(QShowEvent*) override;

private:
    void buildMenus();
    void buildNavigation();
    void runCommand(const MenuCommand&);
    void dock(gui::QtListWindow&);

    authoring::Workspace& workspace_;
    QMdiArea* documents_ = nullptr;
    std::vector<QAction*> commands_;
    bool splashShown_ = false;
};

}  // namespace vorn::vorn32
