/*
 * Encodes one file in uu or xx form and decodes it back. Encoding maps each group of three bytes
 * to four characters of a 64-character set, one line per cells * 3 bytes, each line led by a
 * character for its byte count. The lines are wrapped in a banner and in "begin" and "end" lines.
 * The Decoder finds the "begin" line, first reading a custom character set if a "table" line comes
 * before it, then decodes lines through a reverse table until "end". Both directions refuse to
 * write onto their input or onto a folder, ask before overwriting, and write through a buffered
 * Writer.
 */
#include "kvtools/uucode.h"

#include <system_error>
#include <vector>

#include "kvtools/io.h"
#include "kvtools/names.h"
#include "kvtools/text.h"

namespace vorn::kvtools::uu {

namespace {

using ui::Answer;
using ui::Buttons;
using ui::Icon;

constexpr std::string_view kXxCharacters = "+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

bool startsWith(std::string_view line, std::string_view prefix) { return line.substr(0, prefix.size()) == prefix; }

bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

// "begin %o %s": the name, or empty when the line does not carry one.
std::string beginLineName(std::string_view line) {
    std::size_t i = 5;  // after "begin"
    auto skipBlanks = [&] {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    };
    skipBlanks();
    std::size_t digits = i;
    while (i < line.size() && line[i] >= '0' && line[i] <= '7') ++i;
    if (i == digits) return {};
    skipBlanks();
    std::size_t start = i;
    while (i < line.size() && !isLineEnd(line[i]) && line[i] != ' ' && line[i] != '\t') ++i;
    return std::string(line.substr(start, i - start));
}

// A name from a "begin" line, kept inside the folder it is written to.
std::string safeName(std::string_view name) {
    std::string base = fileNamePart(name);
    return base == "." || base == ".." ? std::string() : base;
}

bool ask(Feedback& feedback, const std::string& text, const std::string& caption) {
    return feedback.message({caption, text, Buttons::YesNo, Icon::None, std::nullopt}) == Answer::Yes;
}

// The codecs never write onto the file they read, nor onto a folder.
bool unfitForOutput(const fs::path& output, std::string_view input) {
    std::error_code ec;
    return fs::is_directory(output, ec) || sameFile(output.string(), input);
}

class Writer {
public:
    // Reserving past the flush mark lets a line appended after the last check fit without
    // reallocating.
    explicit Writer(std::FILE* stream) : stream_(stream) { buffer_.reserve(kFlushAt + 4096); }
    std::string& buffer() { return buffer_; }
    void flushIfFull() {
        if (buffer_.size() >= kFlushAt) flush();
    }
    void flush() {
        if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), stream_) != buffer_.size())
            failed_ = true;
        buffer_.clear();
    }
    bool failed() const { return failed_; }

private:
    static constexpr std::size_t kFlushAt = 1 << 18;
    std::FILE* stream_;
    std::string buffer_;
    bool failed_ = false;
};

}  // namespace

// Value 0 is '`' and values 1 to 63 are characters 33 to 95, so every character is printable and
// none is a blank.
CharacterSet uuSet() {
    CharacterSet set{};
    set[0] = '`';
    for (int i = 1; i < 64; ++i) set[i] = static_cast<char>(32 + i);
    return set;
}

CharacterSet xxSet() {
    CharacterSet set{};
    for (int i = 0; i < 64; ++i) set[i] = kXxCharacters[i];
    return set;
}

// Entries are indexed by the character modulo 128, matching the "& 127" the decoder applies. Two
// characters that land on the same entry make the set unusable, and nothing is returned. With
// blankIsZero, ' ' also decodes to 0, as '`' does.
std::optional<ReverseTable> reverseTable(const CharacterSet& set, bool blankIsZero) {
    ReverseTable table;
    table.fill(kInvalid);
    for (int i = 0; i < 64; ++i) {
        std::uint8_t& entry = table[static_cast<unsigned char>(set[i]) % 128];
        if (entry != kInvalid) return std::nullopt;
        entry = static_cast<std::uint8_t>(i);
    }
    if (blankIsZero) table[' '] = 0;
    return table;
}

bool checkCellsPerLine(int cells, Feedback& feedback) {
    if (cells >= kMinCells && cells <= kMaxCells) return true;
    feedback.message(
        {"Invalid Cells Per Line", "Acceptable Value Range Between  15 and 20", Buttons::Ok, Icon::None, std::nullopt});
    return false;
}

void encodeLine(std::span<const std::uint8_t> bytes, const CharacterSet& set, std::string& out) {
    const std::size_t n = bytes.size();
    // The lead character encodes the line's byte count; cells of 15 to 20 give at most 60 bytes,
    // so the count fits in 6 bits.
    out += set[n & 63];
    for (std::size_t i = 0; i < n; i += 3) {
        std::uint8_t b0 = bytes[i];
        // A short last group is padded with zero bytes and still written as four characters; the
        // count character tells the decoder how many bytes are real.
        std::uint8_t b1 = i + 1 < n ? bytes[i + 1] : 0;
        std::uint8_t b2 = i + 2 < n ? bytes[i + 2] : 0;
        const char group[4] = {set[b0 >> 2], set[((b0 << 4) | (b1 >> 4)) & 63], set[((b1 << 2) | (b2 >> 6)) & 63],
                               set[b2 & 63]};
        out.append(group, 4);
    }
}

std::string encodedFileName(const EncodeRequest& request) {
    std::string_view extension = request.xx ? "xxe" : "uue";
    std::string name = request.output.empty() ? request.source : request.output;
    std::size_t start = fileNameStart(name);
    // The extension starts at the first dot of the last component. Without an output name,
    // "C:\DATA\A.TAR.GZ" becomes "C:\DATA\A.uue". With an output name, "OUT" and "OUT." both
    // become "OUT.uue", while "OUT.TXT" stays as it is.
    std::size_t dot = name.find('.', start);
    if (request.output.empty()) {
        if (dot == std::string::npos)
            name += '.';
        else
            name.erase(dot + 1);
        return name + std::string(extension);
    }
    if (dot == std::string::npos) return name + "." + std::string(extension);
    if (dot + 1 == name.size()) return name + std::string(extension);
    return name;
}

bool uuencode(const EncodeRequest& request, Feedback& feedback) {
    if (!checkCellsPerLine(request.cells, feedback)) return false;
    const CharacterSet set = request.xx ? xxSet() : uuSet();

    feedback.status(1, formatText(" Reading %s", request.source.c_str()));
    const fs::path sourcePath = hostPath(request.source);
    std::error_code ec;
    const bool regular = fs::is_regular_file(sourcePath, ec);
    // The size is used only for the banner and for the progress ticker.
    const std::uintmax_t size = regular ? fs::file_size(sourcePath, ec) : 0;
    File source = regular && !ec ? openForReading(sourcePath) : File();
    if (!source) {
        feedback.status(1, formatText("Error opening %s ", request.source.c_str()));
        return false;
    }

    const std::string output = encodedFileName(request);
    const fs::path outputPath = hostPath(output);
    feedback.status(1, "Working");
    if (unfitForOutput(outputPath, request.source)) {
        feedback.status(1, formatText("Error opening %s ", output.c_str()));
        return false;
    }
    // symlink_status makes a dangling link count as existing, so the question is asked for it too.
    if (fs::exists(fs::symlink_status(outputPath, ec)) && !ask(feedback, output, "exists - Overwrite?")) return false;

    feedback.status(1, formatText(" Writing %s", output.c_str()));
    File encoded = openForWriting(outputPath);
    if (!encoded) {
        feedback.status(1, formatText("Error opening %s ", output.c_str()));
        return false;
    }
    feedback.status(1, " Working!");

    Writer writer(encoded.get());
    std::string& out = writer.buffer();
    const std::string name = fileNamePart(request.source);
    out +=
        formatText("section %2d/%-2d  file %s size %li [QEDEC V1.1]\n\n", 1, 1, name.c_str(), static_cast<long>(size));
    out += "The cut things are here because people wanted them\n\n";
    out += "BEGIN----------------------CUT HERE--------------------------\n";
    out += formatText("begin 644 %s\n", name.c_str());

    const std::size_t lineBytes = static_cast<std::size_t>(request.cells) * 3;
    // The block holds 1024 whole lines, so a full read splits into full lines and only the final
    // line can be short.
    std::vector<std::uint8_t> block(lineBytes * 1024);
    FiftiethTicker ticker(size);
    std::uint64_t read = 0;
    std::size_t got;
    while ((got = std::fread(block.data(), 1, block.size(), source.get())) > 0) {
        for (std::size_t at = 0; at < got; at += lineBytes) {
            encodeLine(std::span(block).subspan(at, std::min(lineBytes, got - at)), set, out);
            out += '\n';
        }
        writer.flushIfFull();
        read += got;
        if (ticker.passed(read)) {
            feedback.status(1, "This May Take Some Time");
            feedback.pump();
        }
    }
    // A line holding only the zero count ends the data before "end".
    out += set[0];
    out += "\nend\n";
    out += "END------------------------CUT HERE--------------------------\n";
    writer.flush();
    bool readFailed = std::ferror(source.get()) != 0;
    if (writer.failed() || !closeWritten(encoded)) {
        feedback.status(1, formatText("Error writing to %s ", output.c_str()));
        return false;
    }
    // A read error is reported only after the output has been written and closed.
    if (readFailed) {
        feedback.status(1, formatText("Error opening %s ", request.source.c_str()));
        return false;
    }
    feedback.status(1, "Done");
    return true;
}

namespace {

// Holds the decoding state shared across the steps of run. The reverse table starts as the uu or
// xx set and can be replaced by a "table" block, or by the xx set if the first data line calls for
// it. lineNumber_ counts every line read, for the corruption messages. corrupt_ makes run report
// failure but does not stop decoding.
class Decoder {
public:
    Decoder(const DecodeRequest& request, Feedback& feedback) : request_(request), feedback_(feedback) {}

    bool run();

private:
    bool findBegin(LineReader& lines);
    void readTable(LineReader& lines);
    void decodeLine(std::string_view line, Writer& writer);
    void corrupted(char c) {
        corrupt_ = true;
        feedback_.status(1, formatText("File Corrupted: Bad Line %i: %c ", lineNumber_, c));
    }
    std::optional<std::string_view> nextLine(LineReader& lines) {
        auto line = lines.next();
        if (line) ++lineNumber_;
        return line;
    }

    const DecodeRequest& request_;
    Feedback& feedback_;
    std::string file_;
    ReverseTable table_{};
    int lineNumber_ = 0;
    std::string beginName_;
    std::string pendingBegin_;  // a "begin" line met while a table was read
    bool corrupt_ = false;
};

void Decoder::readTable(LineReader& lines) {
    // Collects the next 64 characters across lines, skipping line ends, NUL and bytes of 128 and
    // above. Blanks do count. A "begin " line ends the table early and is stored as a copy in
    // pendingBegin_. If the table is short or has duplicates, the previous table stays in use.
    CharacterSet gathered{};
    int count = 0;
    while (count < 64) {
        auto line = nextLine(lines);
        if (!line) break;
        if (startsWith(*line, "begin ")) {
            pendingBegin_.assign(*line);
            break;
        }
        for (char c : *line) {
            auto byte = static_cast<unsigned char>(c);
            if (isLineEnd(c) || byte == 0 || byte >= 128) continue;
            gathered[count++] = c;
            if (count == 64) break;
        }
    }
    if (count < 64) {
        feedback_.status(1, "Invalid character table! (not enough characters in table)");
    } else if (auto table = reverseTable(gathered, false)) {
        table_ = *table;
    } else {
        feedback_.status(1, "Invalid character table! (table build failed)");
    }
}

bool Decoder::findBegin(LineReader& lines) {
    while (auto line = nextLine(lines)) {
        // After a table, decoding starts only if the table was ended by a "begin" line; otherwise
        // the search for "begin" goes on.
        if (startsWith(*line, "table")) {
            readTable(lines);
            if (!pendingBegin_.empty()) {
                beginName_ = beginLineName(pendingBegin_);
                return true;
            }
            continue;
        }
        if (startsWith(*line, "begin ")) {
            beginName_ = beginLineName(*line);
            return true;
        }
    }
    return false;
}

void Decoder::decodeLine(std::string_view line, Writer& writer) {
    // The count character says how many bytes the line holds, e.g. 'M' (77) maps to 45 in the uu
    // set. A count outside the table skips the line after a corruption message.
    std::uint8_t count = table_[static_cast<unsigned char>(line[0]) & 127];
    if (count == kInvalid) {
        corrupted(line[0]);
        return;
    }
    std::size_t end = line.size();
    while (end > 1 && isLineEnd(line[end - 1])) --end;
    std::string& out = writer.buffer();
    // Whole groups of three bytes are written, then the output is cut back to count bytes.
    // Example: count 1 gives one group, and 2 of its 3 bytes are dropped.
    const std::size_t groups = (count + 2u) / 3u;
    std::size_t at = out.size();
    out.resize(at + groups * 3);
    char* o = out.data() + at;
    // The characters after the count character, with line ends already stripped.
    const std::size_t available = end - 1;
    for (std::size_t g = 0; g < groups; ++g, o += 3) {
        const std::size_t base = 1 + 4 * g;
        std::uint8_t v[4];
        if (4 * g + 4 <= available) {
            for (int j = 0; j < 4; ++j) v[j] = table_[static_cast<unsigned char>(line[base + j]) & 127];
            // Valid values lie between 0 and 63, so bit 0x40 is clear in all four when every one
            // is valid. Only when some value has that bit does each character get checked; bad
            // characters are reported and decode as 0.
            if (((v[0] | v[1] | v[2] | v[3]) & 0x40) != 0) {
                for (int j = 0; j < 4; ++j)
                    if (v[j] == kInvalid) {
                        corrupted(line[base + j]);
                        v[j] = 0;
                    }
            }
        } else {
            // A line cut short (trailing blanks lost in transport): the missing characters are 0.
            for (std::size_t j = 0; j < 4; ++j) {
                if (4 * g + j >= available) {
                    v[j] = 0;
                    continue;
                }
                v[j] = table_[static_cast<unsigned char>(line[base + j]) & 127];
                if (v[j] == kInvalid) {
                    corrupted(line[base + j]);
                    v[j] = 0;
                }
            }
        }
        o[0] = static_cast<char>((v[0] << 2) | (v[1] >> 4));
        o[1] = static_cast<char>((v[1] << 4) | (v[2] >> 2));
        o[2] = static_cast<char>((v[2] << 6) | v[3]);
    }
    out.resize(at + count);
    writer.flushIfFull();
}

bool Decoder::run() {
    if (!checkCellsPerLine(request_.cells, feedback_)) return false;
    // Both built-in sets have 64 distinct characters, so reverseTable returns a table here. Only
    // the uu table also accepts ' ' as 0.
    table_ = *reverseTable(request_.xx ? xxSet() : uuSet(), !request_.xx);
    file_ = request_.file;
    if (!hasExtension(file_)) {
        // "DATA" and "DATA." both become "DATA.uue" (or ".xxe").
        if (file_.empty() || file_.back() != '.') file_ += '.';
        file_ += request_.xx ? "xxe" : "uue";
    }

    feedback_.status(1, "Working");
    feedback_.status(1, formatText("Reading %s", file_.c_str()));
    const fs::path inputPath = hostPath(file_);
    std::error_code ec;
    File input = fs::is_directory(inputPath, ec) ? File() : openForReading(inputPath);
    if (!input) {
        feedback_.status(1, formatText("Unable to open %s ", file_.c_str()));
        return false;
    }
    std::error_code sizeError;
    const std::uintmax_t size = fs::file_size(inputPath, sizeError);
    LineReader lines(input.get(), 255);
    if (!findBegin(lines)) {
        feedback_.status(1, "Unable to find begin line!");
        return false;
    }

    // Without an alternate name, the output goes next to the input under the begin line's last
    // path component. If the begin line gives no name, the output path is the input's folder,
    // which unfitForOutput rejects.
    const std::string output =
        request_.useAlternateName ? request_.alternateName : directoryPart(file_) + safeName(beginName_);
    const fs::path outputPath = hostPath(output);
    if (unfitForOutput(outputPath, file_)) {
        feedback_.status(1, formatText("Error opening %s ", output.c_str()));
        return false;
    }
    if (fs::exists(fs::symlink_status(outputPath, ec)) && !ask(feedback_, output, "Exists - Overwrite?")) return false;
    feedback_.status(1, formatText("Writing %s ", output.c_str()));
    File decoded = openForWriting(outputPath);
    if (!decoded) {
        feedback_.status(1, formatText("Error opening %s ", output.c_str()));
        return false;
    }
    feedback_.status(1, " Working!");

    Writer writer(decoded.get());
    FiftiethTicker ticker(sizeError ? 0 : size);
    bool ended = false;
    auto line = nextLine(lines);
    if (line) {
        // If the first data line's count character is not in the current table but is in the xx
        // set, the rest is decoded as xx. If it is in neither, the run fails before anything is
        // written.
        auto first = static_cast<unsigned char>((*line)[0]) & 127;
        if (table_[first] == kInvalid) {
            const ReverseTable xx = *reverseTable(xxSet(), false);
            if (xx[first] == kInvalid) {
                feedback_.status(1, "Bad count byte!");
                feedback_.status(1, formatText("Error in %s ", file_.c_str()));
                return false;
            }
            table_ = xx;
        }
    }
    for (; line; line = nextLine(lines)) {
        // Any line starting with "end" stops decoding. Without one, everything up to the end of
        // the input is decoded, and a status message reports the missing line.
        if (startsWith(*line, "end")) {
            ended = true;
            break;
        }
        decodeLine(*line, writer);
        if (ticker.passed(lines.consumed())) {
            feedback_.status(1, "This May Take Some Time");
            feedback_.pump();
        }
    }
    if (!ended) feedback_.status(1, "'end' line not found!");
    writer.flush();
    if (writer.failed() || !closeWritten(decoded)) {
        feedback_.status(1, formatText("Error writing to %s ", output.c_str()));
        return false;
    }
    feedback_.status(1, "Done");
    // The output stays on disk even when the result is false because of a missing "end" line or
    // corrupt characters.
    return ended && !corrupt_;
}

}  // namespace

bool uudecode(const DecodeRequest& request, Feedback& feedback) { return Decoder(request, feedback).run(); }

}  // namespace vorn::kvtools::uu
