/*
 * Parses the designer's batch command line with CLI11, then dispatches to the one subcommand
 * given. "new" and "load" write a project file without reading one. Every other subcommand first
 * loads the project through openProject. The dict and table imports save the changed project back
 * to the same file, asking about conflicts through a yes/no box. Errors go to stderr prefixed with
 * "corvin:" and give exit status 1.
 */
#include "commands.h"

#include "designer/dictionary_text.h"
#include "designer/generation.h"
#include "designer/project_file.h"
#include "designer/project_json.h"
#include "designer/tools.h"
#include "platform/dospath.h"
#include "ui/ui.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>

namespace vorn::corvin {

namespace {

namespace fs = std::filesystem;
using namespace vorn::designer;

// The designer's start directory: the current directory when it starts.
StartDirectory startDirectory() { return {platform::dos::toDos(fs::current_path())}; }

// Reads the bytes, then decodes them with the old-format profile. Either failure is printed with
// its cause and returns null, so callers only test for null.
std::unique_ptr<CProject> openProject(const std::string& path) {
    auto bytes = readDesignerFile(path);
    if (!bytes) {
        std::cerr << "corvin: " << bytes.error << '\n';
        return nullptr;
    }
    auto loaded = loadProject(bytes.value, {oldFormatProfile()});
    if (!loaded) {
        std::cerr << "corvin: " << path << ": " << kLoadErrorText << " (" << loaded.error << ")\n";
        return nullptr;
    }
    return std::move(loaded.value);
}

// Serializes the project with saveProject and writes it; on failure prints the writer's error text
// and returns false.
bool saveTo(const std::string& path, const CProject& project) {
    std::string error;
    if (writeDesignerFile(path, saveProject(project), error)) return true;
    std::cerr << "corvin: " << error << '\n';
    return false;
}

// Passed to the imports as their confirmation callback; only an explicit Yes counts, and every
// other answer is taken as no.
bool askYesNo(const std::string& question) {
    return ui::message("Corvin", question, ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::Yes;
}

// Linear search by exact name that returns the first match; a missing table is reported here, so
// callers just return 1.
CTable* findTable(CProject& project, const std::string& name) {
    for (auto& table : project.tables.items)
        if (table->name == name) return table.get();
    std::cerr << "corvin: the project has no table " << name << '\n';
    return nullptr;
}

int newProjectCommand(const std::string& file, const std::string& name, const std::string& codePath,
                      const std::string& kind) {
    // The tool defaults (interpreter, browser, compiler) are derived from the current directory at
    // the time of the call.
    const StartDirectory start = startDirectory();
    // The values the system settings dialog starts with.
    CSystemSetting setting;
    setting.name = name;
    setting.codePath = codePath;
    setting.codeEditor = initialEditor();
    setting.interpreter = initialInterpreter(start);
    setting.browser = initialBrowser(start);
    setting.compiler = initialCompiler(start);
    // The --kind check admits only "application" or "applet", so 1 here always means applet.
    setting.kind = kind == "application" ? 0 : 1;
    return saveTo(file, *newProject(setting)) ? 0 : 1;
}

}  // namespace

int runCommandLine(int argc, char** argv) {
    CLI::App app{"Corvin: designer of Java applications and applets"};
    app.require_subcommand(1);

    // All subcommands share these variables; only the chosen one is parsed, so `file` holds that
    // subcommand's file. The defaults "Untitled" and "applet" matter only to "new".
    std::string file, json, output, text, tableName, name = "Untitled", codePath, kind = "applet";

    auto* create = app.add_subcommand("new", "Create a project file");
    create->add_option("file", file, "Project file (.Corvin)")->required();
    create->add_option("--name", name, "Project name");
    create->add_option("--code-path", codePath, "Directory of the generated files");
    create->add_option("--kind", kind, "application or applet")->check(CLI::IsMember({"application", "applet"}));

    auto* dump = app.add_subcommand("dump", "Print a project as JSON");
    dump->add_option("file", file)->required();

    auto* load = app.add_subcommand("load", "Make a project file from its JSON");
    load->add_option("json", json)->required();
    load->add_option("-o,--output", output, "Project file to write")->required();

    auto* generate = app.add_subcommand("generate", "Generate the Java source (and HTML page)");
    generate->add_option("file", file)->required();
    auto* compile = app.add_subcommand("compile", "Start the Java compiler on the generated file");
    compile->add_option("file", file)->required();
    auto* execute = app.add_subcommand("execute", "Start the interpreter or the applet viewer");
    execute->add_option("file", file)->required();
    auto* edit = app.add_subcommand("edit", "Start the code editor on the generated file");
    edit->add_option("file", file)->required();

    auto* dict = app.add_subcommand("dict", "Export or import the dictionary text");
    dict->require_subcommand(1);
    auto* dictExport = dict->add_subcommand("export");
    auto* dictImport = dict->add_subcommand("import");
    for (auto* sub : {dictExport, dictImport}) {
        sub->add_option("file", file)->required();
        sub->add_option("text", text)->required();
    }
    auto* table = app.add_subcommand("table", "Export or import a table text");
    table->require_subcommand(1);
    auto* tableExport = table->add_subcommand("export");
    auto* tableImport = table->add_subcommand("import");
    for (auto* sub : {tableExport, tableImport}) {
        sub->add_option("file", file)->required();
        sub->add_option("name", tableName)->required();
        sub->add_option("text", text)->required();
    }

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // app.exit prints the help or the error and returns the code that becomes the exit status.
        return app.exit(e);
    }

    // "new" and "load" are handled before any project is read, since neither has a project file to
    // open.
    if (*create) return newProjectCommand(file, name, codePath, kind);

    if (*load) {
        auto bytes = readDesignerFile(json);
        if (!bytes) {
            std::cerr << "corvin: " << bytes.error << '\n';
            return 1;
        }
        auto project = projectFromJson(bytes.value);
        if (!project) {
            std::cerr << "corvin: " << json << ": " << project.error << '\n';
            return 1;
        }
        return saveTo(output, *project.value) ? 0 : 1;
    }

    // Every subcommand from here on needs the loaded project; a load failure has already been
    // reported.
    auto project = openProject(file);
    if (!project) return 1;
    const StartDirectory start = startDirectory();

    if (*dump) {
        std::cout << projectToJson(*project);
        return 0;
    }
    if (*generate) {
        generateProject(*project);
        std::cout << kGenerated << '\n';
        return 0;
    }
    // compile and execute both read the environment profile afresh and start from the current
    // directory.
    if (*compile) return launchTool(compileCommand(project->setting, start), readEnvironmentProfile(), start) ? 0 : 1;
    if (*execute) return designer::execute(project->setting, readEnvironmentProfile(), start) ? 0 : 1;
    if (*edit) return designer::edit(project->setting) ? 0 : 1;

    // When the project has no dictionary, the dictionary and table imports end with status 1
    // without a message.
    CDict* dictionary = project->dictionary();
    if (*dictExport) return dictionary && exportDictionary(text, *dictionary) ? 0 : 1;
    if (*dictImport) {
        // The import changes only the in-memory project; the file is rewritten only when the
        // import succeeds.
        if (!dictionary || !importDictionary(text, *dictionary, askYesNo)) return 1;
        return saveTo(file, *project) ? 0 : 1;
    }
    // Reaching here means "table" was chosen, because every other subcommand, including both dict
    // branches, has returned.
    CTable* target = findTable(*project, tableName);
    if (!target) return 1;
    if (*tableExport) return exportTable(text, *target) ? 0 : 1;
    // Only table import remains, since export returned on the line before.
    if (!dictionary || !importTable(text, *target, *dictionary, askYesNo)) return 1;
    return saveTo(file, *project) ? 0 : 1;
}

}  // namespace vorn::corvin
