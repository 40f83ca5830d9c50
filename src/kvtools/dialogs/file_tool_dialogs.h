// The KV Tools dialogs that work on one chosen file: UUE and UUD (uuencode), MIME (base64),
// SPLITFILE and REBUILD (components) and APAT (a KV Patch applied).
#pragma once

#include <string>

#include "kvtools/dialogs/tool_feedback.h"
#include "ui/tool_dialog.h"

namespace vorn::kvtools::dialogs {

// A tool dialog whose operation reports through the tools' Feedback.
class FileToolDialog : public ui::ToolDialog {
protected:
    using ToolDialog::ToolDialog;
    // Runs a tool as the dialog's operation.
    void runTool(const std::function<void(Feedback&)>& tool);
    // "1. &Select": the chosen file shown in `shownIn`; the fields that depend on it refilled
    // by `refill` (with "" when the choice was cancelled). Returns the choice.
    std::string selectFile(std::string title, std::string filter, std::string_view shownIn,
                           const std::function<void(const std::string&)>& refill);
};

class UueDialog : public FileToolDialog {
public:
    UueDialog();

protected:
    Reaction onPress(const ui::DialogItem&) override;

private:
    std::string source_;
};

class UudDialog : public FileToolDialog {
public:
    UudDialog();

protected:
    Reaction onPress(const ui::DialogItem&) override;

private:
    std::string file_;
};

class MimeDialog : public FileToolDialog {
public:
    MimeDialog();

protected:
    bool onSet(ui::DialogItem&) override;
    Reaction onPress(const ui::DialogItem&) override;

private:
    void fillOutput();
    std::string file_;
};

class SplitFileDialog : public FileToolDialog {
public:
    SplitFileDialog();

protected:
    bool onSet(ui::DialogItem&) override;
    Reaction onPress(const ui::DialogItem&) override;

private:
    std::string file_;
};

class RebuildDialog : public FileToolDialog {
public:
    RebuildDialog();

protected:
    Reaction onPress(const ui::DialogItem&) override;

private:
    std::string first_;
};

// "APAT": a KV Patch applied to a chosen file, with the KV Tools texts; the patched file takes
// the patch file's modification time.
class ApplyPatchDialog : public FileToolDialog {
public:
    ApplyPatchDialog();

protected:
    Reaction onPress(const ui::DialogItem&) override;

private:
    void apply();
    std::string target_, patch_;
};

}  // namespace vorn::kvtools::dialogs
