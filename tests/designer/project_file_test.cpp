/*
 * Tests the binary project archive and its JSON form against bytes built by hand. `Bytes` writes
 * the archive primitives and numbers objects the way the reader does. `handProject` lays out the
 * smallest project the designer makes, with a callback for the form's event tree. The tests
 * require byte-identical save after load, also through JSON. They require damaged files, bad JSON
 * and mutated bytes to give a message rather than a project, and nesting to be bounded.
 */
#include "designer/project_file.h"
#include "designer/project_json.h"
#include "sample_project.h"

#include <gtest/gtest.h>

#include <random>

namespace vorn::designer {
namespace {

// Builds archive bytes by hand from the byte layout, counting indexes itself.
class Bytes {
public:
    // Little-endian: low byte first.
    Bytes& word(std::uint16_t v) {
        s_ += static_cast<char>(v & 0xFF);
        s_ += static_cast<char>(v >> 8);
        return *this;
    }
    // Low word first, so the bytes are in little-endian order.
    Bytes& dword(std::uint32_t v) {
        return word(static_cast<std::uint16_t>(v)).word(static_cast<std::uint16_t>(v >> 16));
    }
    // A single length byte, so this helper only writes strings shorter than 255 characters. Longer
    // ones use the 0xFF prefix the 300-character test exercises.
    Bytes& str(const std::string& t) {
        s_ += static_cast<char>(t.size());
        s_ += t;
        return *this;
    }
    // A new object of `cls`: a class record on the class's first use, its index after.
    Bytes& object(const std::string& cls) {
        // A first use writes a 0xFFFF tag, a zero word, the name length and the name, and the
        // class takes an index. A later use writes 0x8000 plus that index. Classes and objects
        // draw from one counter. Example: "CProject" gets class 1 and object 2, then
        // "CCorvinCodeCinch" gets class 3 and object 4.
        auto it = classes_.find(cls);
        if (it == classes_.end()) {
            word(0xFFFF).word(0).word(static_cast<std::uint16_t>(cls.size()));
            s_ += cls;
            classes_[cls] = next_++;
        } else {
            word(static_cast<std::uint16_t>(0x8000 | it->second));
        }
        // The word written and then cut off leaves no bytes. The new object then takes the next
        // index, and that index is what later back references write.
        return word(0), s_.resize(s_.size() - 2), lastObject_ = next_++, *this;
    }
    std::uint16_t lastObject() const { return lastObject_; }
    const std::string& bytes() const { return s_; }

private:
    std::string s_;
    std::map<std::string, std::uint16_t> classes_;
    // Counting starts at 1, because a zero word stands for "no object" in the event links.
    std::uint16_t next_ = 1;
    std::uint16_t lastObject_ = 0;
};

// The smallest project the designer makes, with `events` writing the form's event tree.
std::string handProject(const std::function<void(Bytes&)>& events, bool withSettingName = true) {
    // Order: the project, a code block of 20 strings with "hello" at index 10, then the setting's
    // seven strings and four numbers. The setting name follows only in the current format. Then
    // come a list holding one 500 by 400 form, four empty lists, and a list holding the
    // dictionary.
    Bytes b;
    b.object("CProject");
    b.object("CCorvinCodeCinch");
    for (int i = 0; i < 20; ++i) b.str(i == 10 ? "hello" : "");
    b.object("CSystemSetting").str("Proj").str("C:\\out\\").str("").str("").str("").str("").str("-g");
    b.dword(0).dword(0).dword(1).dword(0);
    if (withSettingName) b.str("Default");
    b.object("CCorvinObList").str("").object("CObList").word(1);
    b.object("CFormData");
    for (std::uint32_t v : {0u, 10u, 10u, 1u, 50u, 50u, 500u, 400u}) b.dword(v);
    b.str("MainForm").str("Form").dword(1).dword(1).dword(0).dword(0);
    events(b);
    b.dword(0).dword(0xC0C0C0).word(0);
    for (int list = 0; list < 4; ++list) b.object("CCorvinObList").str("").object("CObList").word(0);
    b.object("CCorvinObList").str("").object("CObList").word(1);
    b.object("CDict").str("Dictionary").str("").dword(0).word(0);
    return b.bytes();
}

// A zero reference means the form has no event tree.
void noEvents(Bytes& b) { b.word(0); }

// Root, "Initialize", "Close"; `closePrev` is what the second event names as its previous.
std::function<void(Bytes&)> twoEvents(bool damaged = false, bool secondHasParent = false) {
    // The references are object indexes taken from `lastObject`. With `damaged`, "Close" names the
    // root instead of "Initialize" as its previous node, which the reader refuses.
    return [=](Bytes& b) {
        b.object("CEventItem").str("").dword(1).word(0);
        const std::uint16_t root = b.lastObject();
        b.object("CEventItem").str("Initialize").dword(2).word(0).word(0);
        const std::uint16_t first = b.lastObject();
        b.object("CEventItem").str("Close").dword(2).word(damaged ? root : first).word(0).word(0);
        // The second child's parent link may be left at zero or name the root; both shapes must
        // load and save back unchanged.
        b.word(secondHasParent ? root : 0);
        b.word(root);       // the first child's parent
        b.word(0).word(0);  // root: next, parent
    };
}

// Every field read from the hand-made bytes is checked, and saving must reproduce the input
// exactly.
TEST(ProjectFile, HandWrittenProjectOpensAndSavesTheSameBytes) {
    const std::string bytes = handProject(noEvents);
    auto loaded = loadProject(bytes);
    ASSERT_TRUE(loaded) << loaded.error;
    const CProject& p = *loaded.value;
    EXPECT_EQ(p.codeCinch[10], "hello");
    EXPECT_EQ(p.setting.name, "Proj");
    EXPECT_EQ(p.setting.codePath, "C:\\out\\");
    EXPECT_EQ(p.setting.compilerFlags, "-g");
    EXPECT_EQ(p.setting.debugOutput, 1);
    EXPECT_EQ(p.setting.settingName, "Default");
    ASSERT_EQ(p.forms.items.size(), 1u);
    EXPECT_EQ(p.forms.items[0]->name(), "MainForm");
    EXPECT_EQ(p.forms.items[0]->width, 500);
    ASSERT_NE(p.dictionary(), nullptr);
    EXPECT_EQ(p.dictionary()->name, "Dictionary");
    EXPECT_EQ(saveProject(p), bytes);
}

// A project built in memory with the same settings must serialise to exactly the hand-made layout.
TEST(ProjectFile, NewProjectMatchesTheHandWrittenLayout) {
    CSystemSetting setting;
    setting.name = "Proj";
    setting.codePath = "C:\\out\\";
    setting.compilerFlags = "-g";
    setting.kind = 0;
    setting.multithreaded = 0;
    setting.debugOutput = 1;
    setting.settingName = "Default";
    auto project = newProject(setting);
    project->codeCinch[10] = "hello";
    // Lists 6 and 7 are written although empty: class tag, then an empty list.
    EXPECT_EQ(saveProject(*project), handProject(noEvents));
}

// For each shape the first child holds the parent reference, and the second holds it only when the
// file gave one. Bytes survive both a plain save and a trip through JSON.
TEST(ProjectFile, EventTreesKeepTheirShape) {
    for (bool secondHasParent : {false, true}) {
        const std::string bytes = handProject(twoEvents(false, secondHasParent));
        auto loaded = loadProject(bytes);
        ASSERT_TRUE(loaded) << loaded.error;
        const auto& root = loaded.value->forms.items[0]->common.events;
        ASSERT_TRUE(root);
        ASSERT_EQ(root->children.size(), 2u);
        EXPECT_EQ(root->children[1]->text, "Close");
        EXPECT_TRUE(root->children[0]->parentReference);
        EXPECT_EQ(root->children[1]->parentReference, secondHasParent);
        EXPECT_EQ(saveProject(*loaded.value), bytes);
        // The same through JSON.
        auto again = projectFromJson(projectToJson(*loaded.value));
        ASSERT_TRUE(again) << again.error;
        EXPECT_EQ(saveProject(*again.value), bytes);
    }
    // A tree made by the model is stored the way the hand-written one is.
    CSystemSetting setting;
    // A tree from `newEventTree` gives its second child no parent reference, the same as the
    // default hand-made shape.
    auto project = newProject(setting);
    project->forms.items[0]->common.events = newEventTree(Initialize | Close);
    auto loaded = loadProject(saveProject(*project));
    ASSERT_TRUE(loaded) << loaded.error;
    EXPECT_FALSE(loaded.value->forms.items[0]->common.events->children[1]->parentReference);
}

TEST(ProjectFile, DamagedFilesAreRefusedWithAReason) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    std::string wrongClass = handProject(noEvents);
    // The replacement has the same length, so only the class name is wrong and the rest of the
    // layout still lines up.
    wrongClass.replace(wrongClass.find("CFormData"), 9, "CFormDatX");
    std::string badKind = saveProject(*sample::richProject());
    // The empty reason in the old-format case matches any message, so it only requires a refusal.
    const std::vector<Case> cases = {
        {"sibling naming the wrong previous node", handProject(twoEvents(true)), "damaged event tree"},
        {"unknown element class", wrongClass, "found CFormDatX where CFormData belongs"},
        {"old-format reader on a current file", handProject(noEvents), ""},
        {"empty file", "", "unexpected end of file"},
    };
    for (const auto& c : cases) {
        // The reader option is set only for the case whose label starts with "old".
        auto loaded = loadProject(c.bytes, {std::string(c.what).starts_with("old")});
        EXPECT_FALSE(loaded) << c.what;
        EXPECT_FALSE(loaded.value) << c.what;
        EXPECT_NE(loaded.error.find(c.reason), std::string::npos) << c.what << ": " << loaded.error;
    }
}

// The old format reads a file that lacks the setting name and leaves it empty. The current reader
// refuses those same bytes.
TEST(ProjectFile, OldFormatReadsFilesWithoutTheSettingName) {
    auto loaded = loadProject(handProject(noEvents, false), {true});
    ASSERT_TRUE(loaded) << loaded.error;
    EXPECT_EQ(loaded.value->setting.settingName, "");
    EXPECT_FALSE(loadProject(handProject(noEvents, false)));
}

// Both project kinds must give identical bytes after load and after JSON. The JSON written again
// must also match the first JSON text.
TEST(ProjectFile, RichProjectRoundTripsThroughFileAndJson) {
    for (int kind : {0, 1}) {
        const std::string bytes = saveProject(*sample::richProject(kind));
        auto loaded = loadProject(bytes);
        ASSERT_TRUE(loaded) << loaded.error;
        EXPECT_EQ(saveProject(*loaded.value), bytes);
        const std::string json = projectToJson(*loaded.value);
        auto fromJson = projectFromJson(json);
        ASSERT_TRUE(fromJson) << fromJson.error;
        EXPECT_EQ(saveProject(*fromJson.value), bytes);
        EXPECT_EQ(projectToJson(*fromJson.value), json);
    }
}

// Every byte value 0–255 goes into one string. The 300-character name is too long for a single
// length byte.
TEST(ProjectFile, EveryByteValueSurvivesJson) {
    auto project = sample::richProject();
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    project->codeCinch[0] = all;
    project->setting.name = std::string(300, 'x');  // the 0xFF string prefix
    const std::string bytes = saveProject(*project);
    auto back = projectFromJson(projectToJson(*project));
    ASSERT_TRUE(back) << back.error;
    EXPECT_EQ(saveProject(*back.value), bytes);
}

// Each bad document must be refused with a message naming the member path or the reason. The value
// 4294967296 is 2^32, one past the largest 32-bit unsigned value.
TEST(ProjectFile, BadJsonIsRefusedNamingTheMember) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"setting": {"kind": "one"}})", "$.setting.kind"},
        {R"({"setting": {"kind": 4294967296}})", "out of range"},
        {R"({"forms": {"items": [{"controls": [{"kind": "slider"}]}]}})", "unknown control kind"},
        {R"({"codeCinch": {"Import": "\u4e00"}})", "Windows-1252"},
        {R"({"unused1": {"items": [1]}})", "must be empty"},
        {R"([1, 2])", "not a JSON object"},
        {R"({"forms": )", "parse error"},
    };
    for (const auto& [json, reason] : cases) {
        auto loaded = projectFromJson(json);
        EXPECT_FALSE(loaded) << json;
        EXPECT_NE(loaded.error.find(reason), std::string::npos) << json << ": " << loaded.error;
    }
    // Members left out take the defaults of new objects.
    auto sparse = projectFromJson(R"({"forms": {"items": [{"tagId": "F", "controls": [{"kind": "radioButton"}]}]}})");
    ASSERT_TRUE(sparse) << sparse.error;
    const auto& control = *sparse.value->forms.items[0]->controls[0];
    EXPECT_EQ(std::get<RadioButtonData>(control.block).groupName, "Group1");
    EXPECT_EQ(sparse.value->setting.name, "UnTitled");
}

TEST(ProjectFile, AnyBytesGiveAProjectOrAMessage) {
    const std::string bytes = saveProject(*sample::richProject());
    // Every prefix is cut short: each of the first 600 lengths, then every 13th. Each must be
    // refused with a non-empty message.
    for (std::size_t n = 0; n < bytes.size(); n += (n < 600 ? 1 : 13)) {
        auto loaded = loadProject(std::string_view(bytes).substr(0, n));
        EXPECT_FALSE(loaded) << n;
        EXPECT_FALSE(loaded.error.empty());
    }
    // The fixed seed makes the 3000 rounds of four random byte changes the same on every run.
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        std::string mutated = bytes;
        for (int k = 0; k < 4; ++k) mutated[random() % mutated.size()] = static_cast<char>(random());
        auto loaded = loadProject(mutated);
        // A mutated file may still load. Then saving it must give bytes that load again without
        // error.
        if (loaded) {
            EXPECT_EQ(loadProject(saveProject(*loaded.value)).error, "");
        }
    }
}

TEST(ProjectFile, DeepTreesAreBounded) {
    // A chain of 10,000 nested first children: each node opens another before it ends.
    Bytes b;
    std::string bytes = handProject([](Bytes& e) {
        // The existing comment covers the chain. Loading must stop with a "too deep" message
        // rather than recursing without limit.
        for (int i = 0; i < 10000; ++i) e.object("CEventItem").str("").dword(4).word(0);
    });
    auto loaded = loadProject(bytes);
    EXPECT_FALSE(loaded);
    EXPECT_NE(loaded.error.find("too deep"), std::string::npos) << loaded.error;
}

// The settings list stores each setting without its setting name, so "not stored" comes back
// empty. The first setting keeps the default kind, written as 1, and the second writes 0.
TEST(SettingsList, StoredWithoutTheSettingName) {
    CSystemSetting first;
    first.name = "Default";
    first.settingName = "not stored";
    CSystemSetting second;
    second.name = "Jdk";
    second.codePath = "D:\\java\\";
    second.kind = 0;
    const std::string bytes = saveSettingsList({first, second});
    Bytes b;
    b.object("CObList").word(2);
    b.object("CSystemSetting").str("Default");
    for (int i = 0; i < 6; ++i) b.str("");
    b.dword(1).dword(0).dword(0).dword(0);
    b.object("CSystemSetting").str("Jdk").str("D:\\java\\");
    for (int i = 0; i < 5; ++i) b.str("");
    b.dword(0).dword(0).dword(0).dword(0);
    EXPECT_EQ(bytes, b.bytes());
    auto loaded = loadSettingsList(bytes);
    ASSERT_TRUE(loaded) << loaded.error;
    ASSERT_EQ(loaded.value.size(), 2u);
    EXPECT_EQ(loaded.value[0].settingName, "");
    EXPECT_EQ(loaded.value[1].codePath, "D:\\java\\");
    // A list cut short by one byte is refused.
    EXPECT_FALSE(loadSettingsList(bytes.substr(0, bytes.size() - 1)));
}

}  // namespace
}  // namespace vorn::designer
