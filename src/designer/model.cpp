/*
 * Builds the designer's default model objects: event trees chosen by a bit mask, per-kind control
 * data blocks, forms and new projects, plus accessors over them. A control's data variant is
 * picked from its kind by a switch, while a static table indexed by kind code gives its names and
 * event flags. Link lookups probe that variant for the kinds that carry a table field.
 */
#include "designer/model.h"

#include <cstring>

namespace vorn::designer {

// Only the front child carries parentReference, so the previous front child loses it before the
// new one takes the flag.
CEventItem& CEventItem::addFirstChild(std::unique_ptr<CEventItem> child) {
    if (!children.empty()) children.front()->parentReference = false;
    child->parentReference = true;
    children.insert(children.begin(), std::move(child));
    return *children.front();
}

// The child lands at index + 1, so index must be below children.size(); it never becomes first,
// hence the cleared flag.
CEventItem& CEventItem::insertChildAfter(std::size_t index, std::unique_ptr<CEventItem> child) {
    child->parentReference = false;
    auto at = children.insert(children.begin() + static_cast<std::ptrdiff_t>(index + 1), std::move(child));
    return **at;
}

// Bit i of mask selects kEventNames[i]; mask 0b101 yields events 0 and 2 in that order, the first
// taking the parent flag through addFirstChild and later ones appended after the last child.
std::unique_ptr<CEventItem> newEventTree(unsigned mask) {
    auto root = std::make_unique<CEventItem>("", CEventItem::Root);
    for (std::size_t i = 0; i < kEventNames.size(); ++i) {
        if (!(mask & (1u << i))) continue;
        auto event = std::make_unique<CEventItem>(kEventNames[i], CEventItem::Event);
        if (root->children.empty())
            root->addFirstChild(std::move(event));
        else
            root->insertChildAfter(root->children.size() - 1, std::move(event));
    }
    return root;
}

// Writes the six characters of "System" at the face-name offset without a terminator.
LogFontBytes::LogFontBytes() { std::memcpy(bytes.data() + kFaceName, "System", 6); }

std::int32_t LogFontBytes::weight() const {
    std::uint32_t value = 0;
    // Reads the four weight bytes little-endian: bytes 0x90, 0x01, 0, 0 give 0x190, that is 400.
    for (int i = 3; i >= 0; --i) value = (value << 8) | bytes[kWeight + static_cast<std::size_t>(i)];
    return static_cast<std::int32_t>(value);
}

FieldEditData::FieldEditData() { link.field.dataType = "A - Any Character"; }

namespace {

constexpr unsigned kNone = 0;

// Row n holds kind code n + 1 (see kindInfo); the last column is the set of events the kind
// offers.
const KindInfo kKinds[kControlKinds] = {
    {"CEdStatic", "CVTextField", SelectionChange | Validation},
    {"CEdStatic", "CVMultiStatic", kNone},
    {"CEdText", "CVButton", Click},
    {"CEdText", "CVStatic", kNone},
    {"CEdButton", "CVRadioButton", SelectionChange},
    {"CEdButton", "CVCheckBox", SelectionChange},
    {"CEdStatic", "CVListBox", SelectionChange | DoubleClick},
    {"CEdEdit", "CVComboBox", SelectionChange},
    {"CEdButton", "CVGroupBox", kNone},
    {"CEdText", "CVGraphic", Click},
    {"CEdText", "CVAnimation", Click},
    {"CEdText", "CVLine", kNone},
    {"CEdText", "CVRectangle", kNone},
    {"CEdText", "CVRectangle", kNone},
};

// CheckBox and GroupBox share NoData, and Rectangle and Ellipse share ShapeData; values outside
// the enum fall to the NoData return.
ControlBlock defaultBlock(ControlKind kind) {
    switch (kind) {
        case ControlKind::FieldEdit: return FieldEditData{};
        case ControlKind::MultiStatic: return MultiStaticData{};
        case ControlKind::Button: return ButtonData{};
        case ControlKind::StaticText: return StaticTextData{};
        case ControlKind::RadioButton: return RadioButtonData{};
        case ControlKind::CheckBox:
        case ControlKind::GroupBox: return NoData{};
        case ControlKind::ListBox: return ListBoxData{};
        case ControlKind::ComboBox: return ComboBoxData{};
        case ControlKind::Graphic: return GraphicData{};
        case ControlKind::Animation: return AnimationData{};
        case ControlKind::Line: return LineData{};
        case ControlKind::Rectangle:
        case ControlKind::Ellipse: return ShapeData{};
    }
    return NoData{};
}

}  // namespace

// Kind codes run from 1 to kControlKinds; 0 is rejected.
bool isValidKind(std::uint16_t code) { return code >= 1 && code <= kControlKinds; }

// Expects a valid kind: code 1 reads row 0.
const KindInfo& kindInfo(ControlKind kind) { return kKinds[static_cast<int>(kind) - 1]; }

Control Control::make(ControlKind kind) {
    Control control;
    control.kind = kind;
    control.block = defaultBlock(kind);
    return control;
}

// Only these four data variants carry a link; every other kind gives nullptr.
const CTableField* Control::link() const {
    if (auto* data = std::get_if<FieldEditData>(&block)) return &data->link;
    if (auto* data = std::get_if<MultiStaticData>(&block)) return &data->link;
    if (auto* data = std::get_if<ListBoxData>(&block)) return &data->link;
    if (auto* data = std::get_if<ComboBoxData>(&block)) return &data->link;
    return nullptr;
}

// MultiStaticData has a link but no link table, so it gives nullptr here.
const std::string* Control::linkTable() const {
    if (auto* data = std::get_if<FieldEditData>(&block)) return &data->linkTable;
    if (auto* data = std::get_if<ListBoxData>(&block)) return &data->linkTable;
    if (auto* data = std::get_if<ComboBoxData>(&block)) return &data->linkTable;
    return nullptr;
}

CFormData::CFormData() {
    common.tagId = "Form";
    common.caption = "Form";
}

// The first dictionary is the one returned; nullptr when the project has none.
CDict* CProject::dictionary() const { return dictionaries.items.empty() ? nullptr : dictionaries.items.front().get(); }

// A new project holds one empty dictionary and one form whose tag is changed from "Form" to
// "MainForm".
std::unique_ptr<CProject> newProject(CSystemSetting setting) {
    auto project = std::make_unique<CProject>();
    project->setting = std::move(setting);
    project->dictionaries.items.push_back(std::make_unique<CDict>());
    auto form = std::make_unique<CFormData>();
    form->common.tagId = "MainForm";
    project->forms.items.push_back(std::move(form));
    return project;
}

}  // namespace vorn::designer
