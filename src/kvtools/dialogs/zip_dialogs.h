// The archive dialogs of KV Tools: NEWZIP, ADDZIP, DELZIP, SENDZIP, UNZIPPER and LISTZIP. Each
// runs the kit's operations with the current entry in its status line and the gauge moving;
// "&Abort" and "Finished" stop a running operation.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kvtools/dialogs/directory_list.h"
#include "kvtools/dialogs/tool_feedback.h"
#include "kvtools/zip_kit.h"
#include "ui/tool_dialog.h"

namespace vorn::kvtools::dialogs {

class ZipToolDialog : public ui::ToolDialog {
protected:
    ZipToolDialog(std::string id, std::string title, std::string abortText);

    // Runs a kit operation as the dialog's operation.
    void runKit(const std::function<void()>& work);
    // "Select A Zip File"-style choosers; nothing when cancelled.
    std::optional<std::string> chooseArchive(std::string title);
    // The archive's entries, read as an operation; empty when it cannot be read.
    std::vector<zip::Entry> readEntries(const std::string& archive);
    // Fills a list with entry names, its choice cleared.
    void fillList(std::string_view key, const std::vector<zip::Entry>& entries);
    // The entries marked as chosen in a multiple list.
    std::vector<zip::Entry> chosenIn(std::string_view key, std::vector<zip::Entry> entries) const;
    void addStatusAndGauge();
    // "*.*" and "Deselect *.*" of a list.
    void chooseAll(std::string_view key, bool all);

    void onBusyPress(const ui::DialogItem&) override;
    Feedback& feedback() { return feedback_; }

private:
    ToolFeedback feedback_;  // before the kit, which reports to it

protected:
    zip::Kit kit_;

private:
    std::string abortText_;
};

// "NEWZIP": a new archive from the files of the base directory that match the masks.
class NewZipDialog : public ZipToolDialog {
public:
    explicit NewZipDialog(std::filesystem::path baseDirectory);
    const std::filesystem::path& baseDirectory() const { return directories_.current(); }

protected:
    Reaction onPress(const ui::DialogItem&) override;

private:
    void showDirectory();
    DirectoryList directories_;
};

// "ADDZIP": files added to an existing archive, by masks or chosen from a list.
class AddZipDialog : public ZipToolDialog {
public:
    explicit AddZipDialog(std::filesystem::path directory);

protected:
    Reaction onPress(const ui::DialogItem&) override;

private:
    void listFiles();
    void addFiles();
    DirectoryList directories_;
    std::string archive_;
};

// "DELZIP": chosen entries deleted; the previous archive kept under the ".BAK" name.
class DelZipDialog : public ZipToolDialog {
public:
    DelZipDialog();

protected:
    Reaction onPress(const ui::DialogItem&) override;

private:
    void select();
    void remove();
    std::string archive_;
    std::vector<zip::Entry> entries_;
};

// "SENDZIP": chosen entries copied from a sending into a receiving archive.
class SendZipDialog : public ZipToolDialog {
public:
    SendZipDialog();

protected:
    Reaction onPress(const ui::DialogItem&) override;

private:
    void copy();
    std::string sender_, receiver_;
    std::vector<zip::Entry> entries_;
};

// "UNZIPPER": chosen entries (or all) extracted into a directory.
class UnzipperDialog : public ZipToolDialog {
public:
    explicit UnzipperDialog(std::filesystem::path directory);

protected:
    Reaction onPress(const ui::DialogItem&) override;

private:
    void showDirectory();
    void makeDirectory();
    void unzip();
    DirectoryList directories_;
    std::string archive_;
    std::vector<zip::Entry> entries_;
};

// "LISTZIP": the archive's comment, entries and totals.
class ListZipDialog : public ZipToolDialog {
public:
    ListZipDialog();

protected:
    Reaction onPress(const ui::DialogItem&) override;

private:
    void list();
};

}  // namespace vorn::kvtools::dialogs
