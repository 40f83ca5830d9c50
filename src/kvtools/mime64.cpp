/*
 * Encodes one file as a MIME base64 body behind a Content-Type and Content-transfer-encoding
 * header, and splits a text file of base64 sections back into files. Encoding reads the source in
 * blocks of whole 45-byte lines, appends their text to a Writer's buffer and flushes that buffer
 * once per block. Decoding runs a SectionDecoder, which handles one section at a time: it reads
 * header lines until the first line that looks like data, chooses the output name and checks the
 * encoding, then decodes lines until the section ends. A section whose output is the input file
 * itself goes to kTemporaryFile, which replaces the input only after the whole input has been read
 * and closed.
 */
#include "kvtools/mime64.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "kvtools/io.h"
#include "kvtools/names.h"
#include "kvtools/text.h"
#include "platform/ascii_case.h"

namespace vorn::kvtools::mime {

namespace {

// Standard base64 order: a 6-bit value v is written as kAlphabet[v], so 0 is 'A' and 63 is '/'.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Three bytes become four characters, so 45 bytes make 15 groups.
constexpr std::size_t kLineBytes = 45;  // 60 characters
// Decoded values only run from 0 to 63, so this marker never collides with a real value.
constexpr std::uint8_t kNotInAlphabet = 0xFF;

// Builds the reverse of kAlphabet, with one entry per byte value: 'A' maps to 0 and '/' to 63.
// Every other byte, '=' included, maps to kNotInAlphabet.
constexpr std::array<std::uint8_t, 256> makeValues() {
    std::array<std::uint8_t, 256> values{};
    for (auto& v : values) v = kNotInAlphabet;
    for (int i = 0; i < 64; ++i) values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
    return values;
}
constexpr std::array<std::uint8_t, 256> kValues = makeValues();

bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

std::string_view withoutLineEnd(std::string_view line) {
    while (!line.empty() && isLineEnd(line.back())) line.remove_suffix(1);
    return line;
}

// A data line has at least one character before its line end, and every character is in the
// alphabet or is '='. A header such as "Content-Type: x" fails on ':' and the blank. The empty
// line that ends the headers also fails, so it is read as one more header line.
bool isDataLine(std::string_view line) {
    line = withoutLineEnd(line);
    if (line.empty()) return false;
    for (char c : line)
        if (kValues[static_cast<unsigned char>(c)] == kNotInAlphabet && c != '=') return false;
    return true;
}

// Strips blanks and tabs from the front; strips blanks, tabs and line ends from the back.
std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || isLineEnd(text.back())))
        text.remove_suffix(1);
    return text;
}

// The fields of a header line after its first one, split at blanks and ';'.
std::vector<std::string_view> furtherFields(std::string_view value) {
    // Example: " base64\r\n" gives {"base64"}, and "7bit; x" gives {"7bit", "x"}. A value made
    // only of separators gives no fields.
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < value.size()) {
        std::size_t start = value.find_first_not_of(" \t;\r\n", i);
        if (start == std::string_view::npos) break;
        std::size_t end = value.find_first_of(" \t;\r\n", start);
        if (end == std::string_view::npos) end = value.size();
        fields.push_back(value.substr(start, end - start));
        i = end;
    }
    return fields;
}

bool isNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '/' ||
           c == '.';
}

// The "name" parameter of a Content-Type value, cut at its first character outside
// letters, digits, '-', '/' and '.'; nothing when it has none.
std::optional<std::string> nameParameter(std::string_view value) {
    // Walks the ';'-separated parameters. For "text/plain; charset=US-ASCII; name=FILE.BIN\n",
    // "text/plain" has no '=', "charset" is not "name", and the third parameter gives "FILE.BIN",
    // cut at the '\n'. The loop runs while start <= size, so the last parameter is also examined;
    // start then steps to size + 1 and the loop ends.
    std::size_t start = 0;
    while (start <= value.size()) {
        std::size_t end = value.find(';', start);
        if (end == std::string_view::npos) end = value.size();
        std::string_view parameter = value.substr(start, end - start);
        std::size_t equals = parameter.find('=');
        if (equals != std::string_view::npos && platform::equalsNoCase(trim(parameter.substr(0, equals)), "name")) {
            std::string_view text = parameter.substr(equals + 1);
            while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
            std::size_t cut = 0;
            while (cut < text.size() && isNameCharacter(text[cut])) ++cut;
            // "name=" with nothing after it, or a quoted value, gives an empty string rather than
            // nothing, because '"' is not a name character.
            return std::string(text.substr(0, cut));
        }
        start = end + 1;
    }
    return std::nullopt;
}

// Collects output in memory and writes it in large chunks. A short fwrite sets the failure flag,
// and the flag stays set for the rest of the run. The buffer is cleared whether or not the write
// succeeded.
class Writer {
public:
    explicit Writer(std::FILE* stream) : stream_(stream) {}
    std::vector<char>& buffer() { return buffer_; }
    void flush() {
        if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), stream_) != buffer_.size())
            failed_ = true;
        buffer_.clear();
    }
    void flushIfFull() {
        // 1 << 18 is 256 KiB; the decoders call this after each line so the buffer stays bounded.
        if (buffer_.size() >= (1u << 18)) flush();
    }
    bool failed() const { return failed_; }

private:
    std::FILE* stream_;
    std::vector<char> buffer_;
    bool failed_ = false;
};

// Appends the base64 text of `bytes` (a whole number of lines but for the last) with line ends.
void encodeLines(const std::uint8_t* bytes, std::size_t size, std::vector<char>& out) {
    // Sizes the output in one resize, which counts only the last line as partial. Example: 100
    // bytes gives 3 lines (45, 45 and 10 bytes), (100 + 2) / 3 * 4 = 136 characters (60 + 60 + 16)
    // and 3 line ends.
    std::size_t lines = (size + kLineBytes - 1) / kLineBytes;
    std::size_t at = out.size();
    out.resize(at + (size + 2) / 3 * 4 + lines);
    char* o = out.data() + at;
    while (size > 0) {
        std::size_t take = size < kLineBytes ? size : kLineBytes;
        std::size_t i = 0;
        for (; i + 3 <= take; i += 3) {
            std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
            o[0] = kAlphabet[v >> 18];
            o[1] = kAlphabet[(v >> 12) & 63];
            o[2] = kAlphabet[(v >> 6) & 63];
            o[3] = kAlphabet[v & 63];
            o += 4;
        }
        // The last 1 or 2 bytes are padded to four characters with '='. Example: the single byte
        // 0x4D gives v = 0x4D0000, whose 6-bit groups 19 and 16 produce "TQ==".
        if (i < take) {
            std::uint32_t v = std::uint32_t{bytes[i]} << 16;
            if (i + 1 < take) v |= std::uint32_t{bytes[i + 1]} << 8;
            o[0] = kAlphabet[v >> 18];
            o[1] = kAlphabet[(v >> 12) & 63];
            o[2] = i + 1 < take ? kAlphabet[(v >> 6) & 63] : '=';
            o[3] = '=';
            o += 4;
        }
        *o++ = '\n';
        bytes += take;
        size -= take;
    }
}

}  // namespace

// Fails with a status message when the source is not a regular file, or when the output names the
// same file as the source. The second check comes before openForWriting, which would otherwise
// open the source itself for output.
bool mimeEncode(std::string_view sourceName, std::string_view outputName, Feedback& feedback) {
    const std::string source(sourceName);
    const std::string output(outputName);
    const fs::path sourcePath = hostPath(source);
    std::error_code ec;
    File input = fs::is_regular_file(sourcePath, ec) ? openForReading(sourcePath) : File();
    if (!input) {
        feedback.status(1, formatText("%s file not found", source.c_str()));
        return false;
    }
    const fs::path outputPath = hostPath(output);
    File encoded = sameFile(output, source) ? File() : openForWriting(outputPath);
    if (!encoded) {
        feedback.status(1, formatText("Couldn't open %s for output", output.c_str()));
        return false;
    }
    feedback.status(1, formatText("Creating %s", output.c_str()));

    Writer writer(encoded.get());
    // The header carries only the source's last path component, so a decoder that honours it
    // writes into its own folder.
    std::string header =
        formatText("Content-Type: text/plain; charset=US-ASCII; name=%s\n", fileNamePart(source).c_str());
    header += "Content-transfer-encoding: base64\n\n";
    writer.buffer().assign(header.begin(), header.end());
    // 2048 whole lines (92160 bytes) per read, so each full block ends on a line boundary and only
    // the final read can leave a short last line.
    std::vector<std::uint8_t> block(kLineBytes * 2048);
    std::size_t got;
    while ((got = std::fread(block.data(), 1, block.size(), input.get())) > 0) {
        encodeLines(block.data(), got, writer.buffer());
        writer.flush();
        feedback.pump();
    }
    writer.flush();
    // A read error is reported under the same "Error writing" status as a write failure.
    const bool readFailed = std::ferror(input.get()) != 0;
    if (writer.failed() || !closeWritten(encoded) || readFailed) {
        feedback.status(1, formatText("Error writing to %s ", output.c_str()));
        return false;
    }
    feedback.status(1, "DONE");
    return true;
}

namespace {

// Decodes every section of one input file. The name typed by the caller is used only for the first
// section, and only when section names are not wanted. temporaryUsed_ limits the input file to
// being the output of one section. lossReported_ records any truncated section so that run returns
// false after still decoding the rest.
class SectionDecoder {
public:
    SectionDecoder(std::string decodedFile, std::string outputName, bool useSectionNames, Feedback& feedback)
        : decodedFile_(std::move(decodedFile)),
          typedName_(std::move(outputName)),
          useSectionNames_(useSectionNames),
          feedback_(feedback) {}

    bool run();

private:
    enum class End { Complete, Stop };
    // Header phase and data phase of one section; nothing when the file ended in its headers.
    std::optional<End> section(LineReader& lines, bool first);
    End decodeData(LineReader& lines, std::string_view firstLine, const std::string& name, Writer& writer);
    // Gives the temporary file the decoded file's name when a section wrote to it.
    void settleTemporary();

    std::string decodedFile_;
    std::string typedName_;
    bool useSectionNames_;
    Feedback& feedback_;
    bool temporaryUsed_ = false;
    bool lossReported_ = false;
};

bool SectionDecoder::run() {
    const fs::path inputPath = hostPath(decodedFile_);
    std::error_code ec;
    File input = fs::is_directory(inputPath, ec) ? File() : openForReading(inputPath);
    if (!input) {
        feedback_.status(1, formatText("%s file not found", decodedFile_.c_str()));
        return false;
    }
    // Loops while sections complete. A Stop result leaves end set and makes run fail. If the file
    // ends inside a section's headers, end is empty, and the run finishes normally.
    LineReader lines(input.get(), 79);
    bool first = true;
    std::optional<End> end;
    while ((end = section(lines, first)) && *end == End::Complete) first = false;
    // Closes the input before settleTemporary removes it and renames the temporary file onto its
    // name.
    input.reset();
    settleTemporary();
    if (end) return false;
    feedback_.status(1, "DONE");
    return !lossReported_;
}

std::optional<SectionDecoder::End> SectionDecoder::section(LineReader& lines, bool first) {
    // For every section other than the first, or whenever section names are wanted, the name comes
    // from the Content-Type header alone.
    const bool typedNameServes = first && !useSectionNames_;
    std::string name = typedNameServes ? typedName_ : std::string();
    bool base64 = true;
    std::optional<std::string_view> line;
    // Header lines run up to the first data line. A line without ':' is treated as a field name
    // with an empty value.
    while ((line = lines.next()) && !isDataLine(*line)) {
        std::size_t colon = line->find(':');
        std::string_view field = trim(line->substr(0, colon == std::string_view::npos ? line->size() : colon));
        std::string_view value = colon == std::string_view::npos ? std::string_view() : line->substr(colon + 1);
        if (platform::equalsNoCase(field, "Content-Type")) {
            if (!typedNameServes)
                if (auto parameter = nameParameter(value)) {
                    name = fileNamePart(*parameter);
                    // fileNamePart removes any directory, and "." or ".." is cleared so that it
                    // cannot name a folder.
                    if (name == "." || name == "..") name.clear();
                }
        } else if (platform::equalsNoCase(field, "Content-transfer-encoding")) {
            // A Content-transfer-encoding header clears the flag unless one of its fields is
            // "base64". A section without that header stays base64.
            base64 = false;
            for (std::string_view f : furtherFields(value))
                if (platform::equalsNoCase(f, "base64")) base64 = true;
        }
    }
    if (!line) return std::nullopt;

    if (!base64) {
        feedback_.status(1, formatText("Section %s not MIME base64", name.c_str()));
        feedback_.status(1, "No filename given for subsequent section");
        return End::Stop;
    }
    if (name.empty()) {
        feedback_.status(1, "No filename given for subsequent section");
        return End::Stop;
    }
    feedback_.status(1, formatText("Creating %s", name.c_str()));
    File output;
    // Writing straight onto the input would truncate text not yet read, so this output goes to a
    // temporary file created exclusively. A second section with this name stops the run.
    if (sameFile(name, decodedFile_)) {
        if (temporaryUsed_) {
            feedback_.status(1, formatText("More than one output file named %s", name.c_str()));
            return End::Stop;
        }
        output = createExclusively(hostPath(kTemporaryFile));
        temporaryUsed_ = static_cast<bool>(output);
    } else {
        std::error_code ec;
        // A folder is never opened; output then stays empty and the open error below is reported.
        if (!fs::is_directory(hostPath(name), ec)) output = openForWriting(hostPath(name));
    }
    if (!output) {
        feedback_.status(1, formatText("Couldn't open %s for output", name.c_str()));
        feedback_.status(1, "No filename given for subsequent section");
        return End::Stop;
    }
    // The first data line is a view into the reader's buffer: take it before reading on.
    const std::string firstLine(*line);
    Writer writer(output.get());
    End end = decodeData(lines, firstLine, name, writer);
    writer.flush();
    if (writer.failed() || !closeWritten(output)) {
        feedback_.status(1, formatText("Error writing to %s ", name.c_str()));
        return End::Stop;
    }
    return end;
}

SectionDecoder::End SectionDecoder::decodeData(LineReader& lines, std::string_view firstLine, const std::string& name,
                                               Writer& writer) {
    std::uint32_t accumulator = 0;
    int quantum = 0;  // characters of the current group of four
    std::vector<char>& out = writer.buffer();
    std::optional<std::string_view> line = firstLine;
    for (; line; line = lines.next()) {
        // A line whose first character sorts below '+' (43) ends the section: this covers empty
        // lines, lines that start with a blank, and control characters. Leftover characters of an
        // unfinished group of four are reported as possible loss.
        const unsigned char lead = static_cast<unsigned char>((*line)[0]);
        if (lead == '\n' || lead == '\r' || lead < 43) {
            if (quantum != 0) {
                feedback_.status(
                    1, formatText("Unexpected end of section in %s last few bytes may have been lost", name.c_str()));
                lossReported_ = true;
            }
            return End::Complete;
        }
        for (char c : *line) {
            if (isLineEnd(c)) break;
            std::uint8_t value = kValues[static_cast<unsigned char>(c)];
            // '=' padding ends the section without a loss report, even though quantum may be
            // nonzero.
            if (value == kNotInAlphabet) return End::Complete;  // '=' or a foreign character
            accumulator = (accumulator << 6) | value;
            // Each character adds 6 bits, and a byte is complete after the 2nd, 3rd and 4th
            // characters of a group. Shifting by 4, 2 and then 0 bits takes it; the char cast
            // keeps only the low 8 bits, so the higher bits of the accumulator never matter.
            // Example: "TQ" gives (19 << 6 | 16) >> 4 = 0x4D.
            if (quantum != 0) out.push_back(static_cast<char>(accumulator >> (6 - 2 * quantum)));
            quantum = (quantum + 1) & 3;
        }
        writer.flushIfFull();
    }
    // Reached only when the input ended in the middle of data lines.
    if (quantum != 0) {
        feedback_.status(
            1, formatText("Unexpected end of file encountered in %s last few bytes may have been lost", name.c_str()));
        lossReported_ = true;
    }
    return End::Complete;
}

void SectionDecoder::settleTemporary() {
    // Errors from remove and rename go into ec and are not reported.
    if (!temporaryUsed_) return;
    std::error_code ec;
    const fs::path target = hostPath(decodedFile_);
    fs::remove(target, ec);
    fs::rename(hostPath(kTemporaryFile), target, ec);
}

}  // namespace

// Builds a decoder for a single run; the decoder's state covers all sections of one input.
bool mimeDecode(std::string_view decodedFile, std::string_view outputName, bool useSectionNames, Feedback& feedback) {
    return SectionDecoder(std::string(decodedFile), std::string(outputName), useSectionNames, feedback).run();
}

}  // namespace vorn::kvtools::mime
