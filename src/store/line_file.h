// A line file: records of one text line each, written and read in order (the installer
// and disk-builder scripts). Lines are cut to the record width and end with CR LF.
#pragma once

#include "store/error.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace vorn::store {

class LineFile {
public:
    LineFile(std::filesystem::path, int width);

    const std::filesystem::path& path() const { return path_; }

    // Creates the file empty (truncating an existing one) and opens it for appending.
    Error create();
    // Opens an existing file for reading from its first line.
    Error open();
    void close();
    // Appends a line (after create()).
    Error append(std::string_view line);
    // Reads the next line without its line end (after open()); RecordNotFound at the end.
    // A line longer than the width is cut; CR LF and LF both end a line.
    Error next(std::string& line);
    // Closes and deletes the file.
    Error remove();

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    std::filesystem::path path_;
    int width_;
    std::unique_ptr<std::FILE, Closer> file_;
};

}  // namespace vorn::store
