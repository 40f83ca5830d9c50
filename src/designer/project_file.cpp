#include "designer/project_file.h"

#include "designer/archive.h"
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

class ProjectWriter {
public:
    explicit ProjectWriter(ArchiveWriter& out) : out_(out) {}

    void project(const CProject& project) {
        if (!out_.reference(&project, "CProject")) return;
        if (out_.reference(&project.codeCinch, "CCorvinCodeCinch"))
            for (const auto& text : project.codeCinch) out_.string(text);
        if (out_.reference(&project.setting, "CSystemSetting")) setting(project.setting, true);
        list(
            project.forms, [this](const CFormData& f) { form(f); }, "CFormData");
        list(
            project.tables, [this](const CTable& t) { table(t); }, "CTable");
        list(
            project.menus, [this](const CMenuData& m) { menu(m); }, "CMenuData");
        list(
            project.unused1, [](const Unused&) {}, "");
        list(
            project.unused2, [](const Unused&) {}, "");
        list(
            project.dictionaries, [this](const CDict& d) { dict(d); }, "CDict");
    }

    void setting(const CSystemSetting& s, bool withSettingName) {
        for (const std::string* text :
             {&s.name, &s.codePath, &s.codeEditor, &s.interpreter, &s.browser, &s.compiler, &s.compilerFlags})
            out_.string(*text);
        out_.int32(s.kind);
        out_.int32(s.multithreaded);
        out_.int32(s.debugOutput);
        out_.int32(s.reserved);
        if (withSettingName) out_.string(s.settingName);
    }

private:
    template <typename T, typename Body>
    void list(const CorvinList<T>& list, Body body, const char* elementClass) {
        if (!out_.reference(&list, "CCorvinObList")) return;
        out_.string(list.name);
        if (!out_.reference(&list.items, "CObList")) return;
        out_.count(list.items.size());
        for (const auto& item : list.items)
            if (out_.reference(item.get(), elementClass)) body(*item);
    }

    void form(const CFormData& f) {
        for (std::int32_t v : {f.showGrid, f.gridHeight, f.gridWidth, f.gridOption, f.x, f.y, f.width, f.height})
            out_.int32(v);
        common(f.common);
        out_.dword(f.background);
        out_.count(f.controls.size());
        for (const auto& c : f.controls)
            if (out_.reference(c.get(), kindInfo(c->kind).recordClass)) control(*c);
    }

    void common(const CCtrlData& c) {
        out_.string(c.tagId);
        out_.string(c.caption);
        out_.int32(c.visible);
        out_.int32(c.tabStop);
        out_.int32(c.group);
        out_.int32(c.disabled);
        eventTree(c.events.get());
        out_.int32(c.lock);
    }

    void control(const Control& c) {
        for (std::int32_t v : {c.x, c.y, c.cx, c.cy}) out_.int32(v);
        out_.string(c.internalId);
        out_.string(c.tabId);
        out_.word(static_cast<std::uint16_t>(c.kind));
        common(c.common);
        std::visit([this](const auto& block) { this->block(block); }, c.block);
    }

    void block(const FieldEditData& d) {
        out_.int32(d.readOnly);
        out_.string(d.typeText);
        out_.string(d.editMask);
        out_.int32(d.bytes);
        out_.int32(d.dataTypeIndex);
        out_.string(d.linkTable);
        tableField(d.link);
    }
    void block(const MultiStaticData& d) {
        out_.string(d.extra1);
        out_.int32(d.extra2);
        out_.string(d.text);
        out_.string(d.extra3);
        out_.int32(d.border);
        out_.int32(d.alignment);
        for (std::uint8_t b : d.font.bytes) out_.byte(b);
        out_.dword(d.textColour);
        out_.int32(d.fontSize);
        tableField(d.link);
    }
    void block(const ButtonData& d) {
        out_.int32(d.graphic);
        out_.int32(d.sound);
        out_.dword(d.colour);
        out_.string(d.graphicPath);
        out_.string(d.soundPath);
    }
    void block(const StaticTextData& d) {
        out_.string(d.text);
        out_.int32(d.border);
        out_.int32(d.horizontalAlignment);
        out_.int32(d.verticalAlignment);
        out_.dword(d.textColour);
        out_.int32(d.fontSize);
        const LogFont& f = d.font;
        for (std::int32_t v : {f.height, f.width, f.escapement, f.orientation, f.weight}) out_.int32(v);
        for (std::uint8_t v : {f.italic, f.underline, f.strikeOut, f.charSet, f.outPrecision, f.clipPrecision,
                               f.quality, f.pitchAndFamily})
            out_.byte(v);
        out_.string(f.faceName);
    }
    void block(const ListBoxData& d) {
        out_.string(d.entries);
        out_.int32(d.horizontalScroll);
        out_.int32(d.verticalScroll);
        out_.string(d.extra);
        out_.string(d.linkTable);
        tableField(d.link);
    }
    void block(const ComboBoxData& d) {
        out_.string(d.entries);
        out_.int32(d.style);
        out_.int32(d.verticalScroll);
        out_.string(d.extra);
        out_.string(d.linkTable);
        tableField(d.link);
    }
    void block(const RadioButtonData& d) { out_.string(d.groupName); }
    void block(const NoData&) {}
    void block(const GraphicData& d) {
        out_.string(d.imagePath);
        out_.int32(d.scaleImage);
    }
    void block(const AnimationData& d) {
        out_.int32(d.delay);
        out_.int32(d.repeat);
        out_.count(d.images.size());
        for (const auto& image : d.images) out_.string(image);
    }
    void block(const LineData& d) {
        out_.dword(d.colour);
        out_.int32(d.thickness);
    }
    void block(const ShapeData& d) {
        out_.dword(d.fillColour);
        out_.dword(d.borderColour);
        out_.int32(d.border);
        out_.int32(d.thickness);
        out_.int32(d.fillStyle);
    }

    void field(const CField& f) {
        for (const std::string* text : {&f.name, &f.description, &f.dataType, &f.bytes, &f.editMask})
            out_.string(*text);
        out_.dword(f.reserved);
    }
    void tableField(const CTableField& f) {
        out_.string(f.key);
        field(f.field);
    }

    void table(const CTable& t) {
        for (const std::string* text : {&t.name, &t.description, &t.dataSource, &t.tableType}) out_.string(*text);
        out_.count(t.fields.size());
        for (const auto& f : t.fields)
            if (out_.reference(f.get(), "CTableField")) tableField(*f);
    }

    void dict(const CDict& d) {
        out_.string(d.name);
        out_.string(d.description);
        out_.dword(d.reserved);
        out_.count(d.fields.size());
        for (const auto& f : d.fields)
            if (out_.reference(f.get(), "CField")) field(*f);
    }

    void menu(const CMenuData& m) {
        if (out_.reference(m.header.get(), "CMenuHeader")) {
            const CMenuHeader& h = *m.header;
            for (const std::string* text : {&h.name, &h.description, &h.designer, &h.corporation, &h.city, &h.country,
                                            &h.zip, &h.telephone, &h.createDate, &h.lastDate})
                out_.string(*text);
        }
        if (m.root) {
            menuItem(*m.root, nullptr, 0, nullptr, nullptr);
        } else {
            out_.nullReference();
        }
    }

    // Writes `item` (reached from its previous sibling or its parent), then through its
    // next-sibling reference the rest of its chain.
    void menuItem(const CMenuItem& item, const std::vector<std::unique_ptr<CMenuItem>>* chain, std::size_t index,
                  const CMenuItem* prev, const CMenuItem* parent) {
        if (!out_.reference(&item, "CMenuItem")) return;
        out_.string(item.name);
        out_.string(item.caption);
        out_.string(item.prompt);
        for (std::int32_t v : {item.separator, item.popup, item.inactive, item.checked, item.grayed, item.help})
            out_.int32(v);
        if (chain && index + 1 < chain->size())
            menuItem(*(*chain)[index + 1], chain, index + 1, &item, parent);
        else
            out_.nullReference();
        out_.reference(prev, "CMenuItem");
        if (!item.children.empty()) {
            menuItem(*item.children.front(), &item.children, 0, nullptr, &item);
        } else {
            out_.nullReference();
        }
        out_.reference(item.parentReference ? parent : nullptr, "CMenuItem");
        eventTree(item.events.get());
    }

    void eventTree(const CEventItem* root) {
        if (root)
            eventItem(*root, nullptr, 0, nullptr, nullptr);
        else
            out_.nullReference();
    }

    void eventItem(const CEventItem& node, const std::vector<std::unique_ptr<CEventItem>>* chain, std::size_t index,
                   const CEventItem* prev, const CEventItem* parent) {
        if (!out_.reference(&node, "CEventItem")) return;
        out_.string(node.text);
        out_.int32(node.type);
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

class ProjectReader {
public:
    ProjectReader(ArchiveReader& in, ProjectFormat format) : in_(in), format_(format) {}

    std::unique_ptr<CProject> project() {
        auto project = std::make_unique<CProject>();
        expectNew("CProject", project.get());
        expectNew("CCorvinCodeCinch", &project->codeCinch);
        for (auto& text : project->codeCinch) text = in_.string();
        expectNew("CSystemSetting", &project->setting);
        setting(project->setting, !format_.oldFormat);
        list(project->forms, "CFormData", [this](CFormData& f) { form(f); });
        list(project->tables, "CTable", [this](CTable& t) { table(t); });
        list(project->menus, "CMenuData", [this](CMenuData& m) { menu(m); });
        list(project->unused1, "", [](Unused&) {});
        list(project->unused2, "", [](Unused&) {});
        list(project->dictionaries, "CDict", [this](CDict& d) { dict(d); });
        return project;
    }

    std::vector<CSystemSetting> settingsList() {
        std::vector<CSystemSetting> settings;
        expectNew("CObList", &settings);
        const std::size_t n = in_.count();
        for (std::size_t i = 0; i < n; ++i) {
            CSystemSetting s;
            expectNew("CSystemSetting", nullptr);
            setting(s, false);
            settings.push_back(std::move(s));
        }
        return settings;
    }

private:
    [[noreturn]] static void damaged(const std::string& what) { throw ArchiveError(what); }

    // Reads a reference that must be the first one to a new object of `className`.
    void expectNew(const char* className, const void* object) {
        const Ref ref = in_.reference();
        if (ref.kind == Ref::Kind::Null) damaged(std::string("missing ") + className);
        if (ref.kind == Ref::Kind::Earlier) damaged(std::string("a ") + className + " is stored twice");
        if (ref.className != className) damaged("found " + ref.className + " where " + className + " belongs");
        // Objects read into locals have no address worth keeping; any non-null key will do
        // as long as nothing may refer back to them, which expectNew's callers ensure.
        in_.adopt(object ? object : &in_);
    }

    void setting(CSystemSetting& s, bool withSettingName) {
        for (std::string* text :
             {&s.name, &s.codePath, &s.codeEditor, &s.interpreter, &s.browser, &s.compiler, &s.compilerFlags})
            *text = in_.string();
        s.kind = in_.int32();
        s.multithreaded = in_.int32();
        s.debugOutput = in_.int32();
        s.reserved = in_.int32();
        if (withSettingName) s.settingName = in_.string();
    }

    template <typename T, typename Body>
    void list(CorvinList<T>& list, const char* elementClass, Body body) {
        expectNew("CCorvinObList", &list);
        list.name = in_.string();
        expectNew("CObList", &list.items);
        const std::size_t n = in_.count();
        if (!*elementClass && n != 0) damaged("an unused list holds objects");
        for (std::size_t i = 0; i < n; ++i) {
            auto item = std::make_unique<T>();
            expectNew(elementClass, item.get());
            body(*item);
            list.items.push_back(std::move(item));
        }
    }

    void form(CFormData& f) {
        for (std::int32_t* v :
             {&f.showGrid, &f.gridHeight, &f.gridWidth, &f.gridOption, &f.x, &f.y, &f.width, &f.height})
            *v = in_.int32();
        common(f.common);
        f.background = in_.dword();
        const std::size_t n = in_.count();
        for (std::size_t i = 0; i < n; ++i) f.controls.push_back(control());
    }

    void common(CCtrlData& c) {
        c.tagId = in_.string();
        c.caption = in_.string();
        c.visible = in_.int32();
        c.tabStop = in_.int32();
        c.group = in_.int32();
        c.disabled = in_.int32();
        c.events = eventTree();
        c.lock = in_.int32();
    }

    std::unique_ptr<Control> control() {
        auto c = std::make_unique<Control>();
        const Ref ref = in_.reference();
        if (ref.kind != Ref::Kind::New) damaged("missing or repeated control record");
        in_.adopt(c.get());
        for (std::int32_t* v : {&c->x, &c->y, &c->cx, &c->cy}) *v = in_.int32();
        c->internalId = in_.string();
        c->tabId = in_.string();
        const std::uint16_t code = in_.word();
        if (!isValidKind(code)) damaged("unknown control kind " + std::to_string(code));
        c->kind = static_cast<ControlKind>(code);
        c->block = Control::make(c->kind).block;
        if (ref.className != kindInfo(c->kind).recordClass)
            damaged("control kind " + std::to_string(code) + " stored as " + ref.className);
        common(c->common);
        std::visit([this](auto& block) { this->block(block); }, c->block);
        return c;
    }

    void block(FieldEditData& d) {
        d.readOnly = in_.int32();
        d.typeText = in_.string();
        d.editMask = in_.string();
        d.bytes = in_.int32();
        d.dataTypeIndex = in_.int32();
        d.linkTable = in_.string();
        tableField(d.link);
    }
    void block(MultiStaticData& d) {
        d.extra1 = in_.string();
        d.extra2 = in_.int32();
        d.text = in_.string();
        d.extra3 = in_.string();
        d.border = in_.int32();
        d.alignment = in_.int32();
        for (std::uint8_t& b : d.font.bytes) b = in_.byte();
        d.textColour = in_.dword();
        d.fontSize = in_.int32();
        tableField(d.link);
    }
    void block(ButtonData& d) {
        d.graphic = in_.int32();
        d.sound = in_.int32();
        d.colour = in_.dword();
        d.graphicPath = in_.string();
        d.soundPath = in_.string();
    }
    void block(StaticTextData& d) {
        d.text = in_.string();
        d.border = in_.int32();
        d.horizontalAlignment = in_.int32();
        d.verticalAlignment = in_.int32();
        d.textColour = in_.dword();
        d.fontSize = in_.int32();
        LogFont& f = d.font;
        for (std::int32_t* v : {&f.height, &f.width, &f.escapement, &f.orientation, &f.weight}) *v = in_.int32();
        for (std::uint8_t* v : {&f.italic, &f.underline, &f.strikeOut, &f.charSet, &f.outPrecision, &f.clipPrecision,
                                &f.quality, &f.pitchAndFamily})
            *v = in_.byte();
        f.faceName = in_.string();
    }
    void block(ListBoxData& d) {
        d.entries = in_.string();
        d.horizontalScroll = in_.int32();
        d.verticalScroll = in_.int32();
        d.extra = in_.string();
        d.linkTable = in_.string();
        tableField(d.link);
    }
    void block(ComboBoxData& d) {
        d.entries = in_.string();
        d.style = in_.int32();
        d.verticalScroll = in_.int32();
        d.extra = in_.string();
        d.linkTable = in_.string();
        tableField(d.link);
    }
    void block(RadioButtonData& d) { d.groupName = in_.string(); }
    void block(NoData&) {}
    void block(GraphicData& d) {
        d.imagePath = in_.string();
        d.scaleImage = in_.int32();
    }
    void block(AnimationData& d) {
        d.delay = in_.int32();
        d.repeat = in_.int32();
        const std::size_t n = in_.count();
        for (std::size_t i = 0; i < n; ++i) d.images.push_back(in_.string());
    }
    void block(LineData& d) {
        d.colour = in_.dword();
        d.thickness = in_.int32();
    }
    void block(ShapeData& d) {
        d.fillColour = in_.dword();
        d.borderColour = in_.dword();
        d.border = in_.int32();
        d.thickness = in_.int32();
        d.fillStyle = in_.int32();
    }

    void field(CField& f) {
        for (std::string* text : {&f.name, &f.description, &f.dataType, &f.bytes, &f.editMask}) *text = in_.string();
        f.reserved = in_.dword();
    }
    void tableField(CTableField& f) {
        f.key = in_.string();
        field(f.field);
    }

    void table(CTable& t) {
        for (std::string* text : {&t.name, &t.description, &t.dataSource, &t.tableType}) *text = in_.string();
        const std::size_t n = in_.count();
        for (std::size_t i = 0; i < n; ++i) {
            auto f = std::make_unique<CTableField>();
            expectNew("CTableField", f.get());
            tableField(*f);
            t.fields.push_back(std::move(f));
        }
    }

    void dict(CDict& d) {
        d.name = in_.string();
        d.description = in_.string();
        d.reserved = in_.dword();
        const std::size_t n = in_.count();
        for (std::size_t i = 0; i < n; ++i) {
            auto f = std::make_unique<CField>();
            expectNew("CField", f.get());
            field(*f);
            d.fields.push_back(std::move(f));
        }
    }

    void menu(CMenuData& m) {
        m.header.reset();
        m.root.reset();
        if (optionalNew("CMenuHeader", [&] { return (m.header = std::make_unique<CMenuHeader>()).get(); })) {
            CMenuHeader& h = *m.header;
            for (std::string* text : {&h.name, &h.description, &h.designer, &h.corporation, &h.city, &h.country, &h.zip,
                                      &h.telephone, &h.createDate, &h.lastDate})
                *text = in_.string();
        }
        std::vector<std::unique_ptr<CMenuItem>> chain;
        menuChain(chain, nullptr, nullptr, 0);
        if (chain.size() > 1) damaged("a menu has more than one root item");
        if (!chain.empty()) m.root = std::move(chain.front());
    }

    // A reference that is null or a new object of `className`, made by `make`.
    template <typename Make>
    bool optionalNew(const char* className, Make make) {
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
        if (ref.kind == Ref::Kind::Earlier && ref.object == expected && expected) return true;
        damaged(std::string("damaged ") + what + " tree");
    }

    void menuChain(std::vector<std::unique_ptr<CMenuItem>>& chain, const CMenuItem* prev, const CMenuItem* parent,
                   int depth) {
        if (depth > kMaxTreeDepth) damaged("menu tree too deep");
        auto item = std::make_unique<CMenuItem>();
        if (!optionalNew("CMenuItem", [&] { return item.get(); })) return;
        CMenuItem* self = item.get();
        chain.push_back(std::move(item));
        self->name = in_.string();
        self->caption = in_.string();
        self->prompt = in_.string();
        for (std::int32_t* v :
             {&self->separator, &self->popup, &self->inactive, &self->checked, &self->grayed, &self->help})
            *v = in_.int32();
        menuChain(chain, self, parent, depth + 1);
        if (backReference(prev, "menu") != (prev != nullptr)) damaged("damaged menu tree");
        menuChain(self->children, nullptr, self, depth + 1);
        const bool hasParent = backReference(parent, "menu");
        if (parent) self->parentReference = hasParent;
        self->events = eventTree();
    }

    std::unique_ptr<CEventItem> eventTree() {
        std::vector<std::unique_ptr<CEventItem>> chain;
        eventChain(chain, nullptr, nullptr, 0);
        if (chain.size() > 1) damaged("an event tree has more than one root");
        return chain.empty() ? nullptr : std::move(chain.front());
    }

    void eventChain(std::vector<std::unique_ptr<CEventItem>>& chain, const CEventItem* prev, const CEventItem* parent,
                    int depth) {
        if (depth > kMaxTreeDepth) damaged("event tree too deep");
        auto node = std::make_unique<CEventItem>();
        if (!optionalNew("CEventItem", [&] { return node.get(); })) return;
        CEventItem* self = node.get();
        chain.push_back(std::move(node));
        self->text = in_.string();
        self->type = in_.int32();
        if (backReference(prev, "event") != (prev != nullptr)) damaged("damaged event tree");
        eventChain(self->children, nullptr, self, depth + 1);
        eventChain(chain, self, parent, depth + 1);
        self->parentReference = backReference(parent, "event");
    }

    ArchiveReader& in_;
    ProjectFormat format_;
};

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
    ProjectWriter(out).project(project);
    return out.take();
}

Loaded<std::unique_ptr<CProject>> loadProject(std::string_view bytes, ProjectFormat format) {
    return guarded<std::unique_ptr<CProject>>(bytes,
                                              [&](ArchiveReader& in) { return ProjectReader(in, format).project(); });
}

std::string saveSettingsList(const std::vector<CSystemSetting>& settings) {
    ArchiveWriter out;
    ProjectWriter writer(out);
    out.reference(&settings, "CObList");
    out.count(settings.size());
    for (const auto& s : settings)
        if (out.reference(&s, "CSystemSetting")) writer.setting(s, false);
    return out.take();
}

Loaded<std::vector<CSystemSetting>> loadSettingsList(std::string_view bytes) {
    return guarded<std::vector<CSystemSetting>>(bytes,
                                                [](ArchiveReader& in) { return ProjectReader(in, {}).settingsList(); });
}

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
    std::filesystem::permissions(temp->path(),
                                 perms::owner_read | perms::owner_write | perms::group_read | perms::others_read, ec);
    if (!written) {
        temp->remove();
        error = "cannot write " + path.string();
        return false;
    }
    std::filesystem::rename(temp->path(), path, ec);
    if (ec) {
        temp->remove();
        error = "cannot write " + path.string() + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace vorn::designer
