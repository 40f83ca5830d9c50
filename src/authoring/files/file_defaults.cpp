/*
 * Fills a source-file record for a file being added. startSourceRecord writes the found file's
 * name, path, size and long name. applyPlainDefaults or applyExtensionDefaults then writes type,
 * prompt, override, shell text and a size rule. The extension table has a DOS form and a form
 * shared by the other targets. applySizeRule reads the size and short name back from the record,
 * so the record must be started before the defaults are applied.
 */
#include "authoring/files/file_defaults.h"

#include "store/project_layouts.h"

#include <cmath>

namespace vorn::authoring {

namespace msf = store::msf;

namespace {

// Below this size a file is not worth compressing.
constexpr std::int64_t kCompressFrom = 2001;

// The Windows and OS/2 rows: what the two families share, and where they part.
FileDefaults sectionedTargetDefaults(std::string_view extension, std::string_view base, bool windows, bool enhanced) {
    // Fields a row does not set keep the FileDefaults values: Component, Yes, NUL, no shell text,
    // Copy.
    FileDefaults row;
    const std::string shellText(base);
    if (extension == "EXE") {
        row = {"Shell", "Yes", "NUL", shellText, SizeRule::Compress};
    } else if (extension == "TXT") {
        row = {"Shell", "Yes", "NUL", shellText, SizeRule::Copy};
    } else if (extension == "KVP") {
        // KVP and ZIP change only the prompt, so such files are copied whatever their size.
        row.prompt = enhanced ? "Pat" : "Yes";
    } else if (extension == "ZIP") {
        row.prompt = enhanced ? "Zip" : "Yes";
    } else if (extension == "DLL") {
        row = {"Component", "No", "DLL", "", SizeRule::Compress};
    } else if (windows && (extension == "VBX" || extension == "OCX")) {
        row = {"Component", "No", "TOS", "", SizeRule::Compress};
    } else if (windows && extension == "HLP") {
        row = {"Shell", "Yes", "NUL", shellText + " HELP", SizeRule::Compress};
    } else if (windows && extension == "WRI") {
        row = {"Shell", "Yes", "NUL", shellText, SizeRule::Compress};
    } else {
        // Any other extension keeps the default row and is copied or compressed by its size.
        row.sizeRule = SizeRule::BySize;
    }
    return row;
}

FileDefaults dosDefaults(std::string_view extension, const CurrentProject& project) {
    FileDefaults row;
    // The project's patch and unzip flags pick the prompt. TXT keeps Copy, and every other
    // extension, EXE included, goes by size.
    if (extension == "KVP")
        row.prompt = project.patch ? "Pat" : "Yes";
    else if (extension == "ZIP")
        row.prompt = project.unzip ? "Zip" : "Yes";
    else if (extension != "TXT")
        row.sizeRule = SizeRule::BySize;
    return row;
}

void applySizeRule(store::Record& record, SizeRule rule) {
    // The real size is truncated toward zero before any rule uses it.
    const auto size = static_cast<std::int64_t>(std::trunc(record.real(msf::FSIZE)));
    const std::string shortName(record.text(msf::FNAME));
    // 2000 bytes gives Copy; 2001 gives CompressKeepName.
    if (rule == SizeRule::BySize) rule = size < kCompressFrom ? SizeRule::Copy : SizeRule::CompressKeepName;
    if (rule == SizeRule::Copy) {
        record.setText(msf::FSTATUS, "Copy");
        record.setNumber(msf::DSIZE, size);
        record.setText(msf::DNAME, shortName);
        return;
    }
    record.setText(msf::FSTATUS, "Compress");
    record.setNumber(msf::DSIZE, compressedSize(size));
    std::string diskName = shortName;
    // "SETUP.EXE" becomes "SETUP.EX_" on the disk; with 10000 bytes DSIZE is 6000.
    if (rule == SizeRule::Compress && !diskName.empty()) diskName.back() = '_';
    record.setText(msf::DNAME, diskName);
}

void applyDefaults(store::Record& record, const FileDefaults& row) {
    record.setText(msf::FTYTPE, row.type);
    record.setText(msf::FILEPROMPT, row.prompt);
    record.setText(msf::SYSFILE, row.override);
    record.setText(msf::PMTEXT, row.shellText);
    // Patch name, shell parameters and unzipped size are reset on every apply.
    record.setText(msf::NAMETOPATCH, "");
    record.setText(msf::SHELLPARAMS, "");
    record.setNumber(msf::UNZSIZE, 0);
    applySizeRule(record, row.sizeRule);
}

}  // namespace

void startSourceRecord(store::Record& record, const FoundFile& file) {
    record.clear();
    record.setText(msf::FNAME, file.shortName);
    record.setText(msf::FPATH, file.directory);
    record.setReal(msf::FSIZE, static_cast<double>(file.size));
    record.setNumber(msf::FDISK, 0);
    record.setNumber(msf::FDSET, 0);
    record.setText(msf::DISKLABEL, "");
    record.setText(msf::DESTNAME, "");
    record.setNumber(msf::LFNSUP, 0);
    record.setText(msf::LONGFILENAME, file.longName);
}

std::string fileExtension(std::string_view shortName) {
    // "README.TXT" gives "TXT", "MAKEFILE" gives "MAK", "A.B" gives "B".
    const auto dot = shortName.find('.');
    return std::string(dot == std::string_view::npos ? shortName.substr(0, 3) : shortName.substr(dot + 1, 3));
}

std::string baseName(std::string_view shortName) { return std::string(shortName.substr(0, shortName.find('.'))); }

FileDefaults extensionDefaults(std::string_view shortName, const CurrentProject& project) {
    const std::string extension = fileExtension(shortName);
    // Only the exact text "DOS" takes the DOS table; every other target takes the sectioned one.
    if (project.targetOs == "DOS") return dosDefaults(extension, project);
    const bool windows = project.targetOs == "W16" || project.targetOs == "W32";
    return sectionedTargetDefaults(extension, baseName(shortName), windows, project.enhanced != 0);
}

// Integer arithmetic: 999 gives 5994 / 10 = 599.
std::int64_t compressedSize(std::int64_t size) { return size * 6 / 10; }

void applyPlainDefaults(store::Record& record) { applyDefaults(record, FileDefaults{}); }

void applyExtensionDefaults(store::Record& record, const CurrentProject& project) {
    applyDefaults(record, extensionDefaults(record.text(msf::FNAME), project));
}

}  // namespace vorn::authoring
