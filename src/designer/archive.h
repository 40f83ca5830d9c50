// The object archive: the one binary encoding of every designer file. Primitive values are
// little-endian; objects are tagged by class on first sight and referenced by index after,
// with one index counter shared by classes and objects, so shared and cyclic pointers
// survive a round trip.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vorn::designer {

// A stream that cannot be read: truncated, a wrong tag, a wrong class or schema. Thrown
// inside the designer library only; its public functions turn it into a message.
class ArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every class the designer stores has this schema; a stored class with another is refused.
inline constexpr std::uint16_t kSchema = 0;

class ArchiveWriter {
public:
    void byte(std::uint8_t);
    void word(std::uint16_t);
    void dword(std::uint32_t);
    void int32(std::int32_t value) { dword(static_cast<std::uint32_t>(value)); }
    void string(std::string_view);
    void count(std::size_t);
    void nullReference() { word(0); }
    // Writes the reference to `object` of class `className`. Returns true when this is the
    // object's first reference: the caller then writes its fields.
    bool reference(const void* object, std::string_view className);

    const std::string& bytes() const { return out_; }
    std::string take() { return std::move(out_); }

private:
    void index(std::uint32_t value, bool isClass);

    std::string out_;
    std::unordered_map<std::string, std::uint32_t> classes_;
    struct ObjectKey {
        const void* object;
        std::uint32_t classIndex;
        bool operator==(const ObjectKey&) const = default;
    };
    struct ObjectKeyHash {
        std::size_t operator()(const ObjectKey& key) const {
            return std::hash<const void*>()(key.object) ^ (std::size_t{key.classIndex} << 1);
        }
    };
    std::unordered_map<ObjectKey, std::uint32_t, ObjectKeyHash> objects_;
    std::uint32_t next_ = 1;
};

class ArchiveReader {
public:
    explicit ArchiveReader(std::string_view data) : data_(data) {}

    std::uint8_t byte();
    std::uint16_t word();
    std::uint32_t dword();
    std::int32_t int32() { return static_cast<std::int32_t>(dword()); }
    std::string string();
    std::size_t count();

    // What a reference names.
    struct Reference {
        enum class Kind { Null, New, Earlier } kind = Kind::Null;
        std::string className;         // New and Earlier: the object's class
        const void* object = nullptr;  // Earlier: the object registered for it
    };
    // Reads an object reference. For a New one the caller creates the object, registers it
    // with adopt() before reading its fields (so that fields may refer back to it).
    Reference reference();
    void adopt(const void* object);

    bool atEnd() const { return pos_ == data_.size(); }
    std::size_t position() const { return pos_; }

private:
    void need(std::size_t n) const;

    std::string_view data_;
    std::size_t pos_ = 0;
    // Index → class name (for classes) or object; a slot reserved for a new object is
    // filled by adopt().
    struct Slot {
        bool isClass = false;
        std::string className;
        const void* object = nullptr;
    };
    std::vector<Slot> slots_{Slot{}};  // slot 0: the null reference
    std::size_t pendingObject_ = 0;
};

}  // namespace vorn::designer
