/*
 * Tests ArchiveWriter and ArchiveReader, a byte stream with escaped length prefixes for strings
 * and counts. Its references are tagged so that new classes, new objects and earlier objects share
 * one running index. Each test writes with the writer, compares the bytes in hex where the layout
 * matters, and reads them back. The reader needs adopt() after each New reference so that later
 * back references resolve, and it throws ArchiveError on a tag or length the stream cannot back.
 */
#include "designer/archive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn::designer {
namespace {

// Writes two upper-case hex digits per byte, separated by blanks.
std::string hex(std::string_view bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

TEST(Archive, StringLengthPrefixes) {
    struct Case {
        std::size_t length;
        std::string prefix;
    };
    // Below 255, a length takes one byte. From 255 to 65533 it is FF and two little-endian bytes,
    // so 255 becomes FF FF 00. From 65534 it is FF FF FF and four bytes, so 70000, which is
    // 0x11170, becomes 70 11 01 00.
    const std::vector<Case> cases = {
        {0, "00"},
        {254, "FE"},
        {255, "FF FF 00"},
        {65533, "FF FD FF"},
        {65534, "FF FF FF FE FF 00 00"},
        {70000, "FF FF FF 70 11 01 00"},
    };
    for (const auto& c : cases) {
        ArchiveWriter out;
        out.string(std::string(c.length, 'a'));
        // The prefix is what remains once the trailing payload is cut off.
        EXPECT_EQ(hex(out.bytes().substr(0, out.bytes().size() - c.length)), c.prefix) << c.length;
        ArchiveReader in(out.bytes());
        EXPECT_EQ(in.string().size(), c.length);
        EXPECT_TRUE(in.atEnd());
    }
}

TEST(Archive, CountsUseTheEscapeFromFFFF) {
    for (std::size_t n : {std::size_t{0}, std::size_t{0xFFFE}, std::size_t{0xFFFF}, std::size_t{0x12345}}) {
        ArchiveWriter out;
        out.count(n);
        // Counts below 0xFFFF take two bytes; from 0xFFFF they take FF FF and four more bytes.
        EXPECT_EQ(out.bytes().size(), n < 0xFFFF ? 2u : 6u);
        ArchiveReader in(out.bytes());
        EXPECT_EQ(in.count(), n);
    }
}

TEST(Archive, ClassesAndObjectsShareOneCounter) {
    int a = 0, b = 0, c = 0;
    ArchiveWriter out;
    EXPECT_TRUE(out.reference(&a, "CA"));   // class 1, object 2
    EXPECT_TRUE(out.reference(&b, "CB"));   // class 3, object 4
    EXPECT_TRUE(out.reference(&c, "CA"));   // class 1 again, object 5
    EXPECT_FALSE(out.reference(&b, "CB"));  // object 4
    EXPECT_FALSE(out.reference(nullptr, "CA"));
    // A new class is written as FF FF, a 00 00 field, a two-byte name length and the name. A back
    // reference to class 1 is 01 80, the index with 0x8000 set. Object 4 is 04 00, and null is 00
    // 00.
    EXPECT_EQ(hex(out.bytes()),
              "FF FF 00 00 02 00 43 41 "
              "FF FF 00 00 02 00 43 42 "
              "01 80 "
              "04 00 "
              "00 00");

    ArchiveReader in(out.bytes());
    using Kind = ArchiveReader::Reference::Kind;
    auto r = in.reference();
    EXPECT_EQ(r.kind, Kind::New);
    EXPECT_EQ(r.className, "CA");
    // Adopting records the object under its index, so reference 4 later resolves to &b.
    in.adopt(&a);
    r = in.reference();
    EXPECT_EQ(r.className, "CB");
    in.adopt(&b);
    r = in.reference();
    EXPECT_EQ(r.kind, Kind::New);
    EXPECT_EQ(r.className, "CA");
    in.adopt(&c);
    r = in.reference();
    EXPECT_EQ(r.kind, Kind::Earlier);
    EXPECT_EQ(r.object, &b);
    EXPECT_EQ(in.reference().kind, Kind::Null);
    EXPECT_TRUE(in.atEnd());
}

TEST(Archive, IndexesFrom7FFFTakeTheLongForm) {
    // Class "C" takes index 1, then objects 2.. up to past 0x7FFF.
    std::vector<char> objects(0x8002);
    ArchiveWriter out;
    for (auto& o : objects) out.reference(&o, "C");
    const std::size_t before = out.bytes().size();
    // 0x7FFF cannot be written short, since FF 7F is the escape, so it follows as four bytes;
    // 0x7FFE still fits in two.
    out.reference(&objects[0x7FFD], "C");  // index 0x7FFF
    out.reference(&objects[0x7FFC], "C");  // index 0x7FFE
    EXPECT_EQ(hex(out.bytes().substr(before)), "FF 7F FF 7F 00 00 FE 7F");

    ArchiveReader in(out.bytes());
    for (auto& o : objects) {
        ASSERT_EQ(in.reference().kind, ArchiveReader::Reference::Kind::New);
        in.adopt(&o);
    }
    EXPECT_EQ(in.reference().object, &objects[0x7FFD]);
    EXPECT_EQ(in.reference().object, &objects[0x7FFC]);
}

TEST(Archive, BigClassIndexCarriesBit31) {
    std::vector<char> objects(0x7FFF);
    ArchiveWriter out;
    for (auto& o : objects) out.reference(&o, "A");  // class 1, objects 2..0x8000
    char late = 0, later = 0;
    out.reference(&late, "B");  // class 0x8001 (new), object 0x8002
    const std::size_t before = out.bytes().size();
    out.reference(&later, "B");  // class index 0x8001 in the long form
    // Class 0x8001 is too large for the short form, so it is written after FF 7F as four bytes
    // with bit 31 set: 0x80008001.
    EXPECT_EQ(hex(out.bytes().substr(before)), "FF 7F 01 80 00 80");

    ArchiveReader in(out.bytes());
    // Reads every A object and the first B, adopting one pointer for all, so only the indexes
    // advance.
    for (std::size_t i = 0; i < objects.size() + 1; ++i) {
        ASSERT_EQ(in.reference().kind, ArchiveReader::Reference::Kind::New);
        in.adopt(&objects[0]);
    }
    auto r = in.reference();
    EXPECT_EQ(r.kind, ArchiveReader::Reference::Kind::New);
    EXPECT_EQ(r.className, "B");
}

TEST(Archive, HostileTagsAreRefused) {
    const std::vector<std::string> streams = {
        std::string("\x05\x00", 2),                   // object never written
        std::string("\x01\x80", 2),                   // class never written
        std::string("\xFF\xFF\x01\x00\x01\x00X", 7),  // schema 1
        std::string("\xFF\xFF\x00\x00\x00\x00", 6),   // empty class name
        std::string("\xFF\xFF\x00\x00\x50\x00X", 7),  // name longer than the stream
        std::string("\xFF\x7F\x09\x00\x00\x00", 6),   // long-form object never written
        std::string("\xFF", 1),                       // half a tag
    };
    for (const auto& s : streams) {
        ArchiveReader in(s);
        EXPECT_THROW(in.reference(), ArchiveError) << s.size();
    }
    // The reader keeps a view: the bytes must outlive it.
    const std::string halfLength("\xFF\xFE\xFF", 3);
    ArchiveReader strings(halfLength);
    EXPECT_THROW(strings.string(), ArchiveError);
    // After the escapes, the four length bytes ask for 0x7FFFFFFF bytes, far more than the stream
    // holds.
    const std::string hugeLength("\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 7);
    ArchiveReader longString(hugeLength);
    EXPECT_THROW(longString.string(), ArchiveError);
}

}  // namespace
}  // namespace vorn::designer
