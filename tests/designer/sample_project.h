// Projects built in code for the tests and the benchmark: every control kind, event trees
// with conditions and statements, a menu, two tables with linked controls.
#pragma once

#include "designer/model.h"

#include <memory>
#include <string>

namespace vorn::designer::sample {

// Wraps the CEventItem constructor so event trees read as nested calls; `type` is a CEventItem
// kind such as Condition or Statement.
inline std::unique_ptr<CEventItem> node(const std::string& text, std::int32_t type) {
    return std::make_unique<CEventItem>(text, type);
}

// Puts `child` after the parent's existing children, so statements keep the order they are written
// in.
inline void appendChild(CEventItem& parent, std::unique_ptr<CEventItem> child) {
    // insertChildAfter takes the index of an existing child, so an empty list uses the first-child
    // call instead; with three children the new one goes after index 2.
    if (parent.children.empty())
        parent.addFirstChild(std::move(child));
    else
        parent.insertChildAfter(parent.children.size() - 1, std::move(child));
}

// Returns the event node whose text equals `name`, building the control's event tree from its
// kind's event set on first use.
inline CEventItem& event(Control& control, const char* name) {
    if (!control.common.events) control.common.events = newEventTree(kindInfo(control.kind).events);
    for (auto& e : control.common.events->children)
        if (e->text == name) return *e;
    // An unmatched name falls back to the tree's root, so anything added to the result then sits
    // beside the events rather than under one.
    return *control.common.events;
}

// Appends a control of `kind` at (x, y) with size w by h; the id serves as TagID, internal id and
// tab id, and the caption is the id plus " caption".
inline Control& add(CFormData& form, ControlKind kind, const std::string& id, int x, int y, int w, int h) {
    auto c = std::make_unique<Control>(Control::make(kind));
    c->common.tagId = id;
    c->common.caption = id + " caption";
    c->internalId = id;
    c->tabId = id;
    c->x = x;
    c->y = y;
    c->cx = w;
    c->cy = h;
    form.controls.push_back(std::move(c));
    // The control sits in its own heap block owned by the form, so the returned reference stays
    // valid when later adds grow the vector.
    return *form.controls.back();
}

// One form with every control kind; `prefix` keeps TagIDs unique across forms.
inline void fillForm(CFormData& form, const std::string& prefix) {
    // The field links to the Name field of the Customers table that richProject puts in the
    // dictionary.
    auto& field = add(form, ControlKind::FieldEdit, prefix + "Field1", 10, 10, 100, 20);
    std::get<FieldEditData>(field.block).link.field.name = "Name";
    std::get<FieldEditData>(field.block).linkTable = "Customers";
    // The Validation event gets a condition, and appendChild nests under it a statement that sets
    // Button1's caption.
    auto& cond =
        event(field, "Validation")
            .addFirstChild(node("if(~" + prefix + "Field1.Value==~" + prefix + "Field1.Value)", CEventItem::Condition));
    appendChild(cond, node("SETCAPTION(~" + prefix + "Button1,~" + prefix + "Field1.Value)", CEventItem::Statement));
    auto& multi = add(form, ControlKind::MultiStatic, prefix + "Multi1", 10, 40, 100, 40);
    // The text and the list and combo entries below hold embedded CR LF breaks, a tab and an empty
    // entry.
    std::get<MultiStaticData>(multi.block).text = "a\r\nb\tc";
    auto& button = add(form, ControlKind::Button, prefix + "Button1", 120, 10, 80, 24);
    auto& click = event(button, "Click");
    click.addFirstChild(node("EXIT()", CEventItem::Statement));
    click.addFirstChild(node("ADDRECORD(~Customers)", CEventItem::Statement));
    auto& text = add(form, ControlKind::StaticText, prefix + "Text1", 10, 90, 100, 20);
    std::get<StaticTextData>(text.block).text = "Hello";
    std::get<StaticTextData>(text.block).font.weight = 700;
    std::get<StaticTextData>(text.block).font.pitchAndFamily = 0x30;
    auto& radio = add(form, ControlKind::RadioButton, prefix + "Radio1", 10, 120, 80, 20);
    // Called only for its side effect: the radio button gets an event tree with no statements.
    event(radio, "Selection Change");
    add(form, ControlKind::CheckBox, prefix + "Check1", 10, 150, 80, 20);
    auto& list = add(form, ControlKind::ListBox, prefix + "List1", 220, 10, 100, 80);
    std::get<ListBoxData>(list.block).entries = "one\r\n\r\ntwo";
    event(list, "Double Click").addFirstChild(node("LBINSERT(~" + prefix + "List1,\"x\")", CEventItem::Statement));
    auto& combo = add(form, ControlKind::ComboBox, prefix + "Combo1", 220, 100, 100, 80);
    std::get<ComboBoxData>(combo.block).entries = "red\r\ngreen";
    add(form, ControlKind::GroupBox, prefix + "Group1", 200, 200, 150, 100);
    auto& graphic = add(form, ControlKind::Graphic, prefix + "Graphic1", 10, 200, 50, 50);
    std::get<GraphicData>(graphic.block).imagePath = "C:\\pics\\logo.gif";
    auto& animation = add(form, ControlKind::Animation, prefix + "Anim1", 70, 200, 50, 50);
    // The middle image path is empty, leaving a gap between two images.
    std::get<AnimationData>(animation.block).images = {"C:\\pics\\a.gif", "", "C:\\pics\\c.gif"};
    // A line with zero height.
    add(form, ControlKind::Line, prefix + "Line1", 10, 300, 100, 0);
    add(form, ControlKind::Rectangle, prefix + "Rect1", 120, 300, 40, 30);
    auto& ellipse = add(form, ControlKind::Ellipse, prefix + "Oval1", 170, 300, 40, 30);
    std::get<ShapeData>(ellipse.block).fillStyle = 1;
}

// Builds a project named Demo with two filled forms, a dictionary, two tables and one menu; `kind`
// goes into the system setting unchanged.
inline std::unique_ptr<CProject> richProject(std::int32_t kind = 1) {
    CSystemSetting setting;
    setting.name = "Demo";
    setting.kind = kind;
    auto project = newProject(setting);
    // Uses the first form that newProject made as the main form.
    CFormData& main = *project->forms.items.front();
    // Replaces the main form's event tree with one built from the Initialize and Close flags; the
    // SHOW statement goes under its first event.
    main.common.events = newEventTree(Initialize | Close);
    main.common.events->children.front()->addFirstChild(node("SHOW(~MainForm)", CEventItem::Statement));
    fillForm(main, "");
    auto second = std::make_unique<CFormData>();
    second->common.tagId = "Second";
    second->common.caption = "Second form";
    // The "S" prefix gives the second form TagIDs such as SField1, distinct from the main form's
    // Field1.
    fillForm(*second, "S");
    project->forms.items.push_back(std::move(second));

    // Both dictionary fields share data type, size and edit mask, and both tables list the same
    // two fields with no key.
    CDict& dict = *project->dictionary();
    for (const char* name : {"Name", "City"}) {
        auto f = std::make_unique<CField>();
        f->name = name;
        f->dataType = "A - Any Character";
        f->bytes = "8";
        f->editMask = "xxxxxxxx";
        dict.fields.push_back(std::move(f));
    }
    for (const char* name : {"Customers", "Orders"}) {
        auto table = std::make_unique<CTable>();
        table->name = name;
        for (const char* fieldName : {"Name", "City"}) {
            auto f = std::make_unique<CTableField>();
            f->key = "N - No Key";
            f->field.name = fieldName;
            f->field.dataType = "A - Any Character";
            table->fields.push_back(std::move(f));
        }
        project->tables.items.push_back(std::move(table));
    }

    // The menu is File, holding Open and a separator, then Help; only Open carries an event, a
    // Click that shows the second form.
    auto menu = std::make_unique<CMenuData>();
    auto file = std::make_unique<CMenuItem>();
    file->name = "File";
    file->caption = "&File";
    auto open = std::make_unique<CMenuItem>();
    open->name = "Open";
    open->caption = "&Open";
    open->events = newEventTree(Click);
    open->events->children.front()->addFirstChild(node("SHOW(~Second)", CEventItem::Statement));
    auto separator = std::make_unique<CMenuItem>();
    separator->name = "Sep";
    separator->separator = 1;
    file->children.push_back(std::move(open));
    file->children.push_back(std::move(separator));
    auto help = std::make_unique<CMenuItem>();
    help->name = "Help";
    help->caption = "&Help";
    menu->root->children.push_back(std::move(file));
    menu->root->children.push_back(std::move(help));
    project->menus.items.push_back(std::move(menu));
    return project;
}

}  // namespace vorn::designer::sample
