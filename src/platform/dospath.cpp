#include "platform/dospath.h"

#include <dirent.h>
#include <mntent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "platform/ascii_case.h"

namespace vorn::platform::dos {
namespace {

// Unlike fs::exists, this counts a dangling link as present, since lstat does not follow it.
bool lexists(const fs::path& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
// The old API took C strings: a path ends at its first NUL byte.
std::string_view untilNul(std::string_view s) { return s.substr(0, s.find('\0')); }

struct CloseDir {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, CloseDir>;

// The names in a folder, "." and ".." left out, in byte order (as NTFS lists them).
std::vector<std::string> entryNames(const fs::path& dir) {
    std::vector<std::string> names;
    // A folder that cannot be opened lists as empty.
    DirHandle handle(::opendir(dir.c_str()));
    if (!handle) return names;
    while (const dirent* entry = ::readdir(handle.get())) {
        std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    // Short names depend on this order, so every caller gets the same alias for an entry.
    std::sort(names.begin(), names.end());  // char_traits<char> orders as unsigned bytes
    return names;
}

// ---- 8.3 short names -------------------------------------------------------------------

bool isShortNameChar(char c) {
    // strchr also matches the terminating NUL of its set, so '\0' is excluded first. Lowercase
    // letters pass; callers capitalize.
    return isAsciiLetter(c) || isAsciiDigit(c) || (c != '\0' && std::strchr("!#$%&'()-@^_{}~", c) != nullptr);
}

// Length of the character at s[i]: a whole UTF-8 sequence, or one byte that starts none.
std::size_t characterLength(std::string_view s, std::size_t i) {
    // Leads 0xC2–0xDF give 2, 0xE0–0xEF give 3 and 0xF0–0xF7 give 4. Any other byte, a truncated
    // sequence or a bad continuation byte counts as one byte. "é" as C3 A9 is one character of
    // length 2.
    const auto lead = static_cast<unsigned char>(s[i]);
    const std::size_t length = lead >= 0xF0 && lead <= 0xF7 ? 4
                               : lead >= 0xE0               ? (lead <= 0xEF ? 3 : 1)
                               : lead >= 0xC2               ? 2
                                                            : 1;
    if (length == 1 || i + length > s.size()) return 1;
    for (std::size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return length;
}

// Up to `maxCharacters` characters of s in capitals, each one outside the short-name set
// (a multi-byte character counting as one) made '_'.
std::string shortNamePart(std::string_view s, std::size_t maxCharacters) {
    std::string out;
    // Each output character is one byte, so the limit counts characters: "Café" with a limit of 8
    // gives "CAF_".
    for (std::size_t i = 0; i < s.size() && out.size() < maxCharacters;) {
        const std::size_t length = characterLength(s, i);
        out += length == 1 && isShortNameChar(s[i]) ? upperAscii(s[i]) : '_';
        i += length;
    }
    return out;
}

}  // namespace

bool isValidShortName(std::string_view name) {
    // A second dot puts '.' into the extension, which fails the character check, so "A.B.C" is not
    // a short name.
    const auto dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view ext = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
    // "README.TXT" and "readme.txt" both pass, since case is not checked. "LONGNAME1.TXT" fails on
    // its 9-character base, and "A." fails on its empty extension.
    if (base.empty() || base.size() > 8) return false;
    if (dot != std::string_view::npos && (ext.empty() || ext.size() > 3)) return false;
    return std::all_of(base.begin(), base.end(), isShortNameChar) &&
           std::all_of(ext.begin(), ext.end(), isShortNameChar);
}

// `tried_` holds, per base and extension, the last number an alias took: every smaller one was
// taken then and still is, so the search goes on from there (a folder of thousands of
// "Program File N" names stays linear).
std::string ShortNameTable::add(std::string_view name) {
    // A name keeps itself, capitalized, only when it is a valid short name that no earlier entry
    // has claimed. With "README.TXT" and "readme.txt" in byte order, the first keeps its name and
    // the second becomes "README~1.TXT".
    std::string own = upperAscii(name);
    std::string shortName = isValidShortName(name) && !taken_.contains(own) ? std::move(own) : alias(name);
    taken_.insert(shortName);
    return shortName;
}

std::string ShortNameTable::alias(std::string_view name) {
    // Spaces are dropped, leading dots stripped, and dots before the last removed from the base.
    // "Program Files" becomes base "PROGRAMF" with no extension, and ".bashrc" becomes base
    // "BASHRC".
    std::string cleaned;
    for (char c : name)
        if (c != ' ') cleaned += c;
    cleaned.erase(0, cleaned.find_first_not_of('.'));
    const auto lastDot = cleaned.rfind('.');
    std::string baseText = cleaned.substr(0, lastDot);
    std::erase(baseText, '.');
    const std::string ext =
        lastDot == std::string::npos ? std::string{} : shortNamePart(cleaned.substr(lastDot + 1), 3);
    const std::string base = shortNamePart(baseText, 8);
    // The key is the cleaned base and extension, so names that clean to the same parts share one
    // counter.
    unsigned& last = tried_[base + "." + ext];
    for (unsigned n = last + 1;; ++n) {
        const std::string tail = "~" + std::to_string(n);
        // The tail cuts the base so the alias fits in eight characters: n = 1 gives "PROGRA~1", n
        // = 10 gives "PROGR~10", and a base "AB" gives "AB~1".
        std::string alias = base.substr(0, 8 - std::min<std::size_t>(8, tail.size())) + tail;
        if (!ext.empty()) alias += "." + ext;
        if (!taken_.contains(alias)) {
            last = n;
            return alias;
        }
    }
}

namespace {

// Short names for entries given in byte order.
std::vector<std::string> shortNames(const std::vector<std::string>& names) {
    // A fresh table per call makes the aliases depend only on the list given, so the same listing
    // always gives the same aliases.
    ShortNameTable table;
    std::vector<std::string> result;
    result.reserve(names.size());
    for (const auto& name : names) result.push_back(table.add(name));
    return result;
}

// The entry of `dir` that `component` names when its exact case is missing: one that differs
// only in case (the first in byte order), else the one whose short name it is.
std::optional<std::string> findEntry(const fs::path& dir, std::string_view component) {
    const auto names = entryNames(dir);
    // A case-insensitive match is tried before short names, and the first such name in byte order
    // wins.
    for (const auto& name : names)
        if (equalsNoCase(name, component)) return name;
    // Only a component that could be a short name is compared with aliases. Aliases are computed
    // for the whole folder, since each depends on the names before it.
    if (!isValidShortName(component)) return std::nullopt;
    const auto shorts = shortNames(names);
    const std::string wanted = upperAscii(component);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (shorts[i] == wanted) return names[i];
    return std::nullopt;
}

std::vector<std::string_view> splitComponents(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Both separators split, and empty and "." parts are dropped, so "a\\\\b/./c" gives a, b, c; a
    // trailing separator yields only an empty part.
    while (start <= path.size()) {
        const auto end = path.find_first_of("\\/", start);
        const auto part = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!part.empty() && part != ".") parts.push_back(part);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return parts;
}

// Follows `rest` down from `start`; ".." climbs, never above `floor`.
fs::path walk(fs::path start, const fs::path& floor, std::string_view rest) {
    const auto parts = splitComponents(rest);
    auto climb = [&floor](fs::path& p) {
        // A path without a relative part, such as "/", has no parent, so ".." there stays put, as
        // it does at `floor`.
        if (p != floor && p.has_relative_path()) p = p.parent_path();
    };

    fs::path lexical = start;
    for (auto part : parts) {
        if (part == "..")
            climb(lexical);
        else
            lexical /= part;
    }
    // When the components joined as given already name an existing entry, no folder is listed at
    // all.
    if (lexists(lexical)) return lexical;

    fs::path current = std::move(start);
    bool present = lexists(current);
    // Otherwise each component is matched in turn. Once one cannot be found, `present` goes false
    // and the rest are appended as given, keeping the caller's spelling below the real folders.
    // With a folder "Program Files", "C:\\PROGRA~1\\New" becomes <drive_c>/Program Files/New.
    for (auto part : parts) {
        if (part == "..") {
            climb(current);
            // A climb can lead back into existing folders, so presence is checked again.
            present = lexists(current);
            continue;
        }
        if (present) {
            if (lexists(current / part)) {
                current /= part;
                continue;
            }
            if (auto name = findEntry(current, part)) {
                current /= *name;
                continue;
            }
            present = false;
        }
        current /= part;
    }
    return current;
}

// ---- the prefix --------------------------------------------------------------------------

fs::path homeDirectory() {
    // An empty HOME counts as unset; the password entry comes next, then /tmp.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/tmp";
}

fs::path configuredPrefix() {
    if (const char* prefix = std::getenv("VORN_PREFIX"); prefix && *prefix) {
        std::error_code ec;
        fs::path absolute = fs::absolute(prefix, ec);
        // When the current folder cannot be read, the variable's value is kept as given, only
        // normalized.
        return (ec ? fs::path(prefix) : absolute).lexically_normal();
    }
    return homeDirectory() / ".vorn";
}

fs::path driveLink(const fs::path& prefix, char drive) {
    const fs::path devices = prefix / "dosdevices";
    // The lowercase link is the default; an uppercase one is used only when it alone exists, so
    // new links are made lowercase.
    fs::path link = devices / std::string{lowerAscii(drive), ':'};
    if (!lexists(link)) {
        fs::path upper = devices / std::string{upperAscii(drive), ':'};
        if (lexists(upper)) return upper;
    }
    return link;
}

// The host folder behind a drive link, links resolved; the link itself when it dangles.
fs::path driveTarget(const fs::path& link) {
    std::error_code ec;
    // A dangling link cannot be canonicalized; weakly_canonical resolves as much as exists, and
    // the link itself is the last answer.
    fs::path target = fs::canonical(link, ec);
    if (!ec) return target;
    target = fs::weakly_canonical(link, ec);
    return ec ? link : target;
}

// The slot in <prefix>/diskettes that a drive's link points to ("current"), if it does.
std::optional<fs::path> disketteSlot(const fs::path& prefix, char drive) {
    std::error_code ec;
    const fs::path link = driveLink(prefix, drive);
    fs::path target = fs::read_symlink(link, ec);
    if (ec) return std::nullopt;
    // A relative target is taken from the link's folder. "../diskettes/current" from
    // <prefix>/dosdevices normalizes to <prefix>/diskettes/current, and its folder must equal the
    // canonical diskettes folder.
    if (target.is_relative()) target = link.parent_path() / target;
    target = target.lexically_normal();
    // A target ending in a separator has no file name, so it cannot be a slot.
    if (!target.has_filename()) return std::nullopt;
    const fs::path targetFolder = fs::weakly_canonical(target.parent_path(), ec);
    if (ec) return std::nullopt;
    const fs::path diskettes = fs::weakly_canonical(prefix / "diskettes", ec);
    if (ec || targetFolder != diskettes) return std::nullopt;
    return diskettes / target.filename();
}

void ensureLink(const fs::path& link, const fs::path& target) {
    if (lexists(link)) return;
    std::error_code ec;
    fs::create_symlink(target, link, ec);  // another process may have made it meanwhile
}

void ensureLayout(const fs::path& prefix) {
    std::error_code ec;
    fs::create_directories(prefix / "dosdevices", ec);
    // drive_c is made only when no C link exists, so a C link pointing elsewhere is left alone.
    if (!lexists(driveLink(prefix, 'C'))) {
        fs::create_directories(prefix / "drive_c", ec);
        ensureLink(driveLink(prefix, 'C'), "../drive_c");
    }
    ensureLink(driveLink(prefix, 'A'), "../diskettes/current");
    // The slot is made, pointing at a "default" folder, only when drive A's link goes into
    // diskettes and the slot is missing.
    if (auto slot = disketteSlot(prefix, 'A'); slot && !lexists(*slot)) {
        fs::create_directories(slot->parent_path() / "default", ec);
        ensureLink(*slot, "default");
    }
    ensureLink(driveLink(prefix, 'Z'), "/");

    const fs::path driveC = driveTarget(driveLink(prefix, 'C'));
    // Walking the path lets an existing "windows/system32" in other case be reused rather than a
    // second folder being made.
    if (fs::is_directory(driveC, ec)) fs::create_directories(walk(driveC, driveC, "WINDOWS\\SYSTEM32"), ec);
}

// How many components `root` has when it is `path` or one of its ancestors, else 0.
std::size_t depthUnder(const fs::path& path, const fs::path& root) {
    auto p = path.begin();
    std::size_t depth = 0;
    // Root "/" iterates as the single component "/", so every absolute path lies at depth 1 under
    // it; root "/home/u" with path "/home/u/x" gives 3.
    for (const auto& part : root) {
        if (part.empty()) continue;  // a trailing separator
        if (p == path.end() || *p != part) return 0;
        ++p;
        ++depth;
    }
    return depth;
}

std::vector<char> driveLetters(const fs::path& prefix) {
    std::vector<char> letters;
    for (const auto& name : entryNames(prefix / "dosdevices"))
        if (name.size() == 2 && name[1] == ':' && isAsciiLetter(name[0])) letters.push_back(upperAscii(name[0]));
    std::sort(letters.begin(), letters.end());
    letters.erase(std::unique(letters.begin(), letters.end()), letters.end());
    return letters;
}

struct Location {
    char drive;
    fs::path root;
};

// The drive whose folder holds the canonical host path (longest match), else Z: at "/".
Location locate(const fs::path& prefix, const fs::path& canonicalPath) {
    // Z at "/" with depth 0 is the fallback, so any drive whose folder holds the path beats it.
    // Ties go to the earlier letter, since only a strictly deeper match replaces the best.
    Location best{'Z', "/"};
    std::size_t bestDepth = 0;
    for (char drive : driveLetters(prefix)) {
        const fs::path link = driveLink(prefix, drive);
        std::error_code ec;
        const fs::path root = fs::canonical(link, ec);
        // A drive whose link dangles is skipped.
        if (ec) continue;
        const std::size_t depth = depthUnder(canonicalPath, root);
        if (depth > bestDepth) {
            best = {drive, root};
            bestDepth = depth;
        }
    }
    return best;
}

fs::path canonicalHostPath(const fs::path& hostPath) {
    std::error_code ec;
    fs::path absolute = hostPath.is_absolute() ? hostPath : fs::current_path(ec) / hostPath;
    fs::path canonical = fs::weakly_canonical(absolute, ec);
    // When canonicalizing fails, the absolute path is only normalized lexically.
    return ec ? absolute.lexically_normal() : canonical;
}

bool isRemovableDevice(dev_t device) {
    const std::string base = "/sys/dev/block/" + std::to_string(major(device)) + ":" + std::to_string(minor(device));
    // A partition has no removable flag of its own, so its disk's folder is read next. A missing
    // or unreadable flag means not removable.
    for (const char* file : {"/removable", "/../removable"}) {  // a partition's disk holds it
        std::ifstream in(base + file);
        int flag = 0;
        if (in >> flag) return flag == 1;
    }
    return false;
}

DriveType typeOfFileSystem(std::string_view type) {
    static constexpr std::string_view remote[] = {"nfs", "nfs4", "cifs",  "smb3",       "smbfs", "9p",
                                                  "afs", "ceph", "sshfs", "fuse.sshfs", "davfs", "fuse.glusterfs"};
    if (std::find(std::begin(remote), std::end(remote), type) != std::end(remote)) return DriveType::Remote;
    if (type == "iso9660" || type == "udf") return DriveType::CdRom;
    if (type == "tmpfs" || type == "ramfs") return DriveType::RamDisk;
    return DriveType::Fixed;
}

// The type of the file system mounted deepest above `folder` (later mounts hide earlier ones).
std::string mountTypeOf(const fs::path& folder) {
    struct EndMntent {
        void operator()(FILE* file) const { ::endmntent(file); }
    };
    std::unique_ptr<FILE, EndMntent> table(::setmntent("/proc/self/mounts", "r"));
    if (!table) return {};
    std::string type;
    std::size_t bestDepth = 0;
    mntent entry;
    char buffer[4096];
    while (::getmntent_r(table.get(), &entry, buffer, sizeof buffer)) {
        const std::size_t depth = depthUnder(folder, entry.mnt_dir);
        // With `>=`, a later mount at the same depth replaces an earlier one, following the
        // table's order.
        if (depth > 0 && depth >= bestDepth) {
            bestDepth = depth;
            type = entry.mnt_type;
        }
    }
    return type;
}

}  // namespace

fs::path prefixRoot() {
    // The prefix is read from the environment on every call. The layout is made again only when
    // that prefix changes or its dosdevices folder is gone. The mutex keeps two threads from
    // laying it out at once.
    static std::mutex mutex;
    static fs::path ensured;
    const fs::path prefix = configuredPrefix();
    std::lock_guard lock(mutex);
    if (prefix != ensured || !lexists(prefix / "dosdevices")) {
        ensureLayout(prefix);
        ensured = prefix;
    }
    return prefix;
}

std::optional<fs::path> driveRoot(char drive) {
    // A non-letter has no root, and neither has a letter whose link does not exist.
    if (!isAsciiLetter(drive)) return std::nullopt;
    const fs::path link = driveLink(prefixRoot(), drive);
    if (!lexists(link)) return std::nullopt;
    return driveTarget(link);
}

fs::path resolve(std::string_view path) {
    std::error_code ec;
    return resolve(path, fs::current_path(ec));
}

fs::path resolve(std::string_view path, const fs::path& base) {
    path = untilNul(path);
    const fs::path prefix = prefixRoot();
    // A drive-letter path walks from that drive's folder and cannot climb above it. A path
    // starting with '/' walks from the host root, and one starting with '\\' from the root of the
    // base's drive. Anything else walks from the base itself, still floored at its drive root, so
    // "..\\.." from C:\\A stops at drive C's folder.
    if (path.size() >= 2 && isAsciiLetter(path[0]) && path[1] == ':') {
        const fs::path root = driveTarget(driveLink(prefix, path[0]));
        return walk(root, root, path.substr(2));
    }
    if (!path.empty() && path[0] == '/') return walk("/", "/", path);
    const fs::path from = canonicalHostPath(base);
    const fs::path root = locate(prefix, from).root;  // of the base's drive
    if (!path.empty() && path[0] == '\\') return walk(root, root, path);
    return walk(from, root, path);
}

std::size_t fileNameStart(std::string_view path) {
    // For "C:\\DIR\\FILE.TXT" it is 7, just after the last separator; for "C:FILE.TXT" it is 2;
    // with neither it is 0.
    const std::size_t slash = path.find_last_of("\\/");
    if (slash != std::string_view::npos) return slash + 1;
    if (path.size() >= 2 && path[1] == ':') return 2;
    return 0;
}

std::string toDos(const fs::path& hostPath) {
    const fs::path canonical = canonicalHostPath(hostPath);
    const Location location = locate(prefixRoot(), canonical);
    std::string dos{location.drive, ':'};
    // Each component below the drive's folder is joined with '\\'. The drive's folder itself gives
    // only "." and so becomes "C:\\".
    for (const auto& part : canonical.lexically_relative(location.root))
        if (part != ".") dos += "\\" + part.string();
    if (dos.size() == 2) dos += '\\';
    return dos;
}

bool leavesFolder(std::string_view name) {
    if (name.empty()) return false;
    // Any colon counts, not only a drive letter's, and so does any ".." component wherever it
    // stands: "a/../b" leaves, "a..b" does not.
    if (name.front() == '/' || name.front() == '\\' || name.find(':') != std::string_view::npos) return true;
    for (std::size_t start = 0; start <= name.size();) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

std::string windowsDirectory() { return "C:\\WINDOWS"; }
std::string systemDirectory() { return "C:\\WINDOWS\\SYSTEM32"; }

std::optional<fs::path> disketteSlot(char drive) { return disketteSlot(prefixRoot(), drive); }

std::vector<DirEntry> listDirectory(const fs::path& hostDir) {
    const auto names = entryNames(hostDir);
    const auto shorts = shortNames(names);
    std::vector<DirEntry> entries;
    entries.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::error_code ec;
        // is_directory follows links, so a link to a folder lists as a folder.
        entries.push_back({names[i], shorts[i], fs::is_directory(hostDir / names[i], ec)});
    }
    return entries;
}

std::optional<std::string> longFileName(std::string_view shortPath) {
    const fs::path found = resolve(shortPath);
    // The name returned is the host's spelling found by the walk; a path whose last part does not
    // exist gives nothing.
    if (!found.has_filename() || !lexists(found)) return std::nullopt;
    return found.filename().string();
}

// Returns 1 with `longName` set, or 0 with it untouched.
int GETLONGFILENAME(std::string_view shortPath, std::string& longName) {
    auto name = longFileName(shortPath);
    if (!name) return 0;
    longName = std::move(*name);
    return 1;
}

std::optional<std::string> shortPath(std::string_view path) {
    const fs::path found = resolve(path);
    if (!lexists(found)) return std::nullopt;
    const fs::path canonical = canonicalHostPath(found);
    const Location location = locate(prefixRoot(), canonical);
    std::string dos{location.drive, ':'};
    fs::path folder = location.root;
    // Each folder on the way is listed again, so the alias matches the one findEntry computes from
    // the same listing. A component missing from its listing gives nothing.
    for (const auto& part : canonical.lexically_relative(location.root)) {
        if (part == ".") continue;
        const auto names = entryNames(folder);
        const auto index = std::find(names.begin(), names.end(), part.string()) - names.begin();
        if (static_cast<std::size_t>(index) == names.size()) return std::nullopt;
        dos += "\\" + shortNames(names)[index];
        folder /= part;
    }
    if (dos.size() == 2) dos += '\\';
    return dos;
}

std::optional<std::uint64_t> freeSpaceKb(std::string_view path) {
    // A path that does not exist yet reports the space of its nearest existing ancestor.
    fs::path existing = resolve(path);
    while (!lexists(existing) && existing.has_relative_path()) existing = existing.parent_path();
    struct statvfs volume;
    if (::statvfs(existing.c_str(), &volume) != 0) return std::nullopt;
    // f_bavail counts blocks free to unprivileged users, in units of f_frsize: 1000 blocks of 4096
    // bytes give 4000 KB.
    return static_cast<std::uint64_t>(volume.f_bavail) * static_cast<std::uint64_t>(volume.f_frsize) / 1024;
}

DriveType driveType(char drive) {
    const auto root = driveRoot(drive);
    if (!root) return DriveType::NoRootDir;
    // Once its link exists, drive A is removable whatever its folder is.
    if (upperAscii(drive) == 'A') return DriveType::Removable;  // the diskette drive
    struct stat st;
    if (::stat(root->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return DriveType::NoRootDir;
    if (isRemovableDevice(st.st_dev)) return DriveType::Removable;
    // A folder with no mount entry above it gives Unknown.
    const std::string type = mountTypeOf(*root);
    return type.empty() ? DriveType::Unknown : typeOfFileSystem(type);
}

std::vector<char> drives() { return driveLetters(prefixRoot()); }

}  // namespace vorn::platform::dos
