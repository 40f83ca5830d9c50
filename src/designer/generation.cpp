#include "designer/generation.h"

#include "platform/dospath.h"
#include "platform/files.h"

#include <fstream>

namespace vorn::designer {

namespace fs = std::filesystem;

namespace {

void writeTextFile(const fs::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::string bytes = textFileBytes(text);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Copies a referenced file into `dir` under the name after its last backslash, replacing
// a file there (never writing through a link that stands in its place).
void copyInto(const std::string& source, const fs::path& dir) {
    if (source.empty() || dir.empty()) return;
    const auto slash = source.rfind('\\');
    const std::string name = slash == std::string::npos ? source : source.substr(slash + 1);
    if (name.empty()) return;
    const fs::path from = platform::dos::resolve(source);
    const fs::path to = dir / name;
    std::error_code ec;
    if (fs::equivalent(from, to, ec)) return;
    if (!fs::is_regular_file(from, ec)) return;
    platform::removeEntry(to, ec);
    fs::copy_file(from, to, ec);
}

}  // namespace

std::string textFileBytes(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

GenerationPlaces generationPlaces(const CSystemSetting& setting) {
    const std::string& p = setting.name;
    const std::string& c = setting.codePath;
    GenerationPlaces places;
    places.java = platform::dos::resolve(c + p + "App.Java");
    places.html = platform::dos::resolve(c + p + "App.html");
    const fs::path base = c.empty() ? fs::current_path() : platform::dos::resolve(c.back() == '\\' ? c : c + "\\");
    places.images = base / "images";
    places.audio = base / "audio";
    return places;
}

void generateProject(const CProject& project) {
    const GenerationPlaces places = generationPlaces(project.setting);
    const JavaSource source = generateJava(project);
    std::error_code ec;
    fs::create_directories(places.images, ec);
    fs::create_directories(places.audio, ec);
    // The sound lines load "Audio/..." while the folder is "audio": on a case-sensitive
    // file system a link lets both spellings meet.
    const fs::path audioLink = places.audio.parent_path() / "Audio";
    if (!fs::exists(fs::symlink_status(audioLink, ec))) fs::create_directory_symlink("audio", audioLink, ec);
    writeTextFile(places.java, source.text);
    for (const auto& file : source.files)
        copyInto(file.source, file.folder == ReferencedFile::Folder::Images ? places.images : places.audio);
    if (project.setting.kind == 1) writeTextFile(places.html, generateHtml(project));
}

}  // namespace vorn::designer
