/*
 * Saves and loads the designer's project file and its settings list as an archive of tagged object
 * references, and reads and writes whole files. One description per object is run with Writing and
 * with Reading, so both directions share one field order; plain field lists come from
 * project_fields.h, while references, counts, control kinds and trees are handled by the two
 * classes. Reading throws on any shape it does not expect, and guarded turns that into an empty
 * value with a message giving the byte position.
 */
#include "designer/project_file.h"

#include "designer/archive.h"
#include "designer/project_fields.h"
#include "platform/files.h"

#include <cstdio>
#include <fstream>
#include <system_error>

namespace vorn::designer {

namespace {

// Event and menu trees are stored by nesting (a node holds its next sibling and first
// child), so their depth is what a reader recurses through; bounded for hostile files.
constexpr int kMaxTreeDepth = 4000;

using Ref = ArchiveReader::Reference;

// What each stored object holds, in order, for both directions. A is Writing or Reading:
// plain fields and nested parts come from the field lists, references, counts and trees
// from A.

template <typename A, typename F>
void describeForm(A& a, F& form) {
    // The kind must come before the control's common and kind blocks: on reading, kind() replaces
    // the block with that kind's default alternative, and std::visit then picks the matching
    // fields::block overload.
    fields::formPlacement(a, form);
    fields::common(a, form.common);
    a("background", form.background);
    a.controls(form.controls, [&a](auto& control) {
        fields::controlPlacement(a, control);
        a.kind(control);
        fields::common(a, control.common);
        std::visit([&a](auto& block) { fields::block(a, block); }, control.block);
    });
}

// File order: the project, the 20 code cinch texts, the setting, the setting name (absent from
// old-format files), then the forms, tables, menus, two unused lists and dictionaries.
template <typename A, typename P>
void describeProject(A& a, P& project) {
    a.object(&project, "CProject");
    a.object(&project.codeCinch, "CCorvinCodeCinch");
    for (auto& text : project.codeCinch) a("codeCinch", text);
    a.object(&project.setting, "CSystemSetting");
    fields::setting(a, project.setting);
    if (a.storesSettingName()) a("settingName", project.setting.settingName);
    a.list(project.forms, "CFormData", [&a](auto& form) { describeForm(a, form); });
    a.list(project.tables, "CTable", [&a](auto& table) {
        fields::table(a, table);
        a.objects(table.fields, "CTableField", [&a](auto& field) { fields::tableField(a, field); });
    });
    a.list(project.menus, "CMenuData", [&a](auto& menu) {
        a.nested("header", menu.header);
        a.nested("root", menu.root);
    });
    // An empty element class marks a list that must stay empty; reading throws if it holds any
    // objects.
    a.list(project.unused1, "", [](auto&) {});
    a.list(project.unused2, "", [](auto&) {});
    a.list(project.dictionaries, "CDict", [&a](auto& dictionary) {
        fields::dictionary(a, dictionary);
        a.objects(dictionary.fields, "CField", [&a](auto& field) { fields::field(a, field); });
    });
}

template <typename A, typename S>
void describeSettingsList(A& a, S& settings) {
    // Entries store only the setting fields, never the setting name, so the reader's format does
    // not matter here.
    a.object(&settings, "CObList");
    a.values(settings, "CSystemSetting", [&a](auto& setting) { fields::setting(a, setting); });
}

// Each plain field is emitted by the archive call matching its C++ type, so int32_t, uint32_t and
// uint8_t fields must keep those exact types to select the right overload and match Reading.
class Writing {
public:
    explicit Writing(ArchiveWriter& out) : out_(out) {}

    void operator()(const char*, const std::string& text) { out_.string(text); }
    void operator()(const char*, std::int32_t value) { out_.int32(value); }
    void operator()(const char*, std::uint32_t value) { out_.dword(value); }
    void operator()(const char*, std::uint8_t value) { out_.byte(value); }

    void nested(const char*, const CTableField& link) { fields::tableField(*this, link); }
    void nested(const char*, const LogFont& font) { fields::font(*this, font); }
    // A fixed record: all 60 bytes are written raw with no count, and read back the same way.
    void nested(const char*, const LogFontBytes& font) {
        for (std::uint8_t b : font.bytes) out_.byte(b);
    }
    void nested(const char*, const std::vector<std::string>& texts) {
        out_.count(texts.size());
        for (const auto& text : texts) out_.string(text);
    }
    void nested(const char*, const std::unique_ptr<CMenuHeader>& header) {
        // Header fields follow only when reference returns true, as the reader reads them only
        // after a new-object reference.
        if (out_.reference(header.get(), "CMenuHeader")) fields::menuHeader(*this, *header);
    }
    void nested(const char*, const std::unique_ptr<CMenuItem>& root) {
        // A root is written with no chain, previous item or parent, so its next-sibling, back and
        // parent references are all null.
        if (root)
            menuItem(*root, nullptr, 0, nullptr, nullptr);
        else
            out_.nullReference();
    }
    void nested(const char*, const std::unique_ptr<CEventItem>& root) {
        if (root)
            eventItem(*root, nullptr, 0, nullptr, nullptr);
        else
            out_.nullReference();
    }

    // An object that only this reference leads to.
    void object(const void* object, const char* className) { out_.reference(object, className); }
    bool storesSettingName() const { return true; }

    // Two nested objects: the named wrapper with its name string, then the inner list with a count
    // and its elements.
    template <typename T, typename Body>
    void list(const CorvinList<T>& list, const char* elementClass, Body body) {
        if (!out_.reference(&list, "CCorvinObList")) return;
        out_.string(list.name);
        if (!out_.reference(&list.items, "CObList")) return;
        objects(list.items, elementClass, body);
    }
    template <typename T, typename Body>
    void objects(const std::vector<std::unique_ptr<T>>& items, const char* className, Body body) {
        out_.count(items.size());
        for (const auto& item : items)
            if (out_.reference(item.get(), className)) body(*item);
    }
    template <typename T, typename Body>
    void values(const std::vector<T>& items, const char* className, Body body) {
        out_.count(items.size());
        for (const auto& item : items)
            if (out_.reference(&item, className)) body(item);
    }
    // A control's record class follows from its kind.
    template <typename Body>
    void controls(const std::vector<std::unique_ptr<Control>>& controls, Body body) {
        // The record class written for each control comes from its kind; Reading checks the pair
        // once the kind word is read.
        out_.count(controls.size());
        for (const auto& c : controls)
            if (out_.reference(c.get(), kindInfo(c->kind).recordClass)) body(*c);
    }
    void kind(const Control& c) { out_.word(static_cast<std::uint16_t>(c.kind)); }

private:
    // Writes `item` (reached from its previous sibling or its parent), then through its
    // next-sibling reference the rest of its chain.
    void menuItem(const CMenuItem& item, const std::vector<std::unique_ptr<CMenuItem>>* chain, std::size_t index,
                  const CMenuItem* prev, const CMenuItem* parent) {
        // Menu order: self, fields, the whole rest of the sibling chain, back reference to the
        // previous sibling, first child with its chain, parent reference, events. Siblings recurse
        // like children, so a long chain nests as deep as it is long.
        if (!out_.reference(&item, "CMenuItem")) return;
        fields::menuItem(*this, item);
        if (chain && index + 1 < chain->size())
            menuItem(*(*chain)[index + 1], chain, index + 1, &item, parent);
        else
            out_.nullReference();
        out_.reference(prev, "CMenuItem");
        if (!item.children.empty())
            menuItem(*item.children.front(), &item.children, 0, nullptr, &item);
        else
            out_.nullReference();
        // The parent is referenced only when the item keeps that reference; otherwise a null is
        // stored.
        out_.reference(item.parentReference ? parent : nullptr, "CMenuItem");
        nested("events", item.events);
    }

    // Unlike menus, the back reference to the previous sibling precedes the first child, and the
    // next sibling follows the children.
    void eventItem(const CEventItem& node, const std::vector<std::unique_ptr<CEventItem>>* chain, std::size_t index,
                   const CEventItem* prev, const CEventItem* parent) {
        if (!out_.reference(&node, "CEventItem")) return;
        fields::eventItem(*this, node);
        out_.reference(prev, "CEventItem");
        if (!node.children.empty())
            eventItem(*node.children.front(), &node.children, 0, nullptr, &node);
        else
            out_.nullReference();
        if (chain && index + 1 < chain->size())
            eventItem(*(*chain)[index + 1], chain, index + 1, &node, parent);
        else
            out_.nullReference();
        out_.reference(node.parentReference ? parent : nullptr, "CEventItem");
    }

    ArchiveWriter& out_;
};

// Plain fields are overwritten from the archive, parts are rebuilt, and any reference that does
// not fit the expected shape throws ArchiveError through damaged.
class Reading {
public:
    Reading(ArchiveReader& in, ProjectFormat format) : in_(in), format_(format) {}

    void operator()(const char*, std::string& text) { text = in_.string(); }
    void operator()(const char*, std::int32_t& value) { value = in_.int32(); }
    void operator()(const char*, std::uint32_t& value) { value = in_.dword(); }
    void operator()(const char*, std::uint8_t& value) { value = in_.byte(); }

    void nested(const char*, CTableField& link) { fields::tableField(*this, link); }
    void nested(const char*, LogFont& font) { fields::font(*this, font); }
    void nested(const char*, LogFontBytes& font) {
        for (std::uint8_t& b : font.bytes) b = in_.byte();
    }
    void nested(const char*, std::vector<std::string>& texts) {
        texts.clear();
        const std::size_t n = in_.count();
        for (std::size_t i = 0; i < n; ++i) texts.push_back(in_.string());
    }
    void nested(const char*, std::unique_ptr<CMenuHeader>& header) {
        header.reset();
        // The header is made only after the reference proves to be a new CMenuHeader; a null
        // reference leaves the menu without one.
        if (optionalNew("CMenuHeader", [&] { return (header = std::make_unique<CMenuHeader>()).get(); }))
            fields::menuHeader(*this, *header);
    }
    void nested(const char*, std::unique_ptr<CMenuItem>& root) {
        std::vector<std::unique_ptr<CMenuItem>> chain;
        menuChain(chain, nullptr, nullptr, 0);
        // The root is read as a sibling chain; a root with a next sibling cannot fit one root
        // pointer, so it is rejected.
        if (chain.size() > 1) damaged("a menu has more than one root item");
        root = chain.empty() ? nullptr : std::move(chain.front());
    }
    void nested(const char*, std::unique_ptr<CEventItem>& root) {
        std::vector<std::unique_ptr<CEventItem>> chain;
        eventChain(chain, nullptr, nullptr, 0);
        if (chain.size() > 1) damaged("an event tree has more than one root");
        root = chain.empty() ? nullptr : std::move(chain.front());
    }

    // A reference that must be the first one to a new object of `className`.
    void object(const void* object, const char* className) {
        const Ref ref = in_.reference();
        if (ref.kind == Ref::Kind::Null) damaged(std::string("missing ") + className);
        if (ref.kind == Ref::Kind::Earlier) damaged(std::string("a ") + className + " is stored twice");
        if (ref.className != className) damaged("found " + ref.className + " where " + className + " belongs");
        // Objects read into locals have no address worth keeping; any non-null key will do
        // as long as nothing may refer back to them, which the callers ensure.
        in_.adopt(object ? object : &in_);
    }
    bool storesSettingName() const { return !format_.oldFormat; }

    template <typename T, typename Body>
    void list(CorvinList<T>& list, const char* elementClass, Body body) {
        object(&list, "CCorvinObList");
        list.name = in_.string();
        object(&list.items, "CObList");
        // There is no type to read an unused list's elements into, so its count must be zero.
        if (!*elementClass) {
            if (in_.count() != 0) damaged("an unused list holds objects");
            return;
        }
        objects(list.items, elementClass, body);
    }
    template <typename T, typename Body>
    void objects(std::vector<std::unique_ptr<T>>& items, const char* className, Body body) {
        const std::size_t n = in_.count();
        for (std::size_t i = 0; i < n; ++i) {
            auto item = std::make_unique<T>();
            // The heap address is adopted before the body is read and stays the same after the
            // unique_ptr moves into the list, so later references resolve to the stored object.
            object(item.get(), className);
            body(*item);
            items.push_back(std::move(item));
        }
    }
    template <typename T, typename Body>
    void values(std::vector<T>& items, const char* className, Body body) {
        const std::size_t n = in_.count();
        for (std::size_t i = 0; i < n; ++i) {
            T item;
            object(nullptr, className);  // moved into the list below: nothing refers to it
            body(item);
            items.push_back(std::move(item));
        }
    }
    // A control's record class is checked once its kind is read.
    template <typename Body>
    void controls(std::vector<std::unique_ptr<Control>>& controls, Body body) {
        const std::size_t n = in_.count();
        for (std::size_t i = 0; i < n; ++i) {
            auto c = std::make_unique<Control>();
            const Ref ref = in_.reference();
            // A control must be introduced by a new-object reference; its class waits in
            // recordClass_ until kind() can compare it.
            if (ref.kind != Ref::Kind::New) damaged("missing or repeated control record");
            in_.adopt(c.get());
            recordClass_ = ref.className;
            body(*c);
            controls.push_back(std::move(c));
        }
    }
    void kind(Control& c) {
        const std::uint16_t code = in_.word();
        if (!isValidKind(code)) damaged("unknown control kind " + std::to_string(code));
        c.kind = static_cast<ControlKind>(code);
        // Example: code 3 is Button, so the block becomes ButtonData and the stored class name
        // must equal Button's record class or the file is rejected.
        c.block = Control::make(c.kind).block;
        if (recordClass_ != kindInfo(c.kind).recordClass)
            damaged("control kind " + std::to_string(code) + " stored as " + recordClass_);
    }

private:
    [[noreturn]] static void damaged(const std::string& what) { throw ArchiveError(what); }

    // A reference that is null or a new object of `className`, made by `make`.
    template <typename Make>
    bool optionalNew(const char* className, Make make) {
        // Null means absent and returns false; an earlier reference or a wrong class throws before
        // make is called.
        const Ref ref = in_.reference();
        if (ref.kind == Ref::Kind::Null) return false;
        if (ref.kind == Ref::Kind::Earlier) damaged(std::string("a ") + className + " is stored twice");
        if (ref.className != className) damaged("found " + ref.className + " where " + className + " belongs");
        in_.adopt(make());
        return true;
    }

    // A back-reference to `expected` (or null when `expected` is): anything else breaks the
    // tree's shape. Returns whether a reference was stored.
    bool backReference(const void* expected, const char* what) {
        const Ref ref = in_.reference();
        if (ref.kind == Ref::Kind::Null) return false;
        // Accepted only as an earlier reference to exactly the expected non-null object; null
        // returns false and the caller decides whether that is allowed.
        if (ref.kind == Ref::Kind::Earlier && ref.object == expected && expected) return true;
        damaged(std::string("damaged ") + what + " tree");
    }

    void menuChain(std::vector<std::unique_ptr<CMenuItem>>& chain, const CMenuItem* prev, const CMenuItem* parent,
                   int depth) {
        // Each next sibling is read by a further recursive call, so the limit counts siblings as
        // well as levels: a flat chain of a little over 4000 items is rejected too.
        if (depth > kMaxTreeDepth) damaged("menu tree too deep");
        auto item = std::make_unique<CMenuItem>();
        if (!optionalNew("CMenuItem", [&] { return item.get(); })) return;
        CMenuItem* self = item.get();
        // The item joins the chain before its fields and descendants are read; self stays valid
        // because the object itself does not move.
        chain.push_back(std::move(item));
        fields::menuItem(*this, *self);
        menuChain(chain, self, parent, depth + 1);
        // A back reference is required exactly when there is a previous sibling: the second item
        // must point to the first, and a first item must store null.
        if (backReference(prev, "menu") != (prev != nullptr)) damaged("damaged menu tree");
        menuChain(self->children, nullptr, self, depth + 1);
        const bool hasParent = backReference(parent, "menu");
        // The parent reference is optional; a root keeps its default because it has no parent.
        if (parent) self->parentReference = hasParent;
        nested("events", self->events);
    }

    void eventChain(std::vector<std::unique_ptr<CEventItem>>& chain, const CEventItem* prev, const CEventItem* parent,
                    int depth) {
        if (depth > kMaxTreeDepth) damaged("event tree too deep");
        auto node = std::make_unique<CEventItem>();
        if (!optionalNew("CEventItem", [&] { return node.get(); })) return;
        CEventItem* self = node.get();
        chain.push_back(std::move(node));
        fields::eventItem(*this, *self);
        if (backReference(prev, "event") != (prev != nullptr)) damaged("damaged event tree");
        eventChain(self->children, nullptr, self, depth + 1);
        eventChain(chain, self, parent, depth + 1);
        // Here the flag always comes from the file, so a root or a node without the reference gets
        // false.
        self->parentReference = backReference(parent, "event");
    }

    ArchiveReader& in_;
    ProjectFormat format_;
    std::string recordClass_;  // of the control being read
};

// On ArchiveError or allocation failure the partly built value is replaced by an empty T, so
// callers get either a complete value with no error or an empty value with an error.
template <typename T, typename Read>
Loaded<T> guarded(std::string_view bytes, Read read) {
    Loaded<T> result;
    ArchiveReader in(bytes);
    try {
        result.value = read(in);
    } catch (const ArchiveError& e) {
        result.value = T{};
        result.error = std::string(e.what()) + " (at byte " + std::to_string(in.position()) + ")";
    } catch (const std::bad_alloc&) {
        result.value = T{};
        result.error = "out of memory";
    }
    return result;
}

}  // namespace

std::string saveProject(const CProject& project) {
    ArchiveWriter out;
    Writing writing(out);
    describeProject(writing, project);
    return out.take();
}

Loaded<std::unique_ptr<CProject>> loadProject(std::string_view bytes, ProjectFormat format) {
    // The format only decides whether the setting name is present.
    return guarded<std::unique_ptr<CProject>>(bytes, [&](ArchiveReader& in) {
        auto project = std::make_unique<CProject>();
        Reading reading(in, format);
        describeProject(reading, *project);
        return project;
    });
}

std::string saveSettingsList(const std::vector<CSystemSetting>& settings) {
    ArchiveWriter out;
    Writing writing(out);
    describeSettingsList(writing, settings);
    return out.take();
}

Loaded<std::vector<CSystemSetting>> loadSettingsList(std::string_view bytes) {
    return guarded<std::vector<CSystemSetting>>(bytes, [](ArchiveReader& in) {
        std::vector<CSystemSetting> settings;
        Reading reading(in, {});
        describeSettingsList(reading, settings);
        return settings;
    });
}

// An unopenable file, an unknown size or one over kMaxDesignerFile gives an error and no bytes; a
// short read clears what was read. An empty file gives empty text and no error.
Loaded<std::string> readDesignerFile(const std::filesystem::path& path) {
    Loaded<std::string> result;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        result.error = "cannot open " + path.string();
        return result;
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxDesignerFile) {
        result.error = ec ? "cannot read " + path.string() : path.string() + " is too large";
        return result;
    }
    result.value.resize(static_cast<std::size_t>(size));
    in.read(result.value.data(), static_cast<std::streamsize>(size));
    if (static_cast<std::size_t>(in.gcount()) != size) {
        result.value.clear();
        result.error = "cannot read " + path.string();
    }
    return result;
}

bool writeDesignerFile(const std::filesystem::path& path, std::string_view bytes, std::string& error) {
    // The temporary file is made next to the target so the final rename stays within one
    // directory; a bare file name uses the current directory.
    const auto dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::error_code ec;
    auto temp = platform::TempFile::create(dir, path.filename().string(), ec);
    if (!temp) {
        error = "cannot create a file in " + dir.string() + ": " + ec.message();
        return false;
    }
    const bool written =
        std::fwrite(bytes.data(), 1, bytes.size(), temp->stream()) == bytes.size() && std::fflush(temp->stream()) == 0;
    temp->close();
    using std::filesystem::perms;
    // Owner read-write, group and others read-only; the result is not checked, and ec is reset by
    // the rename below.
    std::filesystem::permissions(temp->path(),
                                 perms::owner_read | perms::owner_write | perms::group_read | perms::others_read, ec);
    if (!written) {
        temp->remove();
        error = "cannot write " + path.string();
        return false;
    }
    // The target is replaced only after the whole text was written and flushed; on any failure the
    // temporary file is removed and the old target is left as it was.
    std::filesystem::rename(temp->path(), path, ec);
    if (ec) {
        temp->remove();
        error = "cannot write " + path.string() + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace vorn::designer
