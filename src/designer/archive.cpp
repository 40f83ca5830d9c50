/*
 * Encodes and decodes the designer's archive format. The writer appends little-endian values to
 * one string. It takes indices from a single counter: first for a class the first time its name is
 * seen, then for each new (address, class) pair. The reader rebuilds the same numbering in its
 * slot vector, pushing a class slot and then an object slot in the order the writer counted them.
 * After each New reference, the reader's caller must call adopt() before reading another
 * reference, so that later references can name that object.
 */
#include "designer/archive.h"

namespace vorn::designer {

namespace {

// 0xFFFF opens a class written in full. A tag with the top bit set names an earlier class, and one
// without it names an earlier object. 0x7FFF says a 32-bit value follows.
constexpr std::uint16_t kNewClassTag = 0xFFFF;
constexpr std::uint16_t kClassTag = 0x8000;
constexpr std::uint16_t kBigObjectTag = 0x7FFF;
constexpr std::uint32_t kBigClassTag = 0x80000000;
// The longest class name a reader accepts (the class library's own limit).
constexpr std::size_t kMaxClassName = 63;

}  // namespace

void ArchiveWriter::byte(std::uint8_t value) { out_.push_back(static_cast<char>(value)); }

// Low byte first: word(0x1234) appends 0x34 and then 0x12.
void ArchiveWriter::word(std::uint16_t value) {
    byte(static_cast<std::uint8_t>(value));
    byte(static_cast<std::uint8_t>(value >> 8));
}

void ArchiveWriter::dword(std::uint32_t value) {
    word(static_cast<std::uint16_t>(value));
    word(static_cast<std::uint16_t>(value >> 16));
}

// The length prefix widens in steps. 200 bytes take one byte. 300 take 0xFF and then the word 300.
// 0xFFFE or more take 0xFF, 0xFFFF and a dword, so a word of 0xFFFE is never written and the
// reader keeps it as the wide-string marker.
void ArchiveWriter::string(std::string_view text) {
    const std::size_t length = text.size();
    if (length < 0xFF) {
        byte(static_cast<std::uint8_t>(length));
    } else if (length < 0xFFFE) {
        byte(0xFF);
        word(static_cast<std::uint16_t>(length));
    } else {
        byte(0xFF);
        word(0xFFFF);
        dword(static_cast<std::uint32_t>(length));
    }
    out_.append(text);
}

// Uses the same escape as string(): 70000 is written as 0xFFFF followed by the dword 70000.
void ArchiveWriter::count(std::size_t n) {
    if (n < 0xFFFF) {
        word(static_cast<std::uint16_t>(n));
    } else {
        word(0xFFFF);
        dword(static_cast<std::uint32_t>(n));
    }
}

// Values below 0x7FFF fit in the word, with the top bit marking a class: class 5 is written as
// 0x8005 and object 5 as 0x0005. Larger values are written as 0x7FFF and a dword whose top bit
// marks a class.
void ArchiveWriter::index(std::uint32_t value, bool isClass) {
    if (value < kBigObjectTag) {
        word(static_cast<std::uint16_t>(isClass ? (kClassTag | value) : value));
    } else {
        word(kBigObjectTag);
        dword(isClass ? (kBigClassTag | value) : value);
    }
}

bool ArchiveWriter::reference(const void* object, std::string_view className) {
    if (!object) {
        nullReference();
        return false;
    }
    // An object is known by its address and class together: a record and its first member
    // share an address.
    std::string name(className);
    auto knownClass = classes_.find(name);
    if (knownClass != classes_.end()) {
        if (auto known = objects_.find({object, knownClass->second}); known != objects_.end()) {
            index(known->second, false);
            return false;
        }
        // A known class but a new object: the class index goes out with its tag, and the object
        // takes the next index below.
        index(knownClass->second, true);
    } else {
        // First object of an unseen class: with next_ at 1, the class takes index 1 and the object
        // index 2, the same order in which the reader pushes its slots.
        word(kNewClassTag);
        word(kSchema);
        word(static_cast<std::uint16_t>(name.size()));
        out_.append(name);
        knownClass = classes_.emplace(std::move(name), next_++).first;
    }
    // A later reference() with the same address and class finds this entry and writes only its
    // index.
    objects_.emplace(ObjectKey{object, knownClass->second}, next_++);
    return true;
}

void ArchiveReader::need(std::size_t n) const {
    // Compares against the remaining bytes, so the check cannot overflow however large an n is
    // read from the stream.
    if (data_.size() - pos_ < n) throw ArchiveError("unexpected end of file");
}

std::uint8_t ArchiveReader::byte() {
    need(1);
    return static_cast<std::uint8_t>(data_[pos_++]);
}

std::uint16_t ArchiveReader::word() {
    std::uint16_t low = byte();
    return static_cast<std::uint16_t>(low | (byte() << 8));
}

std::uint32_t ArchiveReader::dword() {
    std::uint32_t low = word();
    return low | (static_cast<std::uint32_t>(word()) << 16);
}

std::string ArchiveReader::string() {
    std::size_t length = byte();
    // Mirrors the writer's prefixes; a word of 0xFFFE marks a wide string, which this reader
    // refuses.
    if (length == 0xFF) {
        length = word();
        if (length == 0xFFFE) throw ArchiveError("wide-character strings are not supported");
        if (length == 0xFFFF) length = dword();
    }
    need(length);
    std::string text(data_.substr(pos_, length));
    pos_ += length;
    return text;
}

std::size_t ArchiveReader::count() {
    std::size_t n = word();
    if (n == 0xFFFF) n = dword();
    return n;
}

ArchiveReader::Reference ArchiveReader::reference() {
    const std::uint16_t tag = word();
    std::uint32_t value = 0;
    if (tag == kBigObjectTag) {
        value = dword();
    } else {
        // Moves the 16-bit class bit to bit 31 so both tag forms are tested alike. 0x8001 becomes
        // 0x80000001, class index 1. 0xFFFF becomes 0x80007FFF, which takes the class path and is
        // then recognised as a new class.
        value = (static_cast<std::uint32_t>(tag & kClassTag) << 16) | (tag & ~kClassTag);
    }

    Reference ref;
    if (!(value & kBigClassTag)) {
        if (value == 0) return ref;
        // An earlier reference must name an object slot that adopt() has already filled; a class
        // slot or a still pending slot is refused.
        if (value >= slots_.size() || slots_[value].isClass || !slots_[value].object)
            throw ArchiveError("reference to an unknown object");
        ref.kind = Reference::Kind::Earlier;
        ref.className = slots_[value].className;
        ref.object = slots_[value].object;
        return ref;
    }

    if (tag == kNewClassTag) {
        if (word() != kSchema) throw ArchiveError("stored class has a different schema");
        const std::size_t length = word();
        if (length == 0 || length > kMaxClassName) throw ArchiveError("bad class name");
        need(length);
        ref.className.assign(data_.substr(pos_, length));
        pos_ += length;
        // The class slot is pushed before the object slot below, in the writer's order of indices.
        slots_.push_back(Slot{true, ref.className, nullptr});
    } else {
        const std::uint32_t index = value & ~kBigClassTag;
        if (index >= slots_.size() || !slots_[index].isClass) throw ArchiveError("reference to an unknown class");
        ref.className = slots_[index].className;
    }
    ref.kind = Reference::Kind::New;
    // Remembered so that adopt() can fill this slot; slot 0 is the null reference, so 0 means
    // nothing is pending.
    pendingObject_ = slots_.size();
    slots_.push_back(Slot{false, ref.className, nullptr});
    return ref;
}

void ArchiveReader::adopt(const void* object) {
    // Called with no New reference pending, or a second time, this leaves the slots untouched.
    if (pendingObject_ != 0) slots_[pendingObject_].object = object;
    pendingObject_ = 0;
}

}  // namespace vorn::designer
