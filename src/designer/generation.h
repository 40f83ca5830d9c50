// Writing a generated program to disk: the Java file, the applet's page, and the images
// and audio folders with copies of the files the program loads.
#pragma once

#include "designer/java_generator.h"
#include "designer/model.h"

#include <filesystem>
#include <string>

namespace vorn::designer {

// The places generation writes to: the file names joined to the code path as stored, the
// folders below the code path with a backslash ensured (an empty path: the current
// directory).
struct GenerationPlaces {
    std::filesystem::path java;
    std::filesystem::path html;
    std::filesystem::path images;
    std::filesystem::path audio;
};
GenerationPlaces generationPlaces(const CSystemSetting&);

// Generates the project's files. Files and folders that cannot be made or copied are
// skipped silently, as generation goes on regardless.
void generateProject(const CProject&);

// Text with "\n" line breaks as written to a text file: each "\n" becomes CR LF.
std::string textFileBytes(std::string_view text);

}  // namespace vorn::designer
