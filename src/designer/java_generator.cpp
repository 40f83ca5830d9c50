/*
 * Turns a designer project into one Java source text plus the list of image and sound files that
 * text loads. Generator writes the imports and a Frame subclass per form, leaving out the main
 * (first) form when the project is an applet. It then writes the App class with its statics,
 * init(), link methods and, for an application, main(). Event trees are rendered to plain
 * statement text by renderEventCode and rewritten line by line by translateLine, which maps
 * actions to CVFunctions calls and ~names to static fields. groups_ is filled by declarations()
 * and read by definitions(), so declarations must run first within a class.
 */
#include "designer/java_generator.h"

#include <algorithm>
#include <array>

namespace vorn::designer {

namespace {

// Each NAME( in event code becomes CVFunctions.NAME(. Including the parenthesis in the match keeps
// ADD( from touching ADDRECORD( and FIND( from touching FINDKEY(.
constexpr std::array<const char*, 44> kActionNames = {
    "ABS",          "ADDRECORD",     "BOTTOM",         "CAT",           "CBINSERT",   "CLEAR",   "CLOSEFORM",
    "DELETERECORD", "DIFF",          "EXIT",           "FIND",          "FINDKEY",    "HIDE",    "ISBLANK",
    "ISEMPTY",      "LBINSERT",      "LENGTH",         "LOCATE",        "LOOPSOUND",  "MAX",     "MIN",
    "NEXTRECORD",   "OPENURL",       "PAUSEANIMATION", "PLAYANIMATION", "PREVRECORD", "PRODUCT", "QUOTIENT",
    "SELECTFORM",   "SELECTINDEX",   "SETCAPTION",     "SETFOCUS",      "SETVALUE",   "SHOW",    "STARTANIMATION",
    "STARTSOUND",   "STOPANIMATION", "STOPSOUND",      "STRINGCOMPARE", "ADD",        "TOP",     "UPDATERECORD",
    "USERFUNCTION", "GETFOCUS"};

// Every entry is two characters, the one-character operators padded with a space, so translateLine
// can always skip two characters after a match. For the same reason "< " never matches inside
// "<=".
constexpr std::array<const char*, 6> kOperators = {"!=", "< ", "<=", "==", "> ", ">="};

// Matched to kEventNames by position: eventId returns the entry at the index where the name
// matched.
constexpr std::array<const char*, 6> kEventIds = {"SELCHANGE", "VALIFUNC", "CLICK", "DBLCLICK", "INITIALIZE", "CLOSE"};

bool contains(const std::string& text, std::string_view piece) { return text.find(piece) != std::string::npos; }

std::string flag(std::int32_t value) { return value ? "true" : "false"; }

// Reads the value with red in the low byte: 0x00FF8040 gives new Color(64, 128, 255).
std::string colour(std::uint32_t bgr) {
    return "new Color(" + std::to_string(bgr & 0xFF) + ", " + std::to_string((bgr >> 8) & 0xFF) + ", " +
           std::to_string((bgr >> 16) & 0xFF) + ")";
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// The part of a path after its last backslash (the whole path without one).
std::string fileName(const std::string& path) {
    const auto slash = path.rfind('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

const char* eventId(const std::string& eventName) {
    for (std::size_t i = 0; i < kEventNames.size(); ++i)
        if (eventName == kEventNames[i]) return kEventIds[i];
    return nullptr;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text. A replacement that contains the searched text,
    // as CVFunctions.ABS( contains ABS(, is therefore not replaced again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The end of an object reference's name: the first ".", "," or ")" from `from`.
std::size_t nameEnd(const std::string& line, std::size_t from) {
    // A name followed by none of these characters runs to the end of the line.
    const auto end = line.find_first_of(".,)", from);
    return end == std::string::npos ? line.size() : end;
}

// A Condition line is followed by its children in braces, one tab deeper. A Statement gets a
// semicolon, and other node types write nothing. A condition "if(x)" holding statement "y" gives
// the lines "if(x)", "{", tab "y;" and "}", each ending in CR LF.
void renderNodes(const std::vector<std::unique_ptr<CEventItem>>& nodes, const std::string& indent, std::string& out) {
    for (const auto& node : nodes) {
        if (node->type == CEventItem::Condition) {
            out += indent + node->text + "\r\n" + indent + "{\r\n";
            renderNodes(node->children, indent + "\t", out);
            out += indent + "}\r\n";
        } else if (node->type == CEventItem::Statement) {
            out += indent + node->text + ";\r\n";
        }
    }
}

// ---- the definition line of each control kind ----

// What a control's definition needs: its form, the project's name, and the argument
// pieces most kinds share.
struct DefinitionContext {
    // Builds the shared argument pieces once: place is "x, y, cx, cy", and state is visible,
    // disabled and tab stop as Java booleans.
    DefinitionContext(const CFormData& form, const Control& c, const std::string& projectName)
        : form(form),
          c(c),
          p(projectName),
          v(c.common.tagId),
          x(std::to_string(c.x)),
          y(std::to_string(c.y)),
          place(x + ", " + y + ", " + std::to_string(c.cx) + ", " + std::to_string(c.cy)),
          vis(flag(c.common.visible)),
          state(vis + ", " + flag(c.common.disabled) + ", " + flag(c.common.tabStop)) {}

    template <typename Block>
    const Block& block() const {
        // std::get throws std::bad_variant_access when the control's block is of another kind, so
        // each define function must be paired with its own kind in kKindRules.
        return std::get<Block>(c.block);
    }

    const CFormData& form;
    const Control& c;
    const std::string& p;
    const std::string& v;
    const std::string x, y, place, vis, state;
};

// The constructor's arguments and what closes its line, with any lines before and after.
struct Definition {
    // Most kinds supply only args. The default close ends the constructor call. after holds lines
    // that need the new object, such as list items, and before holds lines that must precede it,
    // such as animation frames.
    Definition(std::string args = {}, std::string close = ");\n", std::string after = {})
        : args(std::move(args)), close(std::move(close)), after(std::move(after)) {}
    std::string args;
    std::string close;
    std::string after;
    std::string before;
};

std::string textArguments(std::uint8_t pitchAndFamily, std::int32_t fontSize, std::int32_t weight, std::uint8_t italic,
                          std::uint8_t underline) {
    // The family bits are tested in this order: 0x22 masks to 0x20, which is not 0x30 and lacks
    // 0x10, so it gives Helvetica. The size is divided by 8, so 96 gives 12, and a weight above
    // 600 makes the bold flag true.
    const char* family = (pitchAndFamily & 0x30) == 0x30 ? "Courier"
                         : (pitchAndFamily & 0x10)       ? "TimesRoman"
                         : (pitchAndFamily & 0x20)       ? "Helvetica"
                                                         : "Dialog";
    return quoted(family) + ", " + std::to_string(fontSize / 8) + ", " + flag(weight > 600) + ", " + flag(italic) +
           ", " + flag(underline);
}

// CR LF pairs become the two characters \n, tabs become \t, and the result always ends in \n:
// "Hi", CR LF, "you" gives Hi\nyou\n.
std::string escapedText(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += "\\n";
            ++i;
        } else if (text[i] == '\t') {
            out += "\\t";
        } else {
            out += text[i];
        }
    }
    if (!out.ends_with("\\n")) out += "\\n";
    return out;
}

// Writes one addItem line per CR LF separated entry and skips empty ones: Red, CR LF, CR LF, Blue,
// CR LF adds Red and Blue. The <= lets the loop look once past a trailing separator, where it
// finds an empty entry and stops.
std::string addItems(const std::string& v, const std::string& entries) {
    std::string out;
    std::size_t start = 0;
    while (start <= entries.size()) {
        std::size_t end = entries.find("\r\n", start);
        const std::string entry = entries.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!entry.empty()) out += "\t\t" + v + ".addItem(\"" + entry + "\");\n";
        if (end == std::string::npos) break;
        start = end + 2;
    }
    return out;
}

Definition fieldEdit(const DefinitionContext& k) {
    const auto& d = k.block<FieldEditData>();
    return {k.place + ", " + quoted(k.v) + ", " + quoted(d.editMask) + ", " + k.state + ", " + flag(d.readOnly) + ", " +
            std::to_string(d.bytes) + ", " + quoted(d.link.field.dataType)};
}

Definition multiStatic(const DefinitionContext& k) {
    const auto& d = k.block<MultiStaticData>();
    const auto& b = d.font.bytes;
    return {k.place + ", " +
            textArguments(b[LogFontBytes::kPitchAndFamily], d.fontSize, d.font.weight(), b[LogFontBytes::kItalic],
                          b[LogFontBytes::kUnderline]) +
            ", " + quoted(escapedText(d.text)) + ", " + colour(d.textColour) + ", " + colour(k.form.background) + ", " +
            flag(d.border) + ", " + colour(d.textColour) + ", " + k.vis + ", " + std::to_string(d.alignment)};
}

Definition button(const DefinitionContext& k) {
    const auto& d = k.block<ButtonData>();
    const std::string img = d.graphic ? k.p + "App." + k.v + "Image" : "null";
    // The colour is left open: the line's own close, ") );", ends it.
    const std::string colourOpen = colour(d.colour).substr(0, colour(d.colour).size() - 1);
    // With a colour of 0x0000FF the line ends "new Color(255, 0, 0) );".
    return {k.place + ", " + quoted(k.c.common.caption) + ", 1, " + img + ", " + k.state + ", " + colourOpen, ") );\n"};
}

Definition staticText(const DefinitionContext& k) {
    const auto& d = k.block<StaticTextData>();
    const LogFont& f = d.font;
    return {k.place + ", " + textArguments(f.pitchAndFamily, d.fontSize, f.weight, f.italic, f.underline) + ", " +
            quoted(d.text) + ", " + colour(d.textColour) + ", " + colour(k.form.background) + ", " + flag(d.border) +
            ", " + colour(d.textColour) + ", " + k.vis + ", " + std::to_string(d.horizontalAlignment) + ", " +
            std::to_string(d.verticalAlignment)};
}

Definition radioButton(const DefinitionContext& k) {
    // The group variable is the group text with Group appended, matching the field declarations()
    // writes for non-empty group names.
    return {k.place + ", " + quoted(k.c.common.caption) + ", " + k.block<RadioButtonData>().groupName +
            "Group, true, " + k.state};
}

Definition checkBox(const DefinitionContext& k) {
    return {k.place + ", " + quoted(k.c.common.caption) + ", " + k.state};
}

Definition listBox(const DefinitionContext& k) {
    return {k.place + ", 5, false, " + k.state, ");\n", addItems(k.v, k.block<ListBoxData>().entries)};
}

Definition comboBox(const DefinitionContext& k) {
    return {k.place + ", " + k.state, ");\n", addItems(k.v, k.block<ComboBoxData>().entries)};
}

Definition groupBox(const DefinitionContext& k) {
    return {k.place + ", " + quoted(k.c.common.caption) + ", 1, Color.black, " + colour(k.form.background) + ", " +
            k.state};
}

Definition graphic(const DefinitionContext& k) {
    const auto& d = k.block<GraphicData>();
    // Names the static image that init() loads for this control; a graphic without a path gets
    // null.
    const std::string img = d.imagePath.empty() ? "null" : k.p + "App." + k.v + "Image";
    return {k.place + ", 1, " + img + ", " + k.state + ", " + flag(d.scaleImage)};
}

// The frames are gathered in an array declared and filled before the definition.
Definition animation(const DefinitionContext& k) {
    const auto& d = k.block<AnimationData>();
    const std::string loop = k.v + "ImageLoop";
    const std::string n = std::to_string(d.images.size());
    Definition result;
    // The array is sized by every entry but filled only at the non-empty ones, whose indices match
    // the ImageN statics and loads written for the same entries.
    result.before = "\t\tImage " + loop + "[];\n" + "\t\t" + loop + " = new Image[" + n + "];\n";
    for (std::size_t i = 0; i < d.images.size(); ++i)
        if (!d.images[i].empty())
            result.before += "\t\t" + loop + "[" + std::to_string(i) + "] = " + k.p + "App." + k.v + "Image" +
                             std::to_string(i) + ";\n";
    result.args = k.place + ", " + k.vis + ", " + flag(d.repeat) + ", true, " +
                  std::to_string(static_cast<std::uint32_t>(d.delay)) + ", " + loop + ", " + n;
    return result;
}

Definition line(const DefinitionContext& k) {
    const auto& d = k.block<LineData>();
    // Lines take two end points rather than a size, x, y and x + cx, y + cy; the Java thickness is
    // the stored one plus 1.
    return {k.x + ", " + k.y + ", " + std::to_string(k.c.x + k.c.cx) + ", " + std::to_string(k.c.y + k.c.cy) + ", 0, " +
            std::to_string(d.thickness + 1) + ", " + colour(d.colour) + ", " + k.vis};
}

Definition shape(const DefinitionContext& k) {
    const auto& d = k.block<ShapeData>();
    // Serves both shape kinds: the flag after false is true only for an ellipse, and fill style 1
    // sets the filled flag.
    return {k.place + ", false, " + flag(k.c.kind == ControlKind::Ellipse) + ", " + flag(d.fillStyle == 1) + ", " +
            std::to_string(d.thickness + 1) + ", " + colour(d.borderColour) + ", " + colour(d.fillColour) + ", " +
            flag(d.border) + ", " + k.vis};
}

struct KindRule {
    Definition (*define)(const DefinitionContext&);
    // Painted by the form on its back rather than added to it as a component.
    bool drawnOnFormBack;
};

// In ControlKind order.
constexpr KindRule kKindRules[kControlKinds] = {
    {fieldEdit, false}, {multiStatic, true}, {button, false},   {staticText, true}, {radioButton, false},
    {checkBox, false},  {listBox, false},    {comboBox, false}, {groupBox, true},   {graphic, false},
    {animation, false}, {line, true},        {shape, true},     {shape, true},
};

// ControlKind values start at 1, so kind 1 uses entry 0.
const KindRule& kindRule(ControlKind kind) { return kKindRules[static_cast<int>(kind) - 1]; }

class Generator {
public:
    // The main form is the first in the list. With no forms, main_ is null and m_ empty, and
    // everything tied to the main form is left out. Setting kind 1 makes the output an applet.
    explicit Generator(const CProject& project)
        : project_(project),
          p_(project.name()),
          applet_(project.setting.kind == 1),
          main_(project.forms.items.empty() ? nullptr : project.forms.items.front().get()),
          m_(main_ ? main_->name() : std::string()) {}

    JavaSource run() {
        out_ += "import java.awt.*;\n";
        out_ += "import java.applet.Applet;\n";
        out_ += "import java.awt.image.*;\n";
        out_ += "import java.applet.AudioClip;\n";
        out_ += "import java.net.*;\n";
        out_ += "import java.io.*;\n";
        out_ += "import java.util.*;\n\n";
        // In an applet the main form gets no Frame class; its controls, paint and event handling
        // go into the App class instead.
        for (const auto& form : project_.forms.items)
            if (form.get() != main_ || !applet_) frameClass(*form);
        appClass();
        // files_ is filled only by initMethod, which appClass calls, so the list is complete when
        // it is moved out.
        return JavaSource{std::move(out_), std::move(files_)};
    }

    std::string eventCode(const CEventItem& event, const std::string& indent) const {
        std::string code = renderEventCode(event);
        std::string result;
        const CodeContext context{project_, applet_};
        std::size_t start = 0;
        // renderNodes ends every line with CR LF, so each line passes here. The CR is dropped and
        // a bare LF used. Empty code gives an empty result, which callers treat as no handler.
        for (std::size_t end = code.find('\n'); end != std::string::npos; end = code.find('\n', start)) {
            std::string line = code.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            result += translateLine(context, std::move(line), indent) + "\n";
            start = end + 1;
        }
        return result;
    }

private:
    bool isMain(const CFormData& form) const { return &form == main_; }
    const CMenuData* menu() const {
        return project_.menus.items.empty() ? nullptr : project_.menus.items.front().get();
    }

    void frameClass(const CFormData& form) {
        const std::string& f = form.name();
        // Cleared per frame so that each class declares and creates only its own radio groups.
        groups_.clear();
        out_ += "class " + f + "Frame extends Frame\n{\n\t// ** GUI Objects Declarations\n";
        declarations(form);
        out_ += "\n";
        // Only the main form's frame carries the menu bar.
        if (isMain(form)) {
            menuDeclarations();
            out_ += "\n";
        }
        out_ += "\t" + f + "Frame( String AppName )\n\t{\n\t\tsuper( AppName );\n\n";
        if (isMain(form)) {
            out_ += "\t\t// ** Create the Frame Menu\n";
            if (menu()) menuBuilding(f);
        }
        formBody(form);
        // Posted at the end of the constructor, after every control has been created.
        out_ += "\t\tpostEvent( new Event( (Object)this, CVEvent.INITIALIZE, (Object)this ) );\n\n";
        out_ += "\t}\n";
        out_ += "\n";
        paintMethod(form);
        eventMethod(form);
        out_ += "}\n\n";
    }

    // From the layout line to the object definitions (the frame constructor and the
    // applet's init share it).
    void formBody(const CFormData& form) {
        // A one-cell grid makes CFBack fill the frame; CFBack's null layout places controls at
        // their stored coordinates.
        out_ += "\t\tsetLayout( new GridLayout(1,1) );\n\n";
        out_ += "\t\tCFBack = new CVFormBack();\n";
        out_ += "\t\tCFBack.setLayout( null );\n";
        out_ += "\t\tCFBack.setBackground( new Color( " + std::to_string(form.background & 0xFF) + ", " +
                std::to_string((form.background >> 8) & 0xFF) + ", " + std::to_string((form.background >> 16) & 0xFF) +
                " ) );\n";
        out_ += "\t\tCFBack.setFont( new Font(\"Helvetica\", Font.PLAIN, 12) );\n";
        out_ += "\t\tadd( CFBack );\n\n";
        out_ += "\t\t// ** Definitions of all objects for this form\n";
        definitions(form);
    }

    void declarations(const CFormData& form) {
        out_ += "\tpublic static CVFormBack CFBack;\n";
        for (const auto& c : form.controls) {
            // Collects each radio group name once, in first-seen order, for the CheckboxGroup
            // fields and their creation in definitions().
            out_ += std::string("\tpublic static ") + kindInfo(c->kind).javaClass + " " + c->common.tagId + ";\n";
            if (auto* radio = std::get_if<RadioButtonData>(&c->block))
                if (std::find(groups_.begin(), groups_.end(), radio->groupName) == groups_.end())
                    groups_.push_back(radio->groupName);
        }
        // An empty group name gets no CheckboxGroup field.
        for (const auto& g : groups_)
            if (!g.empty()) out_ += "\tpublic static CheckboxGroup " + g + "Group;\n";
    }

    void definitions(const CFormData& form) {
        // Groups are created before any control so that radio button definitions can refer to
        // them.
        for (const auto& g : groups_)
            if (!g.empty()) out_ += "\t\t" + g + "Group = new CheckboxGroup();\n";
        for (const auto& c : form.controls) definition(form, *c);
        out_ += "\n";
    }

    void definition(const CFormData& form, const Control& c) {
        const KindRule& rule = kindRule(c.kind);
        // The context holds references to the form, the control and p_, all of which outlive this
        // call.
        const Definition d = rule.define(DefinitionContext(form, c, p_));
        const std::string& v = c.common.tagId;
        // Order per control: before lines, the constructor, CFBack.add for component kinds, then
        // after lines such as addItem calls that need the object.
        out_ += d.before;
        out_ += "\t\t" + v + " = new " + kindInfo(c.kind).javaClass + "(" + d.args + d.close;
        if (!rule.drawnOnFormBack) out_ += "\t\tCFBack.add(" + v + ");\n";
        out_ += d.after;
    }

    void paintMethod(const CFormData& form) {
        out_ += "\tpublic void paint( Graphics g )\n\t{\n\t\n\t\t// ** Painting of all objects for this form\n\t\n";
        for (const auto& c : form.controls) {
            const std::string& v = c->common.tagId;
            // A control without a tag name has no variable to test and is skipped.
            if (v.empty()) continue;
            out_ += "\t\tif(" + v + ".bVisible == true)\n";
            // Drawn kinds are painted onto CFBack's graphics; component kinds are only reshaped to
            // their stored bounds.
            if (kindRule(c->kind).drawnOnFormBack)
                out_ += "\t\t\t" + v + ".paint( CFBack.getGraphics() );\n";
            else
                out_ += "\t\t\t" + v + ".reshape(" + v + ".xPos, " + v + ".yPos, " + v + ".Width, " + v + ".Height);\n";
        }
        out_ += "\n\t}\n\n";
    }

    void eventMethod(const CFormData& form) {
        out_ += "\tpublic boolean handleEvent( Event evt )\n\t{\n";
        for (const auto& c : form.controls) {
            const auto& tree = c->common.events;
            // A control gets a block only when its kind takes events and its tree holds at least
            // one event. Within the block, events with an unknown name or no code are dropped.
            if (!kindInfo(c->kind).events || !tree || tree->children.empty()) continue;
            out_ += "\t\tif( ( evt.target ).equals( " + c->common.tagId + " ) )\n\t\t{\n";
            for (const auto& event : tree->children) {
                const char* id = eventId(event->text);
                const std::string code = eventCode(*event, "\t\t\t\t");
                if (!id || code.empty()) continue;
                out_ += std::string("\t\t\tif( evt.id == CVEvent.") + id + " )\n\t\t\t{\n" + code + "\t\t\t}\n";
            }
            out_ += "\t\t}\n\n";
        }
        // Menu items are dispatched only in the application's main frame, the one that builds the
        // menu bar.
        if (isMain(form) && !applet_ && menu() && menu()->root)
            for (const auto& item : menu()->root->children) menuDispatch(*item);
        out_ += "\t\tif( evt.id == Event.MOUSE_UP )\n\t\t{\n";
        // On any mouse release every button on the form is marked not pressed.
        for (const auto& c : form.controls)
            if (c->kind == ControlKind::Button) out_ += "\t\t\t" + c->common.tagId + ".bMouseDown = false;\n";
        out_ += "\t\t}\n\n";
        // A text field's SELCHANGE is renamed KEY_PRESS after the control handlers above have run
        // for it.
        out_ +=
            "\t\tif( evt.target instanceof CVTextField )\n\t\t{\n\t\t\tif( evt.id == CVEvent.SELCHANGE )\n"
            "\t\t\t\tevt.id = Event.KEY_PRESS;\n\t\t}\n\n";
        if (const auto& tree = form.common.events) {
            for (const auto& event : tree->children) {
                const char* id = eventId(event->text);
                const std::string code = eventCode(*event, "\t\t\t");
                if (!id || code.empty()) continue;
                out_ += std::string("\t\tif( evt.id == CVEvent.") + id + " )\n\t\t{\n" + code + "\t\t}\n\n";
            }
        }
        out_ += "\t\tif( evt.id == Event.WINDOW_DESTROY )\n\t\t{\n";
        out_ += "\t\t\tpostEvent( new Event( (Object)this, CVEvent.CLOSE, (Object)this ) );\n";
        out_ += "\t\t\tCVFunctions.HIDE( ";
        // In an applet the main form is the App itself, so the code hides this; other forms hide
        // their static in the App class. Closing the main form also ends the program.
        out_ += isMain(form) && applet_ ? "this );\n" : p_ + "App." + form.name() + " );\n";
        if (isMain(form)) out_ += "\t\t\tCVFunctions.EXIT();\n";
        out_ += "\n\t\t\treturn true;\n\t\t}\n\n\t\treturn false;\n\t}\n";
    }

    // Menus: the walk goes through the top-level items, children before later siblings.
    void menuDeclarations() {
        if (!menu() || !menu()->root) return;
        for (const auto& item : menu()->root->children) menuDeclaration(*item, true);
    }
    void menuDeclaration(const CMenuItem& item, bool topLevel) {
        // A separator with no children is not declared. A leaf at top level is declared as a Menu,
        // and deeper leaves as MenuItem.
        if (!item.children.empty())
            out_ += "\tMenu m" + item.name + ";\n";
        else if (!item.separator)
            out_ += std::string(topLevel ? "\tMenu m" : "\tMenuItem m") + item.name + ";\n";
        for (const auto& child : item.children) menuDeclaration(*child, false);
    }

    void menuBuilding(const std::string& f) {
        const std::string bar = f + "MenuBar";
        // The bar variable is m, then the frame name, then MenuBar, so top-level items reach it
        // through the same m-prefixed parent name that menuItemBuilding uses.
        out_ += "\t\tMenuBar m" + bar + " = new MenuBar();\n\n";
        if (menu()->root)
            for (const auto& item : menu()->root->children) menuItemBuilding(*item, bar, true);
        out_ += "\t\tsetMenuBar( m" + bar + " );\n\n";
    }
    void menuItemBuilding(const CMenuItem& item, const std::string& parent, bool topLevel) {
        // Three cases: a separator leaf adds a separator to its parent; a leaf is created and
        // added; a submenu is created, filled with its children and only then added.
        if (item.separator && item.children.empty()) {
            out_ += "\t\tm" + parent + ".addSeparator();\n";
        } else if (item.children.empty()) {
            out_ +=
                "\t\tm" + item.name + (topLevel ? " = new Menu( \"" : " = new MenuItem( \"") + item.caption + "\" );\n";
            out_ += "\t\tm" + parent + ".add( m" + item.name + " );\n";
        } else {
            out_ += "\t\tm" + item.name + " = new Menu( \"" + item.caption + "\" );\n";
            for (const auto& child : item.children) menuItemBuilding(*child, item.name, false);
            out_ += "\t\tm" + parent + ".add( m" + item.name + ");\n";
        }
    }
    void menuDispatch(const CMenuItem& item) {
        // Separators get no test. Every other item gets one, but only leaves carry event code, and
        // the walk then goes into the children.
        if (item.separator && item.children.empty()) return;
        out_ += "\t\tif( ( evt.target ).equals( m" + item.name + " ) )\n\t\t{\n";
        if (item.children.empty() && item.events)
            for (const auto& event : item.events->children) out_ += eventCode(*event, "\t\t\t");
        out_ += "\t\t}\n\n";
        for (const auto& child : item.children) menuDispatch(*child);
    }

    void appClass() {
        out_ += "public class " + p_ + "App";
        // An applet's App extends Applet and observes images; an application's App is a plain
        // class started from main().
        out_ += applet_ ? " extends Applet implements ImageObserver\n" : "\n";
        out_ += "{\n";
        if (applet_ && main_) {
            out_ += "\t// ** GUI Objects Declarations\n";
            // In an applet the main form's controls become App fields, declared here and created
            // in init().
            declarations(*main_);
        }
        staticFields();
        initMethod();
        if (applet_ && main_) {
            paintMethod(*main_);
            eventMethod(*main_);
        }
        out_ += "\n";
        linkMethods();
        if (!applet_) {
            out_ += "\tpublic static void main( String args[] )\n\t{\n";
            out_ += "\t\t" + p_ + "App " + p_ + "Application = new " + p_ + "App();\n";
            out_ += "\t\t" + p_ + "Application.init();\n\n\t}\n\n";
        }
        out_ += "}\n\n";
    }

    void staticFields() {
        for (const auto& form : project_.forms.items)
            if (!isMain(*form) || !applet_) out_ += "\tpublic static " + form->name() + "Frame " + form->name() + ";\n";
        for (const auto& form : project_.forms.items) {
            for (const auto& c : form->controls) {
                const std::string& v = c->common.tagId;
                // These image statics match the loads in initMethod: a button with a graphic, a
                // graphic with a path, and each non-empty animation frame.
                if (auto* d = std::get_if<ButtonData>(&c->block); d && d->graphic)
                    out_ += "\tpublic static Image " + v + "Image;\n";
                if (auto* d = std::get_if<GraphicData>(&c->block); d && !d->imagePath.empty())
                    out_ += "\tpublic static Image " + v + "Image;\n";
                if (auto* d = std::get_if<AnimationData>(&c->block))
                    for (std::size_t i = 0; i < d->images.size(); ++i)
                        if (!d->images[i].empty())
                            out_ += "\tpublic static Image " + v + "Image" + std::to_string(i) + ";\n";
            }
            out_ += "\n";
        }
        // One clip shared by every sound statement; translateLine loads into it and tests it for
        // null.
        out_ += "\tpublic static AudioClip " + p_ + "Audio;\n\n";
        if (applet_) {
            out_ += "\tpublic static URL " + p_ + "Url;\n\n";
            // In an applet, the static named after the main form holds the applet itself once
            // init() sets it. translateLine uses it for getAudioClip, OPENURL and the link
            // methods.
            out_ += "\tpublic static " + p_ + "App " + m_ + ";\n\n";
        }
        for (const auto& table : project_.tables.items) {
            // The table type text picks the class: "jdbc-odbc bridge" gives CVJODB and anything
            // else CVTextDB, as in tableObjects().
            const char* cls = table->tableType == "jdbc-odbc bridge" ? "CVJODB" : "CVTextDB";
            out_ += std::string("\tpublic static ") + cls + " " + table->name + ";\n\n";
            // Each field also gets a static named table_field, the name that SELECTINDEX
            // references are rewritten to.
            for (const auto& f : table->fields)
                out_ += "\tpublic static CVDBField " + table->name + "_" + f->field.name + ";\n";
        }
        out_ += "\n";
    }

    void initMethod() {
        out_ += "\tpublic void init()\n\t{\n";
        if (applet_) {
            // Set first so that later code and handlers can reach the applet through this static.
            out_ += "\t\t" + m_ + " = this;\n\n";
            out_ += "\t\t" + p_ + "Url = getDocumentBase();\n\n";
        } else {
            out_ += "\t\tToolkit toolkit = Toolkit.getDefaultToolkit();\n\n";
        }
        // Applets load images relative to the page's document base; applications load them through
        // the default toolkit.
        const std::string load = applet_ ? " = getImage( " + p_ + "Url, " : " = toolkit.getImage( ";
        for (const auto& form : project_.forms.items) {
            for (const auto& c : form->controls) {
                const std::string& v = c->common.tagId;
                if (auto* d = std::get_if<ButtonData>(&c->block); d && d->graphic) {
                    out_ += "\t\t" + v + "Image" + load + "\"images/" + fileName(d->graphicPath) + "\");\n";
                    // Each loaded file is recorded with its folder for generateProject to copy. A
                    // button's sound path is recorded too, though no load line is written for it;
                    // the translated sound statements fetch Audio files when they run.
                    files_.push_back({d->graphicPath, ReferencedFile::Folder::Images});
                    if (d->sound) files_.push_back({d->soundPath, ReferencedFile::Folder::Audio});
                }
                if (auto* d = std::get_if<GraphicData>(&c->block); d && !d->imagePath.empty()) {
                    out_ += "\t\t" + v + "Image" + load + "\"images/" + fileName(d->imagePath) + "\");\n";
                    files_.push_back({d->imagePath, ReferencedFile::Folder::Images});
                }
                if (auto* d = std::get_if<AnimationData>(&c->block)) {
                    for (std::size_t i = 0; i < d->images.size(); ++i) {
                        if (d->images[i].empty()) continue;
                        const std::string target = v + "Image" + std::to_string(i);
                        out_ += "\t\t" + target +
                                (applet_ ? " = getImage(" + p_ + "Url, \"images/"
                                         : std::string(" = toolkit.getImage(\"images/")) +
                                fileName(d->images[i]) + "\");\n";
                        files_.push_back({d->images[i], ReferencedFile::Folder::Images});
                    }
                }
            }
        }
        out_ += "\n";
        // Images are loaded before the applet's controls are constructed, so definitions that pass
        // the image statics receive loaded images.
        if (applet_ && main_) formBody(*main_);
        tableObjects();
        out_ += "\n";
        for (const auto& form : project_.forms.items) {
            if (isMain(*form) && applet_) continue;
            const std::string& f = form->name();
            out_ += "\t\t" + f + " = new " + f + "Frame( \"" + form->common.caption + "\" );\n";
            out_ += "\t\t" + f + ".reshape( " + std::to_string(form->x) + ", " + std::to_string(form->y) + ", " +
                    std::to_string(form->width) + ", " + std::to_string(form->height) + " );\n";
            // Each frame is sized to its form's stored bounds; only the main form starts shown.
            out_ += "\t\t" + f + (isMain(*form) ? ".show();\n\n" : ".hide();\n\n");
        }
        if (applet_ && main_) {
            // In an applet the main form's size becomes the applet's, the same size generateHtml
            // puts on the applet tag.
            out_ += "\t\tresize( " + std::to_string(main_->width) + ", " + std::to_string(main_->height) + " );\n\n";
            out_ += "\t\tpostEvent( new Event( (Object)this, CVEvent.INITIALIZE, (Object)this ) );\n\n";
        }
        out_ += "\t}\n\n";
    }

    void tableObjects() {
        for (const auto& table : project_.tables.items) {
            const std::string& t = table->name;
            const std::string n = std::to_string(table->fields.size());
            // A bridge table gets its data source and a driver class; a text table passes its
            // field count twice.
            if (table->tableType == "jdbc-odbc bridge")
                out_ += "\t\t" + t + " = new CVJODB(\"" + table->dataSource + "\", \"jdbc:odbc:\", \"" + t +
                        "\", \"vela.jdbc.odbc.JdbcOdbcDriver\", " + n + ");\n";
            else
                out_ += "\t\t" + t + " = new CVTextDB(\"" + t + "\", \"rw\", " + n + ", " + n + ");\n";
            // Fields are stored by position and aliased by name: field 1, Date, of table Orders
            // becomes Orders.Field[1] and Orders_Date.
            for (std::size_t i = 0; i < table->fields.size(); ++i) {
                const CField& f = table->fields[i]->field;
                const std::string at = t + ".Field[" + std::to_string(i) + "]";
                out_ += "\t\t" + at + " = new CVDBField(\"" + f.name + "\", \"" + f.description + "\", \"" +
                        f.dataType + "\", \"" + table->fields[i]->key + "\");\n";
                out_ += "\t\t" + t + "_" + f.name + " = " + at + ";\n";
            }
        }
    }

    // The table field a control of the main form is linked to: "T.Field[i]", or empty.
    std::string linkedField(const Control& c) const {
        const std::string* tableName = c.linkTable();
        // MultiStatic controls never get a link, and a null from linkTable() means the control is
        // unlinked.
        if (!tableName || c.kind == ControlKind::MultiStatic) return {};
        const std::string& fieldName = c.link()->field.name;
        for (const auto& table : project_.tables.items) {
            if (table->name != *tableName) continue;
            // The first table with the name decides: if its fields lack the name, no link is made
            // even when a later table of that name has it. An empty field name never matches.
            for (std::size_t i = 0; i < table->fields.size(); ++i)
                if (!fieldName.empty() && table->fields[i]->field.name == fieldName)
                    return table->name + ".Field[" + std::to_string(i) + "]";
            return {};
        }
        return {};
    }

    void linkMethods() {
        if (!main_) return;
        // Application controls are statics of the main Frame class, reached through that form's
        // static in App; applet controls are App statics themselves.
        const std::string owner = applet_ ? "" : m_ + ".";
        // ToLinks copies each linked field's Value into its control through SetValue; FromLinks
        // copies control values back into the fields. Only controls of the main form take part.
        out_ += "\tpublic static void " + m_ + "Form_UpdateTableToLinks()\n\t{\n";
        for (const auto& c : main_->controls)
            if (auto field = linkedField(*c); !field.empty())
                out_ += "\t\t" + owner + c->common.tagId + ".SetValue(" + field + ".Value);\n";
        out_ += "\t}\n\n";
        out_ += "\tpublic static void " + m_ + "Form_UpdateTableFromLinks()\n\t{\n";
        for (const auto& c : main_->controls)
            if (auto field = linkedField(*c); !field.empty())
                out_ += "\t\t" + field + ".Value = " + owner + c->common.tagId + ".Value;\n";
        out_ += "\t}\n\n";
    }

    const CProject& project_;
    const std::string p_;
    const bool applet_;
    const CFormData* main_;
    const std::string m_;
    std::string out_;
    std::vector<ReferencedFile> files_;
    std::vector<std::string> groups_;  // the group-name list: kept across the App class
};

}  // namespace

std::string renderEventCode(const CEventItem& event) {
    std::string out;
    // The event node itself only carries the event name, so only its children are written.
    renderNodes(event.children, "", out);
    return out;
}

std::string translateLine(const CodeContext& context, std::string line, const std::string& indent) {
    // An empty line becomes just the indent.
    if (line.empty()) return indent;
    const CProject& project = context.project;
    const std::string& p = project.name();
    // The main form's name, which prefixes the link methods and, in an applet, names the static
    // holding the applet.
    const std::string m = project.forms.items.empty() ? std::string() : project.forms.items.front()->name();

    for (const char* name : kActionNames)
        replaceAll(line, std::string(name) + "(", std::string("CVFunctions.") + name + "(");

    // Object references: ~name, the name ending at ".", "," or ")".
    if (contains(line, "SELECTINDEX")) {
        // SELECTINDEX names a table and then a field, and the table name is put in front of the
        // second name. CVFunctions.SELECTINDEX(~Orders,~Date) becomes (~Orders,~Orders_Date),
        // which then resolves to the field's static alias.
        const auto first = line.find('~');
        const auto second = first == std::string::npos ? first : line.find('~', first + 1);
        if (second != std::string::npos) {
            const std::string a = line.substr(first + 1, nameEnd(line, first + 1) - first - 1);
            line.insert(second + 1, a + "_");
        }
    }
    for (auto at = line.find('~'); at != std::string::npos; at = line.find('~', at)) {
        const auto end = nameEnd(line, at + 1);
        const std::string name = line.substr(at + 1, end - at - 1);
        // A name owned by a control of some form is reached through that form's static: tag Name
        // on form Main of project Shop gives ShopApp.Main.Name. Any other name, such as a table,
        // gives ShopApp.Name.
        std::string replacement = p + "App." + name;
        for (const auto& form : project.forms.items) {
            const bool owns = std::any_of(form->controls.begin(), form->controls.end(),
                                          [&](const auto& c) { return c->common.tagId == name; });
            if (owns) {
                replacement = p + "App." + form->name() + "." + name;
                break;
            }
        }
        line.replace(at, end - at, replacement);
        // Moving past the replacement keeps the search from finding a ~ inside its own text.
        at += replacement.size();
    }

    // Rewrites the first operator found, in array order, into a COMPARE call: "if( a <= b )"
    // becomes "if(CVFunctions.COMPARE( a , b )<=0)". When the first '(' does not come before that
    // operator, the line is left unchanged.
    if (contains(line, "if(")) {
        for (const char* op : kOperators) {
            const auto q = line.find(op);
            if (q == std::string::npos) continue;
            const auto open = line.find('(');
            if (open < q)
                line = line.substr(0, open + 1) + "CVFunctions.COMPARE" + line.substr(open, q - open) + "," +
                       line.substr(q + 2) + op + "0)";
            break;
        }
    }

    // arg is the text between the line's first '(' and first ')': in
    // CVFunctions.TOP(ShopApp.Orders) it is ShopApp.Orders.
    const auto a = line.find('(');
    const auto b = line.find(')');
    const bool hasArg = a != std::string::npos && b != std::string::npos && a < b;
    const std::string arg = hasArg ? line.substr(a + 1, b - a - 1) : std::string();
    if (contains(line, "SOUND")) {
        // Sound works only in an applet; in an application each sound statement becomes an empty
        // line.
        if (!context.applet) {
            line.clear();
        } else if (hasArg) {
            const std::string audio = p + "App." + p + "Audio";
            // tail is the statement with its argument replaced by the shared clip.
            // STARTSOUND(snd\ding.au) first loads Audio/ding.au from the document base into the
            // clip and then calls STARTSOUND on it. Other sound actions run only when a clip has
            // been loaded.
            const std::string tail = indent + line.substr(0, a + 1) + audio + line.substr(b);
            if (contains(line, "STARTSOUND") || contains(line, "LOOPSOUND"))
                line = audio + " = " + p + "App." + m + ".getAudioClip( " + p + "App." + p + "Url, \"Audio/" +
                       fileName(arg) + "\" );\n\n" + tail;
            else
                line = "if( " + audio + " != null )\n\t" + tail;
        }
    } else if (contains(line, "ADDRECORD") || contains(line, "DELETERECORD") || contains(line, "UPDATERECORD") ||
               contains(line, "TOP(") || contains(line, "PREVRECORD") || contains(line, "NEXTRECORD") ||
               contains(line, "BOTTOM(")) {
        // A record move saves the old record, pushes control values into the table, runs the
        // action and then pulls the new values back into the controls; arg is the table the action
        // names.
        line = arg + ".SaveOldRecord();\n" + indent + p + "App." + m + "Form_UpdateTableFromLinks();\n" + indent +
               line + "\n" + indent + p + "App." + m + "Form_UpdateTableToLinks();";
    } else if (contains(line, "LOCATE(") || contains(line, "FIND(") || contains(line, "FINDKEY(")) {
        // Searches push the controls into the table before the action and refresh the controls
        // after it, without saving the old record.
        line = p + "App." + m + "Form_UpdateTableFromLinks();\n" + indent + line + "\n" + indent + p + "App." + m +
               "Form_UpdateTableToLinks();";
    } else if (contains(line, "CLOSEFORM")) {
        // The whole statement is replaced by posting CLOSE to the object whose handler runs it.
        line = indent + "postEvent( new Event( (Object)this, CVEvent.CLOSE, (Object)this ) );\n";
    } else if (contains(line, "OPENURL")) {
        const auto open = line.find('(', line.find("OPENURL"));
        // The new first argument is the applet, reached through the main form's static, or null in
        // an application.
        if (open != std::string::npos) line.insert(open + 1, context.applet ? p + "App." + m + ", " : "null, ");
    } else if (contains(line, "USERFUNCTION")) {
        if (hasArg && a + 2 <= line.size()) line = line.substr(a + 2, b - a - 1) + ";";
    }
    return indent + line;
}

JavaSource generateJava(const CProject& project) { return Generator(project).run(); }

std::string generateHtml(const CProject& project) {
    const std::string& p = project.name();
    const CFormData* main = project.forms.items.empty() ? nullptr : project.forms.items.front().get();
    // With no forms the applet tag gets a size of 0 by 0.
    const std::string w = main ? std::to_string(main->width) : "0";
    const std::string h = main ? std::to_string(main->height) : "0";
    return "<HTML>\n\n"
           "<HEAD>\n\n"
           "<TITLE>\n" +
           p + "\n" + "</TITLE>\n\n" + "</HEAD>\n\n" + "<BODY>\n\n" + "<APPLET CODE=" + p + "App.class WIDTH=" + w +
           " HEIGHT=" + h + ">\n" + "</APPLET>\n\n" + "</BODY>\n\n" + "</HTML>\n";
}

}  // namespace vorn::designer
