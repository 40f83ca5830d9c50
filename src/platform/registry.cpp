/*
 * Keeps the registry as keys mapped to name–value maps, stored as text: a "[key]" line, then
 * "name=value" lines with backslashes and line breaks escaped, then a blank line. Every change
 * goes through update, which locks a ".lock" file beside the registry file, re-reads the file,
 * applies the change and renames a temporary file over the old one. getString and keyExists read
 * only the copy held since open or the last update.
 */
#include "platform/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/ascii_case.h"
#include "platform/dospath.h"
#include "platform/file_descriptor.h"
#include "platform/file_system.h"
#include "platform/files.h"

namespace vorn::platform {
namespace {

namespace fs = std::filesystem;

bool validKey(std::string_view key) { return !key.empty() && key.find('\n') == std::string_view::npos; }

// A name may be empty; '=' or a line break would cut its line in the wrong place, and a leading
// '[' could read back as a header, as "[a]b=1" would.
bool validName(std::string_view name) {
    return name.find_first_of("=\n") == std::string_view::npos && !name.starts_with('[');
}

// `key` or a key below it.
bool within(std::string_view candidate, std::string_view key) {
    // With key "HKLM", "hklm\Soft" and "HKLM" match, but "HKLMX" does not, since the next
    // character must be '\'.
    return candidate.size() >= key.size() && equalsNoCase(candidate.substr(0, key.size()), key) &&
           (candidate.size() == key.size() || candidate[key.size()] == '\\');
}

std::string escaped(std::string_view value) {
    std::string out;
    for (char c : value) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

// A backslash before any character other than '\' or 'n', or at the end, stays literal, so "a\x"
// reads back unchanged.
std::string unescaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == 'n')) {
            out += text[++i] == 'n' ? '\n' : '\\';
        } else {
            out += text[i];
        }
    }
    return out;
}

// Holds the registry's lock file locked for as long as it lives.
class FileLock {
public:
    explicit FileLock(const std::string& path)
        : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666)) {
        // flock locks belong to the open file, so the lock lasts while fd_ stays open; a wait cut
        // short by a signal is retried.
        if (fd_)
            while (::flock(fd_.get(), LOCK_EX) != 0 && errno == EINTR) {
            }
    }

private:
    FileDescriptor fd_;
};

}  // namespace

bool Registry::NoCase::operator()(std::string_view a, std::string_view b) const { return lessNoCase(a, b); }

Registry Registry::open() {
    Registry registry;
    registry.file_ = (dos::prefixRoot() / "system.reg.ini").string();
    registry.keys_ = load(registry.file_);
    return registry;
}

Registry::Keys Registry::load(const std::string& file) {
    Keys keys;
    // A missing or unreadable file leaves the stream failed, so the registry starts empty.
    std::ifstream in(file, std::ios::binary);
    Values* section = nullptr;
    for (std::string line; std::getline(in, line);) {
        // rfind takes the last ']', so "[a]b]" gives the key "a]b".
        const auto close = line.rfind(']');
        if (line.starts_with('[') && close != std::string::npos && close > 0) {
            const std::string key = line.substr(1, close - 1);
            // After an invalid header such as "[]", value lines are dropped until the next valid
            // header, as are lines before any header; a repeated header, in any case, adds to the
            // same key.
            section = validKey(key) ? &keys[key] : nullptr;
            continue;
        }
        const auto equals = line.find('=');
        // The name ends at the first '='; a later line with the same name, in any case, replaces
        // the value.
        if (section && equals != std::string::npos)
            (*section)[line.substr(0, equals)] = unescaped(std::string_view(line).substr(equals + 1));
    }
    return keys;
}

bool Registry::save(const std::string& file, const Keys& keys) {
    std::string text;
    for (const auto& [key, values] : keys) {
        text += "[" + key + "]\n";
        for (const auto& [name, value] : values) text += name + "=" + escaped(value) + "\n";
        text += "\n";
    }
    const fs::path path = file;
    std::error_code ec;
    // Creating the temporary file beside the registry file keeps the rename on one file system; on
    // any failure it is removed and the old file stays as it was.
    auto temp = TempFile::create(path.parent_path(), "." + path.filename().string(), ec);
    if (!temp) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), temp->stream()) == text.size() && temp->flushToDisk();
    temp->close();
    if (!written || !renameEntry(temp->path(), path, ec)) {
        temp->remove();
        return false;
    }
    return true;
}

bool Registry::update(const std::function<bool(Keys&)>& change) {
    FileLock lock(file_ + ".lock");
    keys_ = load(file_);
    // No change means no write, and still counts as success.
    if (!change(keys_)) return true;
    return save(file_, keys_);
}

bool Registry::createKey(std::string_view key) {
    if (!validKey(key)) return false;
    // True also when the key already existed; false only for an invalid key or a failed save.
    return update([&](Keys& keys) { return keys.try_emplace(std::string(key)).second; });
}

bool Registry::setString(std::string_view key, std::string_view name, std::string_view value) {
    if (!validKey(key) || !validName(name)) return false;
    return update([&](Keys& keys) {
        auto& values = keys.try_emplace(std::string(key)).first->second;
        auto [slot, added] = values.try_emplace(std::string(name), value);
        // An existing name found without case keeps its stored spelling; an equal value reports no
        // change, so nothing is written.
        if (added || slot->second == value) return added;
        slot->second = value;
        return true;
    });
}

std::optional<std::string> Registry::getString(std::string_view key, std::string_view name) const {
    const auto section = keys_.find(key);
    if (section == keys_.end()) return std::nullopt;
    const auto value = section->second.find(name);
    if (value == section->second.end()) return std::nullopt;
    return value->second;
}

bool Registry::keyExists(std::string_view key) const {
    return std::any_of(keys_.begin(), keys_.end(), [&](const auto& entry) { return within(entry.first, key); });
}

bool Registry::deleteKey(std::string_view key) {
    bool existed = false;
    const bool saved = update([&](Keys& keys) {
        existed = std::erase_if(keys, [&](const auto& entry) { return within(entry.first, key); }) > 0;
        return existed;
    });
    return existed && saved;
}

}  // namespace vorn::platform
