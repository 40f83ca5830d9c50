/*
 * Shows a text file as a list of lines and searches it. view resolves the name and calls load,
 * which reads the first line and then fills the list in ticks of at least kLoadTickBytes behind a
 * cancellable progress window. current_ is the selected line; clicks (onSet), selectLine and
 * search set it. search steps from it with lineMatches and offers to wrap at either end.
 * FindDialog edits the SearchSettings that onFind keeps for Find Next.
 */
#include "authoring/viewer/text_viewer.h"

#include "platform/ascii_case.h"
#include "platform/dospath.h"
#include "ui/ui.h"
#include "store/line_file.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <system_error>

namespace vorn::authoring {

namespace {

using ui::Answer;
using ui::Buttons;
using ui::Icon;

constexpr std::string_view kLoadErrorCaption = "File Load Error";

// Drops trailing blanks only; a text made only of blanks becomes empty.
std::string_view clipped(std::string_view text) {
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

bool isBlankAt(std::string_view line, std::size_t at) { return line[at] == ' '; }

// The loading window's percentage line. Bytes are counted from the lines read, so the
// count may pass the file's size before the end (bare LF line ends); it is capped there.
std::string percentLine(std::uint64_t bytes, std::uint64_t size) {
    // With an unknown size (0) the byte count is shown at 100%; otherwise 30000 bytes counted
    // against a 25000-byte file show 25000 and 100%.
    const std::uint64_t shown = size == 0 ? bytes : std::min(bytes, size);
    const std::uint64_t percent = size == 0 ? 100 : shown * 100 / size;
    return std::to_string(percent) + "% Completed (" + std::to_string(shown) + ") bytes";
}

std::unique_ptr<ui::Progress> openLoadingWindow(const std::string& name) {
    ui::ProgressRequest request;
    request.id = "Reading File";
    request.title = "Reading File";
    request.items = {ui::labelItem("description", "ASCII Text File Viewer"),
                     ui::labelItem("percentage", "0% Completed")};
    // Cancel first asks a question naming the file; only an Ok answer reaches disableCancel.
    request.onCancel = [name](ui::Progress& progress) {
        if (ui::message("Cancel Request", "Are you certain you want to stop loading " + name + "?", Buttons::OkCancel,
                        Icon::Question) == Answer::Ok)
            progress.disableCancel();
    };
    return ui::host().progress(std::move(request));
}

void loadError(std::string_view name, store::Error error) {
    ui::message(kLoadErrorCaption,
                "File (" + std::string(name) + ") could not be loaded.  Error: " + store::describe(error) + ".",
                Buttons::Ok, Icon::Warning);
}

// Asks whether to go on from the other end; going down, the end was passed.
bool wrapAround(bool up) {
    if (up)
        return ui::message("Beginning of File Error",
                           "The beginning of the viewed file was encountered.  Do you want to start "
                           "again from the end of the file?",
                           Buttons::YesNo, Icon::Question) == Answer::Yes;
    return ui::message("End of File Error",
                       "The end of the viewed file was encountered.  Do you want to start again "
                       "from the beginning?",
                       Buttons::YesNo, Icon::Question) == Answer::Yes;
}

}  // namespace

bool lineMatches(std::string_view line, const SearchSettings& settings) {
    const std::string_view text = clipped(settings.text);
    if (text.empty()) return false;
    // Both sides are upper-cased for a case-blind search; the blank tests below read the original
    // line at the same positions.
    const std::string haystack = settings.matchCase ? std::string(line) : platform::upperAscii(line);
    const std::string needle = settings.matchCase ? std::string(text) : platform::upperAscii(text);
    const std::size_t at = haystack.find(needle);
    if (at == std::string::npos) return false;
    if (!settings.wholeWord) return true;
    const std::size_t end = at + needle.size();
    // Only the first occurrence is tested: with text "AB", case-blind and whole word, the line
    // "xab ab" finds at = 1 after 'x' and fails, although the second "ab" stands alone.
    return (at == 0 || isBlankAt(line, at - 1)) && (end == line.size() || isBlankAt(line, end));
}

// ---- The search window ----

FindDialog::FindDialog(const SearchSettings& settings) : FormModel("Searching Text...", "Searching Text...") {
    add(ui::editItem("text", "Find What:", settings.text, kSearchTextWidth));
    add(ui::checkItem("whole", "Match &Whole Word Only", settings.wholeWord));
    add(ui::checkItem("case", "Match &Case", settings.matchCase));
    add(ui::labelItem("direction", "Direction"));
    add(ui::radioItem("up", "Up", "direction", settings.up));
    add(ui::radioItem("down", "Down", "direction", !settings.up));
    add(ui::defaultButtonItem("find", "Find"));
    add(ui::cancelButtonItem("cancel", "Cancel"));
    // Find starts enabled only when the text carried over from the last search is not blank.
    enableFind();
}

SearchSettings FindDialog::settings() const {
    return SearchSettings{value("text"), isOn("whole"), isOn("case"), isOn("up")};
}

bool FindDialog::onSet(DialogItem& changed) {
    if (changed.key == "text") enableFind();
    return true;
}

// There is nothing to look for in a blank text.
void FindDialog::enableFind() { item("find")->enabled = !clipped(value("text")).empty(); }

// ---- The viewer window ----

TextViewer::TextViewer(Workspace& workspace)
    : FormModel("View an ASCII File", "View an ASCII File"), workspace_(workspace) {
    add(ui::labelItem("viewing", "Viewing:"));
    add(ui::labelItem("file", ""));
    add(ui::buttonItem("choose", "..."));
    add(ui::listItem("lines", "", {})).fixedPitch = true;
    addHelpButton("help", "&Help", std::string(kViewerHelpTopic));
    add(ui::buttonItem("print", "&Print"));
    add(ui::buttonItem("find", "&Find..."));
    add(ui::buttonItem("findnext", "Find Next")).enabled = false;
    add(ui::cancelButtonItem("close", "&Close"));
}

const std::vector<std::string>& TextViewer::lines() const { return item("lines")->entries; }

bool TextViewer::findNextEnabled() const { return item("findnext")->enabled; }

void TextViewer::onChooseFile() {
    ui::FileRequest request;
    request.title = "Choose a File";
    request.filter = "Generated|*.ISC|Text Files|*.TXT|All Files|*.*";
    request.initialDir = workspace_.homeDos();
    const auto chosen = ui::host().chooseFile(request);
    // Home is made current again after the chooser, whether or not a file was picked, so relative
    // names resolve against it.
    workspace_.makeHomeCurrent();
    if (chosen) view(*chosen);
}

void TextViewer::view(std::string_view name) {
    // Normalizing lets a DOS or host spelling of the same path compare equal to loaded_, so the
    // same file is not read twice.
    const fs::path file = platform::dos::resolve(name).lexically_normal();
    if (loaded_ == file) return;
    name_ = platform::dos::toDos(file);
    // Only the first 79 characters go to the label; name_ keeps the whole name for messages and
    // printing.
    item("file")->value = name_.substr(0, std::min(name_.size(), kViewerNameShown));
    // Cleared before loading so that a failed or stopped load can be retried by choosing the same
    // file.
    loaded_.reset();
    if (load(file)) loaded_ = file;
}

bool TextViewer::load(const fs::path& file) {
    showLines({});
    store::LineFile in(file, static_cast<int>(kViewerLineWidth));
    store::Error status = in.open();
    std::string line;
    if (status == store::Error::None) status = in.next(line);
    // A file with no lines counts as read in full: a warning, an empty list and true, so loaded_
    // is set.
    if (status == store::Error::RecordNotFound) {
        ui::message(kLoadErrorCaption, "The file you've requested contains no text.", Buttons::Ok, Icon::Warning);
        return true;
    }
    if (status != store::Error::None) {
        loadError(name_, status);
        return false;
    }

    std::error_code sizeError;
    const std::uint64_t size = fs::file_size(file, sizeError);  // 0 when unknown
    std::vector<std::string> read;
    std::uint64_t bytes = 0;
    auto loading = openLoadingWindow(name_);
    // The loop stops when pump returns true or reading ends. Stopping through pump leaves status
    // None, so no error is shown and load returns false with the lines read so far.
    while (!loading->pump()) {
        // One timer tick; `line` holds the next line not yet taken.
        std::uint64_t tick = 0;
        while (status == store::Error::None && tick < kLoadTickBytes) {
            // A 98-character line counts 100, so one tick takes at least 200 such lines before
            // kLoadTickBytes (20000) is reached.
            tick += line.size() + 2;  // the line and its CR LF
            read.push_back(std::move(line));
            status = in.next(line);
        }
        bytes += tick;
        // At the end the count jumps to the real size, so the last status reads 100% even when the
        // estimate fell short.
        if (status == store::Error::RecordNotFound && size != 0) bytes = size;
        loading->setStatus("percentage", percentLine(bytes, size));
        if (status != store::Error::None) break;
    }
    const bool complete = status == store::Error::RecordNotFound;
    // The progress window is closed before any error message or the list is shown.
    loading.reset();
    if (status != store::Error::None && !complete) loadError(name_, status);
    showLines(std::move(read));
    return complete;
}

void TextViewer::showLines(std::vector<std::string> lines) {
    item("lines")->entries = std::move(lines);
    showCurrent(std::nullopt);
}

void TextViewer::showCurrent(std::optional<std::size_t> index) {
    current_ = index;
    DialogItem& list = *item("lines");
    // index must lie inside the list; selectLine and search only pass such indexes, and nullopt
    // clears the selection.
    list.value = index ? list.entries[*index] : std::string();
}

void TextViewer::selectLine(std::size_t index) {
    if (index < lines().size()) showCurrent(index);
}

bool TextViewer::onSet(DialogItem& changed) {
    if (changed.key != "lines") return true;
    // By its text: the first line that reads so.
    const auto& all = changed.entries;
    // Duplicate lines map to the first one: clicking the second of two "END" lines sets current_
    // to the first one's index.
    const auto found = std::find(all.begin(), all.end(), changed.value);
    current_ = found == all.end() ? std::nullopt : std::optional<std::size_t>(found - all.begin());
    return true;
}

void TextViewer::onFind() {
    FindDialog dialog(search_);
    ui::host().run(dialog);
    // A search window left without Find disables Find Next, even after an earlier search.
    item("findnext")->enabled = dialog.confirmed();
    if (!dialog.confirmed()) return;
    search_ = dialog.settings();
    search();
}

void TextViewer::onFindNext() {
    if (findNextEnabled()) search();
}

// From the line after the current one going down (before it going up); with no current
// line, from the first line down or the last line up.
void TextViewer::search() {
    const auto& all = lines();
    const auto count = static_cast<std::ptrdiff_t>(all.size());
    const bool up = search_.up;
    std::ptrdiff_t at = current_ ? static_cast<std::ptrdiff_t>(*current_) : (up ? count : -1);
    for (;;) {
        at += up ? -1 : 1;
        if (at < 0 || at >= count) {
            if (!wrapAround(up)) return;
            // After a wrap the position is set outside the list again, so the next step starts at
            // the far end; a text found nowhere keeps asking until No.
            at = up ? count : -1;
            continue;
        }
        if (lineMatches(all[static_cast<std::size_t>(at)], search_)) {
            showCurrent(static_cast<std::size_t>(at));
            return;
        }
    }
}

ui::Dialog::Reaction TextViewer::onPress(const DialogItem& pressed) {
    if (pressed.key == "choose") onChooseFile();
    if (pressed.key == "find") onFind();
    if (pressed.key == "findnext") onFindNext();
    if (pressed.key == "print") ui::host().print(name_, lines());
    // Every press, including the ones handled above, also goes to the base form, and its reaction
    // is returned.
    return FormModel::onPress(pressed);
}

}  // namespace vorn::authoring
