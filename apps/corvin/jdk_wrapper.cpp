// The kit's Java/Bin/Javac, Java/Bin/Java and Java/Bin/appletviewer: the installed JDK with
// the CV run-time library on the class path, taking DOS paths and names in any letter case
// as the designer's command lines give them.
#include "platform/dospath.h"
#include "platform/process.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace dos = vorn::platform::dos;

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool looksLikePath(const std::string& arg) {
    return arg.find('\\') != std::string::npos || (arg.size() >= 2 && arg[1] == ':') ||
           lower(fs::path(arg).extension().string()) == ".java" || lower(fs::path(arg).extension().string()) == ".html";
}

// The class path: the CV library, the current directory, then CLASSPATH's entries that
// exist on this host (DOS paths separated by ";").
std::string classPath(const std::vector<fs::path>& extra) {
    std::string path = (vorn::platform::programDirectory().parent_path() / "classes").string() + ":.";
    for (const auto& dir : extra) path += ":" + dir.string();
    if (const char* env = std::getenv("CLASSPATH")) {
        std::string entries = env;
        std::size_t start = 0;
        while (start <= entries.size()) {
            const auto end = entries.find(';', start);
            const std::string entry = entries.substr(start, end == std::string::npos ? std::string::npos : end - start);
            std::error_code ec;
            if (!entry.empty() && entry != ".") {
                const fs::path host = dos::resolve(entry);
                if (fs::exists(host, ec)) path += ":" + host.string();
            }
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    return path;
}

// javac takes only names ending in ".java": a source named in another case gets a link
// spelled that way beside it.
fs::path javaSpelling(const fs::path& source) {
    if (source.extension() == ".java" || lower(source.extension().string()) != ".java") return source;
    fs::path link = source;
    link.replace_extension(".java");
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(link, ec))) fs::create_symlink(source.filename(), link, ec);
    return link;
}

[[noreturn]] void run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    std::cerr << args[0] << ": cannot be started\n";
    std::exit(127);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string tool = lower(fs::path(argv[0]).stem().string());
    std::vector<std::string> args(argv + 1, argv + argc);

    if (tool == "javac") {
        std::vector<std::string> command = {"javac", "-nowarn", "-cp", classPath({})};
        for (const auto& arg : args)
            command.push_back(looksLikePath(arg) ? javaSpelling(dos::resolve(arg)).string() : arg);
        run(command);
    }
    if (tool == "appletviewer") {
        if (args.empty()) {
            std::cerr << "usage: appletviewer PAGE.html\n";
            return 2;
        }
        const fs::path page = dos::resolve(args.back());
        run({"java", "-cp", classPath({page.parent_path()}), "CVAppletViewer", page.string()});
    }
    // java: options pass through; the class may be named with its folder in front.
    std::vector<std::string> options, rest;
    std::vector<fs::path> dirs;
    bool classSeen = false;
    for (const auto& arg : args) {
        if (!classSeen && !arg.empty() && arg[0] == '-') {
            options.push_back(arg);
        } else if (!classSeen) {
            classSeen = true;
            const auto slash = arg.find_last_of("\\/");
            if (slash != std::string::npos) {
                dirs.push_back(dos::resolve(arg.substr(0, slash + 1)));
                rest.push_back(arg.substr(slash + 1));
            } else {
                rest.push_back(arg);
            }
        } else {
            rest.push_back(arg);
        }
    }
    std::vector<std::string> command = {"java", "-cp", classPath(dirs)};
    command.insert(command.end(), options.begin(), options.end());
    command.insert(command.end(), rest.begin(), rest.end());
    run(command);
}
