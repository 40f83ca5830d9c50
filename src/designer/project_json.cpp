/*
 * Converts a CProject to an indented JSON document and back, keeping text fields as Windows-1252
 * bytes in the model and UTF-8 in the JSON. Writing builds one ordered object per part: it fills
 * plain members through the shared fields:: descriptors with Out, then adds nested parts itself
 * (event and menu trees, controls, fonts, links, images). Reading walks the same keys with In,
 * which leaves absent members at their defaults and throws JsonError carrying a path such as
 * "$.forms.items[2].kind". projectFromJson turns that error, or a parse error, into the Loaded
 * error text.
 */
#include "designer/project_json.h"

#include "designer/project_fields.h"
#include "platform/text_encoding.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace vorn::designer {

namespace {

using Json = nlohmann::ordered_json;
using platform::utf8ToWindows1252;
using platform::windows1252ToUtf8;

// A tree is stored by nesting, each next sibling inside the one before: the depth that
// counts is the nesting plus the place in the chain, bounded as the file reader bounds it.
constexpr int kMaxJsonDepth = 4000;

// Entry i names ControlKind code i+1; controlJson and controlFrom both rely on this, so changing a
// name makes files already written with the old name unreadable.
constexpr const char* kKindNames[kControlKinds] = {"fieldEdit", "multiStatic", "button",    "staticText", "radioButton",
                                                   "checkBox",  "listBox",     "comboBox",  "groupBox",   "graphic",
                                                   "animation", "line",        "rectangle", "ellipse"};

// Schema errors are kept apart from the library's own exceptions; projectFromJson catches both
// kinds and reports their messages the same way.
struct JsonError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Writes fields into a JSON object.
struct Out {
    // Each call assigns j[key], so writing the same key twice keeps the last value.
    Json& j;
    // The model's text is Windows-1252 bytes, so it is converted to UTF-8 to make the dump valid
    // JSON text.
    void operator()(const char* key, const std::string& text) { j[key] = windows1252ToUtf8(text); }
    template <typename Int>
    void operator()(const char* key, const Int& value) {
        // Integers go in as JSON numbers; In checks them against the target type's range when they
        // are read back.
        j[key] = value;
    }
    // Parts that are objects or lists of their own follow the plain members; the callers
    // write them.
    template <typename Part>
    void nested(const char*, const Part&) {}
};

// Reads fields from a JSON object; absent members keep their value.
struct In {
    const Json& j;
    // Where this object sits in the document, starting from "$", for error messages only.
    std::string path;

    // The pointer refers into j and is valid only while the parsed document lives.
    const Json* member(const char* key) const {
        auto it = j.find(key);
        return it == j.end() ? nullptr : &*it;
    }
    // For example, path "$.setting" with key "x" gives "$.setting.x: expected an integer".
    [[noreturn]] void fail(const char* key, const char* what) const { throw JsonError(path + "." + key + ": " + what); }
    void operator()(const char* key, std::string& text) const {
        const Json* m = member(key);
        if (!m) return;
        if (!m->is_string()) fail(key, "expected a string");
        // The conversion yields nothing when a character has no Windows-1252 byte; failing before
        // the assignment leaves text unchanged.
        auto bytes = utf8ToWindows1252(m->get_ref<const std::string&>());
        if (!bytes) fail(key, "holds a character Windows-1252 lacks");
        text = std::move(*bytes);
    }
    template <typename Int>
    void operator()(const char* key, Int& value) const {
        const Json* m = member(key);
        if (!m) return;
        // Floating-point numbers such as 1.0 are rejected even when they are whole.
        if (!m->is_number_integer()) fail(key, "expected an integer");
        // Unsigned JSON numbers are checked only against the maximum, e.g. 40000 fails for a
        // 16-bit signed field; signed numbers are checked against both ends.
        if (m->is_number_unsigned()) {
            const auto v = m->get<std::uint64_t>();
            if (v > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) fail(key, "out of range");
            value = static_cast<Int>(v);
        } else {
            const auto v = m->get<std::int64_t>();
            if (v < static_cast<std::int64_t>(std::numeric_limits<Int>::min()) ||
                v > static_cast<std::int64_t>(std::numeric_limits<Int>::max()))
                fail(key, "out of range");
            value = static_cast<Int>(v);
        }
    }
    // An absent member reads as an empty object or array, so callers get defaults or no elements
    // instead of a null check; a member of the wrong type fails.
    In at(const char* key, Json::value_t type) const {
        const Json* m = member(key);
        // Static empties keep the reference held by the returned In valid after this call returns.
        static const Json empty = Json::object();
        if (!m) return In{type == Json::value_t::array ? emptyArray() : empty, path + "." + key};
        if (m->type() != type) fail(key, type == Json::value_t::array ? "expected an array" : "expected an object");
        return In{*m, path + "." + key};
    }
    static const Json& emptyArray() {
        static const Json empty = Json::array();
        return empty;
    }
    // Parts that are objects or lists of their own are read by the callers.
    template <typename Part>
    void nested(const char*, Part&) const {}
    // No bounds check: callers loop only while i is below j.size().
    In element(std::size_t i) const {
        if (!j[i].is_object()) throw JsonError(path + "[" + std::to_string(i) + "]: expected an object");
        return In{j[i], path + "[" + std::to_string(i) + "]"};
    }
};

// Two lowercase hex digits per byte, high nibble first, e.g. byte 0x3c gives "3c"; the reader
// expects exactly 2 * kSize digits.
std::string hexBytes(const LogFontBytes& font) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : font.bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// ---- writing ----

Json eventJson(const CEventItem& node, bool firstChild) {
    Json j = Json::object();
    fields::eventItem(Out{j}, node);
    // The key is written only when it differs from the default the reader assumes: true for a
    // first child, false for later children and the root. A second child with true is written; a
    // first child with true is not.
    if (node.parentReference != firstChild) j["parentReference"] = node.parentReference;
    if (!node.children.empty()) {
        Json children = Json::array();
        for (std::size_t i = 0; i < node.children.size(); ++i) children.push_back(eventJson(*node.children[i], i == 0));
        j["children"] = std::move(children);
    }
    return j;
}

// No tree is written as null; eventsFrom reads both null and an absent key as no tree.
Json eventsJson(const std::unique_ptr<CEventItem>& root) { return root ? eventJson(*root, false) : Json(); }

Json menuItemJson(const CMenuItem& item, bool isRoot) {
    Json j = Json::object();
    fields::menuItem(Out{j}, item);
    // Only a non-root item whose flag is false writes the key; the root never writes it.
    if (!isRoot && !item.parentReference) j["parentReference"] = false;
    j["events"] = eventsJson(item.events);
    if (!item.children.empty()) {
        Json children = Json::array();
        for (const auto& child : item.children) children.push_back(menuItemJson(*child, false));
        j["children"] = std::move(children);
    }
    return j;
}

Json controlJson(const Control& c) {
    Json j = Json::object();
    // The kind code is taken to lie in 1..kControlKinds; the table is indexed by code minus one.
    j["kind"] = kKindNames[static_cast<int>(c.kind) - 1];
    fields::controlPlacement(Out{j}, c);
    fields::common(Out{j}, c.common);
    j["events"] = eventsJson(c.common.events);
    // Every block writes its own plain fields first; only static text, multi-static and animation
    // blocks have extra parts, each written in a form of its own.
    std::visit(
        [&](const auto& block) {
            using B = std::decay_t<decltype(block)>;
            fields::block(Out{j}, block);
            if constexpr (std::is_same_v<B, StaticTextData>) {
                Json font = Json::object();
                fields::font(Out{font}, block.font);
                j["font"] = std::move(font);
            }
            if constexpr (std::is_same_v<B, MultiStaticData>) j["font"] = hexBytes(block.font);
            if constexpr (std::is_same_v<B, AnimationData>) {
                Json images = Json::array();
                for (const auto& image : block.images) images.push_back(windows1252ToUtf8(image));
                j["images"] = std::move(images);
            }
        },
        c.block);
    // A link is written only for controls that have one; the reader likewise reads it only when
    // the control it made has one.
    if (const CTableField* link = c.link()) {
        Json l = Json::object();
        fields::tableField(Out{l}, *link);
        j["link"] = std::move(l);
    }
    return j;
}

// Every list is written as {"name": ..., "items": [...]}, with each item built by the callback.
template <typename T, typename Each>
Json listJson(const CorvinList<T>& list, Each each) {
    Json j = Json::object();
    j["name"] = windows1252ToUtf8(list.name);
    Json items = Json::array();
    for (const auto& item : list.items) items.push_back(each(*item));
    j["items"] = std::move(items);
    return j;
}

// ---- reading ----

std::unique_ptr<CEventItem> eventFrom(const In& in, bool firstChild, int depth) {
    // Depth grows with both nesting and sibling position, so a long or deep tree stops here before
    // the recursion grows without limit.
    if (depth > kMaxJsonDepth) throw JsonError(in.path + ": tree too deep");
    auto node = std::make_unique<CEventItem>();
    fields::eventItem(in, *node);
    // The default matches the writer's rule, so an omitted key restores the value that was left
    // out.
    node->parentReference = firstChild;
    if (const Json* m = in.member("parentReference")) {
        if (!m->is_boolean()) in.fail("parentReference", "expected true or false");
        node->parentReference = m->get<bool>();
    }
    const In children = in.at("children", Json::value_t::array);
    for (std::size_t i = 0; i < children.j.size(); ++i)
        node->children.push_back(eventFrom(children.element(i), i == 0, depth + 1 + static_cast<int>(i)));
    return node;
}

std::unique_ptr<CEventItem> eventsFrom(const In& in) {
    const Json* m = in.member("events");
    if (!m || m->is_null()) return nullptr;
    if (!m->is_object()) in.fail("events", "expected an object or null");
    // The root is read with firstChild false, matching how eventsJson writes it.
    return eventFrom(In{*m, in.path + ".events"}, false, 0);
}

std::unique_ptr<CMenuItem> menuItemFrom(const In& in, int depth) {
    if (depth > kMaxJsonDepth) throw JsonError(in.path + ": tree too deep");
    auto item = std::make_unique<CMenuItem>();
    fields::menuItem(in, *item);
    if (const Json* m = in.member("parentReference")) {
        if (!m->is_boolean()) in.fail("parentReference", "expected true or false");
        item->parentReference = m->get<bool>();
    }
    item->events = eventsFrom(in);
    const In children = in.at("children", Json::value_t::array);
    for (std::size_t i = 0; i < children.j.size(); ++i)
        item->children.push_back(menuItemFrom(children.element(i), depth + 1 + static_cast<int>(i)));
    return item;
}

std::unique_ptr<Control> controlFrom(const In& in) {
    std::string kindName;
    // An absent kind leaves kindName matching no entry, so it fails as unknown.
    in("kind", kindName);
    int code = 0;
    for (int i = 0; i < kControlKinds; ++i)
        if (kindName == kKindNames[i]) code = i + 1;
    if (!code) in.fail("kind", "unknown control kind");
    // make builds the block variant for the kind, so the visit below reads only that kind's
    // fields.
    auto c = std::make_unique<Control>(Control::make(static_cast<ControlKind>(code)));
    fields::controlPlacement(in, *c);
    fields::common(in, c->common);
    c->common.events = eventsFrom(in);
    std::visit(
        [&](auto& block) {
            using B = std::decay_t<decltype(block)>;
            fields::block(in, block);
            if constexpr (std::is_same_v<B, StaticTextData>)
                fields::font(in.at("font", Json::value_t::object), block.font);
            if constexpr (std::is_same_v<B, MultiStaticData>) {
                std::string hex;
                if (const Json* m = in.member("font")) {
                    if (!m->is_string()) in.fail("font", "expected a string of hexadecimal digits");
                    hex = m->get<std::string>();
                    // The length must be exactly two digits per byte.
                    if (hex.size() != 2 * LogFontBytes::kSize) in.fail("font", "expected 60 bytes");
                    for (std::size_t i = 0; i < LogFontBytes::kSize; ++i) {
                        std::size_t used = 0;
                        unsigned long value = 0;
                        try {
                            // Each pair is parsed in base 16; a pair stoul rejects ("g0", caught)
                            // or reads only in part ("3g", used 1) fails below. An absent font
                            // keeps the block's default bytes.
                            value = std::stoul(hex.substr(2 * i, 2), &used, 16);
                        } catch (const std::exception&) {
                            used = 0;
                        }
                        if (used != 2) in.fail("font", "expected hexadecimal digits");
                        block.font.bytes[i] = static_cast<std::uint8_t>(value);
                    }
                }
            }
            if constexpr (std::is_same_v<B, AnimationData>) {
                const In images = in.at("images", Json::value_t::array);
                // The list is cleared even when "images" is absent, so an absent key gives no
                // images, unlike listFrom, which keeps existing items.
                block.images.clear();
                for (std::size_t i = 0; i < images.j.size(); ++i) {
                    if (!images.j[i].is_string()) throw JsonError(images.path + ": expected strings");
                    auto bytes = utf8ToWindows1252(images.j[i].get<std::string>());
                    if (!bytes) throw JsonError(images.path + ": holds a character Windows-1252 lacks");
                    block.images.push_back(std::move(*bytes));
                }
            }
        },
        c->block);
    // link() gives a const pointer; the cast lets the reader fill in the control's own link.
    if (c->link()) fields::tableField(in.at("link", Json::value_t::object), const_cast<CTableField&>(*c->link()));
    return c;
}

template <typename T, typename Each>
void listFrom(const In& project, const char* key, CorvinList<T>& list, Each each) {
    // An absent list reads as an empty object; an absent "items" keeps the list's existing items,
    // while a present array replaces them.
    const In in = project.at(key, Json::value_t::object);
    in("name", list.name);
    if (!in.member("items")) return;
    const In items = in.at("items", Json::value_t::array);
    list.items.clear();
    for (std::size_t i = 0; i < items.j.size(); ++i) list.items.push_back(each(items.element(i)));
}

std::unique_ptr<CProject> projectFrom(const In& in) {
    auto project = std::make_unique<CProject>();
    const In cinch = in.at("codeCinch", Json::value_t::object);
    // Code strings are matched to slots by the index of their name in kCodeCinchNames.
    for (std::size_t i = 0; i < kCodeCinchNames.size(); ++i) cinch(kCodeCinchNames[i], project->codeCinch[i]);
    const In setting = in.at("setting", Json::value_t::object);
    fields::setting(setting, project->setting);
    // settingName is not part of fields::setting, so it is read on its own, as projectToJson
    // writes it.
    setting("settingName", project->setting.settingName);
    listFrom(in, "forms", project->forms, [](const In& f) {
        auto form = std::make_unique<CFormData>();
        fields::formPlacement(f, *form);
        f("background", form->background);
        fields::common(f, form->common);
        form->common.events = eventsFrom(f);
        const In controls = f.at("controls", Json::value_t::array);
        for (std::size_t i = 0; i < controls.j.size(); ++i) form->controls.push_back(controlFrom(controls.element(i)));
        return form;
    });
    listFrom(in, "tables", project->tables, [](const In& t) {
        auto table = std::make_unique<CTable>();
        fields::table(t, *table);
        const In fieldList = t.at("fields", Json::value_t::array);
        for (std::size_t i = 0; i < fieldList.j.size(); ++i) {
            auto field = std::make_unique<CTableField>();
            fields::tableField(fieldList.element(i), *field);
            table->fields.push_back(std::move(field));
        }
        return table;
    });
    listFrom(in, "menus", project->menus, [](const In& m) {
        auto menu = std::make_unique<CMenuData>();
        const Json* header = m.member("header");
        // null drops the header; otherwise its fields are read into the existing header, and an
        // absent key gives defaults.
        if (header && header->is_null())
            menu->header.reset();
        else
            fields::menuHeader(m.at("header", Json::value_t::object), *menu->header);
        const Json* root = m.member("root");
        // null drops the root, an absent key leaves it unchanged, and an object is read as a new
        // tree starting at depth 0.
        if (root && root->is_null())
            menu->root.reset();
        else if (root)
            menu->root = menuItemFrom(m.at("root", Json::value_t::object), 0);
        return menu;
    });
    // Reading accepts only an empty or absent items array for these lists; only their names are
    // kept.
    for (const char* unused : {"unused1", "unused2"}) {
        const In list = in.at(unused, Json::value_t::object);
        if (list.member("items") && !list.at("items", Json::value_t::array).j.empty())
            list.fail("items", "must be empty");
    }
    // These names are read here because listFrom is not used for these two lists.
    in.at("unused1", Json::value_t::object)("name", project->unused1.name);
    in.at("unused2", Json::value_t::object)("name", project->unused2.name);
    listFrom(in, "dictionaries", project->dictionaries, [](const In& d) {
        auto dict = std::make_unique<CDict>();
        fields::dictionary(d, *dict);
        const In fieldList = d.at("fields", Json::value_t::array);
        for (std::size_t i = 0; i < fieldList.j.size(); ++i) {
            auto field = std::make_unique<CField>();
            fields::field(fieldList.element(i), *field);
            dict->fields.push_back(std::move(field));
        }
        return dict;
    });
    return project;
}

}  // namespace

// The keys are written in a fixed order, which the ordered JSON type keeps in the output.
std::string projectToJson(const CProject& project) {
    Json j = Json::object();
    Json cinch = Json::object();
    for (std::size_t i = 0; i < kCodeCinchNames.size(); ++i)
        cinch[kCodeCinchNames[i]] = windows1252ToUtf8(project.codeCinch[i]);
    j["codeCinch"] = std::move(cinch);
    Json setting = Json::object();
    fields::setting(Out{setting}, project.setting);
    Out{setting}("settingName", project.setting.settingName);
    j["setting"] = std::move(setting);
    j["forms"] = listJson(project.forms, [](const CFormData& f) {
        Json form = Json::object();
        fields::formPlacement(Out{form}, f);
        Out{form}("background", f.background);
        fields::common(Out{form}, f.common);
        form["events"] = eventsJson(f.common.events);
        Json controls = Json::array();
        for (const auto& c : f.controls) controls.push_back(controlJson(*c));
        form["controls"] = std::move(controls);
        return form;
    });
    j["tables"] = listJson(project.tables, [](const CTable& t) {
        Json table = Json::object();
        fields::table(Out{table}, t);
        Json fieldList = Json::array();
        for (const auto& f : t.fields) {
            Json field = Json::object();
            fields::tableField(Out{field}, *f);
            fieldList.push_back(std::move(field));
        }
        table["fields"] = std::move(fieldList);
        return table;
    });
    j["menus"] = listJson(project.menus, [](const CMenuData& m) {
        Json menu = Json::object();
        if (m.header) {
            Json header = Json::object();
            fields::menuHeader(Out{header}, *m.header);
            menu["header"] = std::move(header);
        } else {
            menu["header"] = nullptr;
        }
        menu["root"] = m.root ? menuItemJson(*m.root, true) : Json();
        return menu;
    });
    // Each item of these lists is written as null; the reader rejects any item in them.
    j["unused1"] = listJson(project.unused1, [](const Unused&) { return Json(); });
    j["unused2"] = listJson(project.unused2, [](const Unused&) { return Json(); });
    j["dictionaries"] = listJson(project.dictionaries, [](const CDict& d) {
        Json dict = Json::object();
        fields::dictionary(Out{dict}, d);
        Json fieldList = Json::array();
        for (const auto& f : d.fields) {
            Json field = Json::object();
            fields::field(Out{field}, *f);
            fieldList.push_back(std::move(field));
        }
        dict["fields"] = std::move(fieldList);
        return dict;
    });
    // Two-space indentation and a trailing newline.
    return j.dump(2) + "\n";
}

Loaded<std::unique_ptr<CProject>> projectFromJson(std::string_view text) {
    Loaded<std::unique_ptr<CProject>> result;
    try {
        // Comments in the text are not allowed, and syntax errors throw the library's parse
        // exception.
        const Json j = Json::parse(text.begin(), text.end(), nullptr, true, false);
        // projectFrom reads named members, so any other top-level value is rejected here.
        if (!j.is_object()) throw JsonError("the document is not a JSON object");
        result.value = projectFrom(In{j, "$"});
    } catch (const JsonError& e) {
        result.error = e.what();
    } catch (const nlohmann::json::exception& e) {
        result.error = e.what();
    }
    return result;
}

}  // namespace vorn::designer
