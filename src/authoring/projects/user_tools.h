// The user tools of the User menu: other programs the author starts from the project
// manager, optionally with a parameter typed when the tool is run.
#pragma once

#include "authoring/records/browse_list.h"
#include "authoring/records/record_form.h"
#include "authoring/workspace.h"
#include "store/opening.h"

#include <optional>
#include <string>
#include <string_view>

namespace vorn::authoring {

// The tools in menu-name order.
class ToolList : public BrowseList {
public:
    explicit ToolList(Workspace&);

    Reaction onAdd();
    Reaction onChange();
    Reaction onDelete();
    // Closes the list and starts the highlighted tool.
    Reaction onExecute();

protected:
    Reaction onPress(const DialogItem&) override;

private:
    Workspace& workspace_;
    store::FileUse tools_;
};

// The tool form, adding a tool or changing the one read into the Usertools buffer.
class ToolForm : public RecordForm {
public:
    ToolForm(Workspace&, bool adding);

    // "...": choose the tool's program; a choice replaces the path with its full path.
    Reaction choose();
    Reaction ok();
    bool saved() const { return saved_; }

protected:
    Reaction onPress(const DialogItem&) override;

private:
    Workspace& workspace_;
    store::FileUse tools_;
    bool adding_;
    bool saved_ = false;
};

// The parameter dialog of a tool run with "Request Parameters".
class ToolParameterDialog : public ui::FormModel {
public:
    ToolParameterDialog();
    std::string parameter() const;
};

// The command line of a tool: the path, and when the tool asks for one, a blank and the
// parameter (a blank is added even for an empty parameter); at most 200 characters.
std::string toolCommandLine(std::string_view toolPath, const std::optional<std::string>& parameter);

// Runs the tool in the Usertools buffer: asks for the parameter when the tool wants one
// (`parameter` answers instead of the dialog when given), then starts the command line
// without waiting. A tool that cannot be started is not reported.
void executeTool(Workspace&, const std::optional<std::string>& parameter = std::nullopt);

}  // namespace vorn::authoring
