// The text file viewer: a text file (above all the generated scripts) held line by line for
// a scrolling list, loaded in timer ticks behind a progress window with Cancel, and searched
// up or down with whole-word and letter-case rules, wrapping round at either end on request.
#pragma once

#include "authoring/workspace.h"
#include "ui/form_model.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::authoring {

using ui::DialogItem;

inline constexpr std::size_t kViewerLineWidth = 255;  // longer lines are cut
inline constexpr std::size_t kViewerNameShown = 79;   // characters of the name shown
inline constexpr std::size_t kLoadTickBytes = 20000;  // read at least this much per tick
inline constexpr int kSearchTextWidth = 20;
inline constexpr std::string_view kViewerHelpTopic = "Text File Viewer";

struct SearchSettings {
    std::string text;
    bool wholeWord = false;
    bool matchCase = false;
    bool up = false;
};

// Whether a line matches: the first occurrence of the text (trailing blanks removed),
// compared in capitals unless matchCase; with wholeWord it counts only between blanks or
// the line's ends, and a later occurrence is not looked at.
bool lineMatches(std::string_view line, const SearchSettings&);

// The search window ("Searching Text..."), opened on the last settings.
class FindDialog : public ui::FormModel {
public:
    explicit FindDialog(const SearchSettings&);
    // What the fields hold now.
    SearchSettings settings() const;
    bool confirmed() const { return pressed() == "find"; }

protected:
    bool onSet(DialogItem&) override;

private:
    void enableFind();
};

// The viewer window ("View an ASCII File"). Help opens kViewerHelpTopic; Print hands
// lines() to the dialog host's printer, which prints them in the fixed-pitch font.
class TextViewer : public ui::FormModel {
public:
    explicit TextViewer(Workspace&);

    // "..." : the file chooser; a file other than the one shown is loaded.
    void onChooseFile();
    // Loads a file unless it is the one last loaded. `name` is a DOS or host path.
    void view(std::string_view name);
    // "&Find...": the search window, then a search when it was confirmed.
    void onFind();
    // "Find Next": the last search again from the current line.
    void onFindNext();
    // A line clicked in the list.
    void selectLine(std::size_t index);

    // The file's name as the window shows it after "Viewing:" (DOS form).
    const std::string& fileName() const { return name_; }
    const std::vector<std::string>& lines() const;
    std::optional<std::size_t> currentLine() const { return current_; }
    const SearchSettings& searchSettings() const { return search_; }
    bool findNextEnabled() const;

protected:
    bool onSet(DialogItem&) override;
    Reaction onPress(const DialogItem&) override;

private:
    // Reads the file into the list; true when the file was read to its end.
    bool load(const fs::path& file);
    void search();
    void showLines(std::vector<std::string> lines);
    void showCurrent(std::optional<std::size_t>);

    Workspace& workspace_;
    std::string name_;
    std::optional<fs::path> loaded_;  // the file last read in full
    std::optional<std::size_t> current_;
    SearchSettings search_;
};

}  // namespace vorn::authoring
