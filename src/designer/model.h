// The designer's document: a project with its settings, forms and their controls, event
// trees, menus, tables and dictionary, with the defaults each object has when made.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace vorn::designer {

// One node of an event tree: the root, an event, a condition block or a statement.
struct CEventItem {
    enum Type : std::int32_t { Root = 1, Event = 2, Condition = 3, Statement = 4 };

    std::string text;
    std::int32_t type = Statement;
    std::vector<std::unique_ptr<CEventItem>> children;
    // Whether the stored node refers to its parent. The designer gives the reference to a
    // first child only; files are kept as they are.
    bool parentReference = false;

    CEventItem() = default;
    CEventItem(std::string text, std::int32_t type) : text(std::move(text)), type(type) {}
    // Adds a child as the new first child (the former first child gives up its reference).
    CEventItem& addFirstChild(std::unique_ptr<CEventItem>);
    // Inserts a sibling right after child `index`; it takes no parent reference.
    CEventItem& insertChildAfter(std::size_t index, std::unique_ptr<CEventItem>);
};

// The events of an owner, as a bit mask over eventNames order.
enum EventMask : unsigned {
    SelectionChange = 1u << 0,
    Validation = 1u << 1,
    Click = 1u << 2,
    DoubleClick = 1u << 3,
    Initialize = 1u << 4,
    Close = 1u << 5,
};
inline constexpr std::array<const char*, 6> kEventNames = {"Selection Change", "Validation", "Click",
                                                           "Double Click",     "Initialize", "Close"};
// A new tree: a root with one event node per event in the mask, in kEventNames order.
std::unique_ptr<CEventItem> newEventTree(unsigned mask);

struct CField {
    std::string name = "New Field";
    std::string description;
    std::string dataType;
    std::string bytes;
    std::string editMask;
    std::uint32_t reserved = 0;
};

// A table field; embedded in a control it is the control's link to a table field.
struct CTableField {
    std::string key;
    CField field;
};

struct CDict {
    std::string name = "Dictionary";
    std::string description;
    std::uint32_t reserved = 0;
    std::vector<std::unique_ptr<CField>> fields;
};

struct CTable {
    std::string name = "New Table";
    std::string description;
    std::string dataSource;
    std::string tableType = "text";
    std::vector<std::unique_ptr<CTableField>> fields;
};

// The common block of every control and of a form.
struct CCtrlData {
    std::string tagId;
    std::string caption;
    std::int32_t visible = 1;
    std::int32_t tabStop = 1;
    std::int32_t group = 0;
    std::int32_t disabled = 0;
    std::unique_ptr<CEventItem> events;  // null until the event builder makes the tree
    std::int32_t lock = 0;
};

// The font as its fields are stored one by one (static text).
struct LogFont {
    std::int32_t height = 0, width = 0, escapement = 0, orientation = 0, weight = 0;
    std::uint8_t italic = 0, underline = 0, strikeOut = 0, charSet = 0, outPrecision = 0, clipPrecision = 0,
                 quality = 0, pitchAndFamily = 0;
    std::string faceName = "System";
};
// The 60 bytes of a font record (multi-lined static), with the field offsets the
// generator reads.
struct LogFontBytes {
    static constexpr std::size_t kSize = 60;
    static constexpr std::size_t kWeight = 16, kItalic = 20, kUnderline = 21, kPitchAndFamily = 27, kFaceName = 28;
    std::array<std::uint8_t, kSize> bytes{};
    LogFontBytes();
    std::int32_t weight() const;
};

enum class ControlKind : std::uint16_t {
    FieldEdit = 1,
    MultiStatic,
    Button,
    StaticText,
    RadioButton,
    CheckBox,
    ListBox,
    ComboBox,
    GroupBox,
    Graphic,
    Animation,
    Line,
    Rectangle,
    Ellipse,
};
inline constexpr int kControlKinds = 14;

struct FieldEditData {
    std::int32_t readOnly = 0;
    std::string typeText;
    std::string editMask = "xxxxxxxx";
    std::int32_t bytes = 8;
    std::int32_t dataTypeIndex = 0;
    std::string linkTable;  // the name of the linked table
    CTableField link;
    FieldEditData();
};
struct MultiStaticData {
    std::string extra1;
    std::int32_t extra2 = 0;
    std::string text = "MultiLined\r\nStatic";
    std::string extra3;
    std::int32_t border = 0;
    std::int32_t alignment = 0;
    LogFontBytes font;
    std::uint32_t textColour = 0;
    std::int32_t fontSize = 100;
    CTableField link;
};
struct ButtonData {
    std::int32_t graphic = 0;
    std::int32_t sound = 0;
    std::uint32_t colour = 0xC0C0C0;
    std::string graphicPath;
    std::string soundPath;
};
struct StaticTextData {
    std::string text;
    std::int32_t border = 0;
    std::int32_t horizontalAlignment = 0;
    std::int32_t verticalAlignment = 0;
    std::uint32_t textColour = 0;
    std::int32_t fontSize = 100;
    LogFont font;
};
struct ListBoxData {
    std::string entries;  // lines separated by CR LF
    std::int32_t horizontalScroll = 0;
    std::int32_t verticalScroll = 0;
    std::string extra;
    std::string linkTable;
    CTableField link;
};
struct ComboBoxData {
    std::string entries;
    std::int32_t style = 0;  // 0 Simple, 1 Dropdown, 2 Droplist
    std::int32_t verticalScroll = 0;
    std::string extra;
    std::string linkTable;
    CTableField link;
};
struct RadioButtonData {
    std::string groupName = "Group1";
};
struct NoData {};
struct GraphicData {
    std::string imagePath;
    std::int32_t scaleImage = 0;
};
struct AnimationData {
    std::int32_t delay = 100;  // milliseconds between frames
    std::int32_t repeat = 1;
    std::vector<std::string> images;
};
struct LineData {
    std::uint32_t colour = 0;
    std::int32_t thickness = 0;  // index 0..5: 1..6 pixels
};
struct ShapeData {  // rectangle and ellipse
    std::uint32_t fillColour = 0xFFFFFF;
    std::uint32_t borderColour = 0;
    std::int32_t border = 1;
    std::int32_t thickness = 0;
    std::int32_t fillStyle = 0;  // 0 filled, 1 clear
};

using ControlBlock = std::variant<FieldEditData, MultiStaticData, ButtonData, StaticTextData, RadioButtonData, NoData,
                                  ListBoxData, ComboBoxData, GraphicData, AnimationData, LineData, ShapeData>;

// A placed control: its record with the common block and the block of its kind.
struct Control {
    std::int32_t x = 0, y = 0, cx = 0, cy = 0;
    std::string internalId;  // designer-internal identifiers; the second is the "TabID"
    std::string tabId;
    ControlKind kind = ControlKind::Button;
    CCtrlData common;
    ControlBlock block;

    // A control of `kind` with the defaults of its block.
    static Control make(ControlKind kind);
    // The table link of field edits, list boxes, combo boxes and multi-lined statics.
    const CTableField* link() const;
    // The name of the linked table (field edits, list boxes, combo boxes), else null.
    const std::string* linkTable() const;
};

struct KindInfo {
    const char* recordClass;  // CEdStatic, CEdText, CEdButton, CEdEdit
    const char* javaClass;    // CVTextField ...
    unsigned events;          // EventMask
};
// Valid for the 14 kinds only.
const KindInfo& kindInfo(ControlKind);
bool isValidKind(std::uint16_t code);

struct CFormData {
    std::int32_t showGrid = 0;
    std::int32_t gridHeight = 10;
    std::int32_t gridWidth = 10;
    std::int32_t gridOption = 1;
    std::int32_t x = 50, y = 50, width = 500, height = 400;
    CCtrlData common;  // the form block: TagID is the form's name
    std::uint32_t background = 0xC0C0C0;
    std::vector<std::unique_ptr<Control>> controls;

    CFormData();
    const std::string& name() const { return common.tagId; }
};

struct CMenuHeader {
    std::string name = "New Menu";
    std::string description, designer, corporation, city, country, zip, telephone, createDate, lastDate;
};

struct CMenuItem {
    std::string name = "   ";
    std::string caption = "MenuBar";
    std::string prompt;
    std::int32_t separator = 0, popup = 0, inactive = 0, checked = 0, grayed = 0, help = 0;
    std::vector<std::unique_ptr<CMenuItem>> children;
    bool parentReference = true;  // whether the stored item refers to its parent
    std::unique_ptr<CEventItem> events;
};

struct CMenuData {
    std::unique_ptr<CMenuHeader> header = std::make_unique<CMenuHeader>();
    std::unique_ptr<CMenuItem> root = std::make_unique<CMenuItem>();
};

struct CSystemSetting {
    std::string name = "UnTitled";
    std::string codePath;
    std::string codeEditor;
    std::string interpreter;
    std::string browser;
    std::string compiler;
    std::string compilerFlags;
    std::int32_t kind = 1;  // 0 stand-alone application, 1 applet
    std::int32_t multithreaded = 0;
    std::int32_t debugOutput = 0;
    std::int32_t reserved = 0;
    std::string settingName;  // stored in project files only
};

inline constexpr std::array<const char*, 20> kCodeCinchNames = {"AfterAll",
                                                                "BeforeAll",
                                                                "BeginApplet",
                                                                "BeginFormConstruct",
                                                                "BeginFormHandleEvent",
                                                                "BeginFormObjDeclaration",
                                                                "BeginFormObjDefinition",
                                                                "BeginFormPaint",
                                                                "BeginInit",
                                                                "BeginMain",
                                                                "Comment",
                                                                "EndApplet",
                                                                "EndFormConstruct",
                                                                "EndFormHandleEvent",
                                                                "EndFormObjDeclaration",
                                                                "EndFormObjDefinition",
                                                                "EndFormPaint",
                                                                "EndInit",
                                                                "EndMain",
                                                                "Import"};

// A named list of the project; the name is empty in every list the designer makes.
template <typename T>
struct CorvinList {
    std::string name;
    std::vector<std::unique_ptr<T>> items;
};
// The two unused lists hold nothing the designer knows.
struct Unused {};

struct CProject {
    std::array<std::string, 20> codeCinch;
    CSystemSetting setting;
    CorvinList<CFormData> forms;
    CorvinList<CTable> tables;
    CorvinList<CMenuData> menus;
    CorvinList<Unused> unused1, unused2;
    CorvinList<CDict> dictionaries;

    const std::string& name() const { return setting.name; }
    // The dictionary the editors and the generator use: the first of the list, if any.
    CDict* dictionary() const;
};

// The project window's title while the project is open.
inline std::string projectWindowTitle(const CProject& project) { return "Project - " + project.name(); }

// A new project: the setting as given, one dictionary, one form "MainForm".
std::unique_ptr<CProject> newProject(CSystemSetting setting);

}  // namespace vorn::designer
