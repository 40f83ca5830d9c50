// The directory list of the archive dialogs: the folders of a current directory as "[..]" and
// "[NAME]"; choosing one (a double click) enters it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::kvtools::dialogs {

class DirectoryList {
public:
    explicit DirectoryList(std::filesystem::path current);

    const std::filesystem::path& current() const { return current_; }
    // "[..]" (unless at the root), then each folder in byte order.
    std::vector<std::string> entries() const;
    // Enters the folder an entry names; false for an entry that names none.
    bool enter(std::string_view entry);
    // Shows the folder again (one made or removed meanwhile).
    void reread() { entries_ = read(); }

private:
    std::vector<std::string> read() const;
    std::filesystem::path current_;
    std::vector<std::string> entries_;
};

}  // namespace vorn::kvtools::dialogs
