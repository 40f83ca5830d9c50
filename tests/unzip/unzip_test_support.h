// Shared pieces of the extraction tests: a recording run view and small archive builders.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "support/environment.h"
#include "support/files.h"
#include "support/temporary_folder.h"
#include "unzip/sfx_engine.h"

namespace vorn::unzip::test {

namespace fs = std::filesystem;

using test_support::readBytes;
using test_support::ScopedEnvironment;
using test_support::TemporaryFolder;
using test_support::writeFile;

class RecordingView : public RunView {
public:
    void addLine(std::string_view line) override { lines.emplace_back(line); }
    bool askYesNo(std::string_view caption, std::string_view text) override {
        questions.push_back(std::string(caption) + "|" + std::string(text));
        bool yes = answers.empty() ? false : answers.front();
        if (!answers.empty()) answers.pop_front();
        return yes;
    }
    void console(std::string_view text) override { consoleLines.emplace_back(text); }
    bool cancelConfirmed() override { return cancel; }

    std::vector<std::string> lines, questions, consoleLines;
    std::deque<bool> answers;
    bool cancel = false;
};

// One entry of a hand-made archive.
struct RawEntry {
    std::string name;
    std::vector<std::uint8_t> data;  // the compressed bytes as stored
    std::uint16_t method = 0;
    std::uint16_t flags = 0;
    std::uint32_t crc = 0;
    std::uint32_t uncompressedSize = 0;
    std::uint32_t compressedSize = 0xFFFFFFFF;  // default: data.size()
    std::uint16_t dosDate = 0x5A21;             // 2025-01-01
    std::uint16_t dosTime = 0x6000;             // 12:00:00
};

std::vector<std::uint8_t> bytesOf(std::string_view text);
std::uint32_t crcOf(const std::vector<std::uint8_t>&);
// A stored entry of `content`.
RawEntry storedEntry(std::string name, std::string_view content);
// A deflated entry of `content` (raw deflate by zlib).
RawEntry deflatedEntry(std::string name, std::string_view content);
// Local headers and data one after the other, then a central directory and its end record.
std::vector<std::uint8_t> buildArchive(const std::vector<RawEntry>&);

struct RunOutcome {
    std::optional<Stop> stop;
    RunTotals totals;
    std::string result;
};
RunOutcome extract(const fs::path& archive, const fs::path& target, RecordingView&, Form = Form::Win32);
RunOutcome list(const fs::path& archive, RecordingView&, Form = Form::Win32);

}  // namespace vorn::unzip::test
