// The self-extractor engine: walks the archive appended to a stub in 4-byte words and lists
// or extracts its entries, in the Win32 or the OS/2 form of texts and reactions.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "unzip/archive_input.h"
#include "unzip/decompressors.h"
#include "unzip/local_header.h"
#include "unzip/run_stop.h"

namespace vorn::unzip {

enum class Form { Win32, Os2 };

// The text that a stop shows. `installerStub`: the OS/2 short-read text names the
// installer-starting stub's component.
std::string_view stopText(Stop, Form, bool installerStub);

struct RunTotals {
    std::uint64_t files = 0;
    std::uint64_t uncompressed = 0;
    std::uint64_t compressed = 0;
    bool encryptedSeen = false;

    void add(const LocalHeader&);
};

// Percent saved, rounded up from tenths; 0 when nothing was saved.
int compressionRatio(std::uint64_t uncompressed, std::uint64_t compressed);
// The listing lines (mark 0xF8 for an encrypted entry).
std::string entryLine(Form, const LocalHeader&);
std::string totalsLine(Form, const RunTotals&);
// "copy", "unshrink", "expand", "explod", "", "inflat", "unknown".
std::string_view methodVerb(std::uint16_t method);

extern const char* const kNotABoundZipFile;

// Name patterns that restrict a run: a directory prefix compared without regard to case, then
// base name and extension with "?" and "*"; ".*" matches any extension. No patterns: all.
class Selection {
public:
    Selection() = default;
    explicit Selection(std::vector<std::string> patterns) : patterns_(std::move(patterns)) {}
    bool selects(std::string_view entryName) const;

private:
    std::vector<std::string> patterns_;
};

// What a run shows and asks; the stub's dialog implements it.
class RunView {
public:
    virtual ~RunView() = default;
    // One line into the output list and the status line.
    virtual void addLine(std::string_view) = 0;
    // A Yes/No question; true for Yes.
    virtual bool askYesNo(std::string_view caption, std::string_view text) = 0;
    // The OS/2 form's standard output.
    virtual void console(std::string_view) = 0;
    // Whether the user has confirmed a cancel since the last entry.
    virtual bool cancelConfirmed() = 0;
};

// Called by walkArchive before the first record, for every local header (name read, extra
// field skipped; the handler leaves the stream after the entry's data), and after the last.
// A handler stops the run by throwing RunStopped.
class ArchiveHandler {
public:
    virtual ~ArchiveHandler() = default;
    virtual void start() {}
    virtual void entry(ArchiveInput&, const LocalHeader&) = 0;
    virtual void end() {}
};

// Reads the archive from its first byte; the condition that stopped the run, if any.
std::optional<Stop> walkArchive(ArchiveInput&, ArchiveHandler&);

class ListEntry : public ArchiveHandler {
public:
    ListEntry(Form form, RunView& view, Selection selection = {})
        : form_(form), view_(view), selection_(std::move(selection)) {}
    void entry(ArchiveInput&, const LocalHeader&) override;
    void end() override;
    const RunTotals& totals() const { return totals_; }

private:
    Form form_;
    RunView& view_;
    Selection selection_;
    RunTotals totals_;
};

class ExtractEntry : public ArchiveHandler {
public:
    ExtractEntry(Form form, RunView& view, std::filesystem::path target, Selection selection = {})
        : form_(form), view_(view), target_(std::move(target)), selection_(std::move(selection)) {}
    void start() override;
    void entry(ArchiveInput&, const LocalHeader&) override;
    void end() override;
    const RunTotals& totals() const { return totals_; }
    // "Extraction Complete %d files processed" and the like, set at the end of the walk.
    const std::string& resultText() const { return resultText_; }

private:
    void extractFile(ArchiveInput&, const LocalHeader&);
    void skipData(ArchiveInput&, const LocalHeader&);

    Form form_;
    RunView& view_;
    std::filesystem::path target_;
    Selection selection_;
    RunTotals totals_;
    std::string resultText_;
    Decompressors decompressors_;
    OutputWindow window_;
};

}  // namespace vorn::unzip
