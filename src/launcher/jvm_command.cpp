/*
 * Maps the old machine's command entries onto a JavaCommand in one pass: leading entries that
 * begin with '-' are options, each translated by modernOption or kept as ignored; the first entry
 * without '-' ends them and becomes the main class, and each later entry, dashed or not, goes to
 * main unchanged.
 */
#include "launcher/jvm_command.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace vorn::launcher {

namespace {

// Old size options and their modern spelling: -mx16m is -Xmx16m.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> sizeOptions{{
    {"-ms", "-Xms"},
    {"-mx", "-Xmx"},
    {"-ss", "-Xss"},
}};

std::string modernOption(std::string_view option) {
    if (option == "-verbosegc") return "-verbose:gc";
    if (option == "-verbose") return "-verbose:class";
    // find returns npos when there is no '=', and npos is also greater than 2, hence the second
    // test: "-Dx=1" passes, while "-D=1" (an '=' at 2) and "-Dx" are ignored.
    if (option.starts_with("-D") && option.find('=') > 2 && option.find('=') != std::string_view::npos)
        return std::string(option);
    // Example: "-mx16m" matches "-mx" and gives "-Xmx16m"; a bare "-mx" has nothing after the
    // prefix, so the empty result marks it ignored.
    for (auto [old, modern] : sizeOptions)
        if (option.starts_with(old) && option.size() > old.size())
            return std::string(modern) + std::string(option.substr(old.size()));
    return {};
}

}  // namespace

JavaCommand translateCommand(std::span<const std::string> entries, std::string classPath) {
    JavaCommand command;
    command.classPath = std::move(classPath);
    size_t i = 0;
    for (; i < entries.size() && entries[i].starts_with('-'); ++i) {
        const std::string& option = entries[i];
        if (option == "-classpath") {
            // A trailing -classpath with no value is reported as ignored and leaves the given
            // class path in place.
            if (i + 1 < entries.size())
                command.classPath = entries[++i];
            else
                command.ignored.push_back(option);
            continue;
        }
        std::string modern = modernOption(option);
        if (modern.empty())
            command.ignored.push_back(option);
        else
            command.vmOptions.push_back(std::move(modern));
    }
    if (i < entries.size()) {
        command.mainClass = entries[i++];
        // The old machine took "vela/lanthorn/Main" as well as the dotted name.
        std::replace(command.mainClass.begin(), command.mainClass.end(), '/', '.');
    }
    command.arguments.assign(entries.begin() + static_cast<std::ptrdiff_t>(i), entries.end());
    return command;
}

}  // namespace vorn::launcher
