// The stored fields of the designer's objects, each list once, in the order the project
// file holds them. A visitor is called as v("member", field) for plain fields and as
// v.nested("member", part) for a part that is an object or a list of its own (a font, a
// table link, image paths, an event tree); the project file and the JSON dump each walk
// these lists in both directions.
#pragma once

#include "designer/model.h"

#include <type_traits>

namespace vorn::designer::fields {

// An object of type T, for writing (const) or reading.
template <typename D, typename T>
concept Is = std::is_same_v<std::remove_const_t<D>, T>;

template <typename V, typename S>
void setting(V&& v, S& s) {  // the setting name follows in project files only
    v("name", s.name);
    v("codePath", s.codePath);
    v("codeEditor", s.codeEditor);
    v("interpreter", s.interpreter);
    v("browser", s.browser);
    v("compiler", s.compiler);
    v("compilerFlags", s.compilerFlags);
    v("kind", s.kind);
    v("multithreaded", s.multithreaded);
    v("debugOutput", s.debugOutput);
    v("reserved", s.reserved);
}

template <typename V, typename F>
void field(V&& v, F& f) {
    v("name", f.name);
    v("description", f.description);
    v("dataType", f.dataType);
    v("bytes", f.bytes);
    v("editMask", f.editMask);
    v("reserved", f.reserved);
}

template <typename V, typename F>
void tableField(V&& v, F& f) {
    v("key", f.key);
    field(v, f.field);
}

template <typename V, typename T>
void table(V&& v, T& t) {  // then its fields
    v("name", t.name);
    v("description", t.description);
    v("dataSource", t.dataSource);
    v("tableType", t.tableType);
}

template <typename V, typename D>
void dictionary(V&& v, D& d) {  // then its fields
    v("name", d.name);
    v("description", d.description);
    v("reserved", d.reserved);
}

template <typename V, typename C>
void common(V&& v, C& c) {
    v("tagId", c.tagId);
    v("caption", c.caption);
    v("visible", c.visible);
    v("tabStop", c.tabStop);
    v("group", c.group);
    v("disabled", c.disabled);
    v.nested("events", c.events);
    v("lock", c.lock);
}

template <typename V, typename F>
void formPlacement(V&& v, F& f) {  // then the common block, the background and the controls
    v("showGrid", f.showGrid);
    v("gridHeight", f.gridHeight);
    v("gridWidth", f.gridWidth);
    v("gridOption", f.gridOption);
    v("x", f.x);
    v("y", f.y);
    v("width", f.width);
    v("height", f.height);
}

template <typename V, typename C>
void controlPlacement(V&& v, C& c) {  // then the kind, the common block and the kind's block
    v("x", c.x);
    v("y", c.y);
    v("cx", c.cx);
    v("cy", c.cy);
    v("internalId", c.internalId);
    v("tabId", c.tabId);
}

template <typename V, typename F>
void font(V&& v, F& f) {
    v("height", f.height);
    v("width", f.width);
    v("escapement", f.escapement);
    v("orientation", f.orientation);
    v("weight", f.weight);
    v("italic", f.italic);
    v("underline", f.underline);
    v("strikeOut", f.strikeOut);
    v("charSet", f.charSet);
    v("outPrecision", f.outPrecision);
    v("clipPrecision", f.clipPrecision);
    v("quality", f.quality);
    v("pitchAndFamily", f.pitchAndFamily);
    v("faceName", f.faceName);
}

// The block of each control kind.
template <typename V, Is<FieldEditData> D>
void block(V&& v, D& d) {
    v("readOnly", d.readOnly);
    v("typeText", d.typeText);
    v("editMask", d.editMask);
    v("bytes", d.bytes);
    v("dataTypeIndex", d.dataTypeIndex);
    v("linkTable", d.linkTable);
    v.nested("link", d.link);
}
template <typename V, Is<MultiStaticData> D>
void block(V&& v, D& d) {
    v("extra1", d.extra1);
    v("extra2", d.extra2);
    v("text", d.text);
    v("extra3", d.extra3);
    v("border", d.border);
    v("alignment", d.alignment);
    v.nested("font", d.font);
    v("textColour", d.textColour);
    v("fontSize", d.fontSize);
    v.nested("link", d.link);
}
template <typename V, Is<ButtonData> D>
void block(V&& v, D& d) {
    v("graphic", d.graphic);
    v("sound", d.sound);
    v("colour", d.colour);
    v("graphicPath", d.graphicPath);
    v("soundPath", d.soundPath);
}
template <typename V, Is<StaticTextData> D>
void block(V&& v, D& d) {
    v("text", d.text);
    v("border", d.border);
    v("horizontalAlignment", d.horizontalAlignment);
    v("verticalAlignment", d.verticalAlignment);
    v("textColour", d.textColour);
    v("fontSize", d.fontSize);
    v.nested("font", d.font);
}
template <typename V, Is<ListBoxData> D>
void block(V&& v, D& d) {
    v("entries", d.entries);
    v("horizontalScroll", d.horizontalScroll);
    v("verticalScroll", d.verticalScroll);
    v("extra", d.extra);
    v("linkTable", d.linkTable);
    v.nested("link", d.link);
}
template <typename V, Is<ComboBoxData> D>
void block(V&& v, D& d) {
    v("entries", d.entries);
    v("style", d.style);
    v("verticalScroll", d.verticalScroll);
    v("extra", d.extra);
    v("linkTable", d.linkTable);
    v.nested("link", d.link);
}
template <typename V, Is<RadioButtonData> D>
void block(V&& v, D& d) {
    v("groupName", d.groupName);
}
template <typename V, Is<NoData> D>
void block(V&&, D&) {}
template <typename V, Is<GraphicData> D>
void block(V&& v, D& d) {
    v("imagePath", d.imagePath);
    v("scaleImage", d.scaleImage);
}
template <typename V, Is<AnimationData> D>
void block(V&& v, D& d) {
    v("delay", d.delay);
    v("repeat", d.repeat);
    v.nested("images", d.images);
}
template <typename V, Is<LineData> D>
void block(V&& v, D& d) {
    v("colour", d.colour);
    v("thickness", d.thickness);
}
template <typename V, Is<ShapeData> D>
void block(V&& v, D& d) {
    v("fillColour", d.fillColour);
    v("borderColour", d.borderColour);
    v("border", d.border);
    v("thickness", d.thickness);
    v("fillStyle", d.fillStyle);
}

template <typename V, typename H>
void menuHeader(V&& v, H& h) {
    v("name", h.name);
    v("description", h.description);
    v("designer", h.designer);
    v("corporation", h.corporation);
    v("city", h.city);
    v("country", h.country);
    v("zip", h.zip);
    v("telephone", h.telephone);
    v("createDate", h.createDate);
    v("lastDate", h.lastDate);
}

template <typename V, typename M>
void menuItem(V&& v, M& m) {  // then the tree's links and the item's events
    v("name", m.name);
    v("caption", m.caption);
    v("prompt", m.prompt);
    v("separator", m.separator);
    v("popup", m.popup);
    v("inactive", m.inactive);
    v("checked", m.checked);
    v("grayed", m.grayed);
    v("help", m.help);
}

template <typename V, typename E>
void eventItem(V&& v, E& e) {  // then the tree's links
    v("text", e.text);
    v("type", e.type);
}

}  // namespace vorn::designer::fields
