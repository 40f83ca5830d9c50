// KVMAKE's dialog "MAKPAT": the latest and the older version chosen, the patch named, and the
// patch created with the time stamp of the latest version.
#pragma once

#include <optional>
#include <string>

#include "patch/make.h"
#include "ui/tool_dialog.h"

namespace vorn::patch {

class MakePatchDialog : public ui::ToolDialog {
public:
    MakePatchDialog();

    // The result of the last Create that ran makePatch.
    std::optional<MakeResult> lastResult() const { return lastResult_; }

protected:
    Reaction onPress(const ui::DialogItem&) override;

private:
    void create();
    std::optional<MakeResult> lastResult_;
};

}  // namespace vorn::patch
