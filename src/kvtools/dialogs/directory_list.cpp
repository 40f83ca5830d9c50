/*
 * Keeps a current folder and its sorted list of subfolder entries in brackets, rereading the list
 * whenever the folder changes or a reread is asked for.
 */
#include "kvtools/dialogs/directory_list.h"

#include <algorithm>
#include <system_error>

namespace vorn::kvtools::dialogs {

namespace fs = std::filesystem;

DirectoryList::DirectoryList(fs::path current) : current_(std::move(current)) { entries_ = read(); }

std::vector<std::string> DirectoryList::entries() const { return entries_; }

std::vector<std::string> DirectoryList::read() const {
    std::vector<std::string> folders;
    std::error_code ec;
    // Errors, including a folder that cannot be read, end the listing quietly with what was
    // gathered; entries whose type cannot be read are skipped.
    for (fs::directory_iterator it(current_, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code statError;
        if (it->is_directory(statError)) folders.push_back("[" + it->path().filename().string() + "]");
    }
    std::sort(folders.begin(), folders.end());
    // "[..]" goes in after sorting, and not at a root, so it always heads the list.
    if (current_.has_parent_path() && current_ != current_.root_path()) folders.insert(folders.begin(), "[..]");
    return folders;
}

bool DirectoryList::enter(std::string_view entry) {
    // Only an entry currently listed can be entered, which also rejects text too short to hold
    // brackets.
    if (std::find(entries_.begin(), entries_.end(), entry) == entries_.end() || entry.size() < 3) return false;
    const std::string name(entry.substr(1, entry.size() - 2));
    fs::path next = name == ".." ? current_.parent_path() : current_ / name;
    std::error_code ec;
    if (!fs::is_directory(next, ec)) return false;
    current_ = next.lexically_normal();
    entries_ = read();
    return true;
}

}  // namespace vorn::kvtools::dialogs
