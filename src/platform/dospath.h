// DOS paths on a POSIX host. Scripts and records hold paths such as "C:\APP" or "A:"; they
// resolve through a prefix directory laid out like a Wine prefix (dosdevices/<letter>: links).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::platform::dos {

namespace fs = std::filesystem;

// The prefix: VORN_PREFIX, else ~/.vorn. Missing default links and folders (c: → drive_c,
// a: → diskettes/current, z: → /, C:\WINDOWS\SYSTEM32) are created on first use.
fs::path prefixRoot();

// The host folder a drive letter stands for (dosdevices/<letter>: with links resolved), if
// the drive is mapped.
std::optional<fs::path> driveRoot(char drive);

// Resolves a DOS path ("C:\App\x.txt", "sub/x", "A:") or a host absolute path to a host
// path. '\' and '/' both separate; a component whose exact case does not exist matches an
// entry that differs only in case, or whose short name (alias) it is. A relative path is
// taken from the current directory. Components that do not exist keep the case given.
// ".." stops at the root of the drive (for a host path, at "/").
fs::path resolve(std::string_view path);
// The same, with a relative path taken from `base` (a host folder) instead.
fs::path resolve(std::string_view path, const fs::path& base);

// The DOS form of a host path: the drive whose dosdevices link holds it (longest match),
// else Z:, with backslashes and the case of the host names ("/home/u/app" → "Z:\home\u\app").
std::string toDos(const fs::path& hostPath);

// Where the file name of a path text (DOS or host form) begins: after its last '\' or '/',
// else after a drive "X:", else at 0.
std::size_t fileNameStart(std::string_view path);

// Whether a stored name (a ZIP entry, a decoded file name) would land outside the folder it is
// written into: absolute, with a drive or a colon, or with a ".." component; '\' and '/' both
// separate. An empty name stays inside.
bool leavesFolder(std::string_view name);

std::string windowsDirectory();  // "C:\WINDOWS"
std::string systemDirectory();   // "C:\WINDOWS\SYSTEM32"

// The link in <prefix>/diskettes that a drive's link points to (diskettes/current for A), when
// the drive is a diskette drive; nothing when its link points anywhere else.
std::optional<fs::path> disketteSlot(char drive);

// One entry of a directory listing with its 8.3 short name in capitals.
struct DirEntry {
    std::string name;       // the real (long) name
    std::string shortName;  // "README.TXT", "LONGFI~1.TXT"
    bool isDirectory = false;
};
// A base of 1-8 and an optional extension of 1-3 characters from letters, digits and
// !#$%&'()-@^_{}~, one dot at most (in any case).
bool isValidShortName(std::string_view name);

// The short names of one directory, given entry by entry in the order the entries come: a
// valid 8.3 name is its own short name in capitals unless an earlier entry holds it, any
// other name gets an alias BASE~N.EXT with the smallest N free.
class ShortNameTable {
public:
    std::string add(std::string_view longName);
    // A short name that an entry already holds.
    void take(std::string shortName) { taken_.insert(std::move(shortName)); }
    // A short name whose entry is gone: free again (an alias number may still be passed over).
    void release(const std::string& shortName) { taken_.erase(shortName); }

private:
    std::string alias(std::string_view longName);
    std::set<std::string> taken_;
    std::map<std::string, unsigned> tried_;
};

// Entries in byte order of their names, "." and ".." left out, short names given in that
// order (a valid 8.3 name is its own short name unless an earlier entry holds it).
std::vector<DirEntry> listDirectory(const fs::path& hostDir);

// The real name of the file a short path names, when its last component is a short name
// or an alias of an existing file.
std::optional<std::string> longFileName(std::string_view shortPath);
// The old library call: 1 and the long name, or 0.
int GETLONGFILENAME(std::string_view shortPath, std::string& longName);

// The short (8.3) form of every component of an existing path, DOS form ("C:\PROGRA~1\X.EXE").
std::optional<std::string> shortPath(std::string_view path);

// Free space in kilobytes of the volume holding path (statvfs, 64-bit).
std::optional<std::uint64_t> freeSpaceKb(std::string_view path);

enum class DriveType { Unknown, NoRootDir, Removable, Fixed, Remote, CdRom, RamDisk };
DriveType driveType(char drive);
// Drive letters that are mapped in the prefix, in order.
std::vector<char> drives();

}  // namespace vorn::platform::dos
