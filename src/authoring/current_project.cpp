#include "authoring/current_project.h"

#include "store/project_layouts.h"

namespace vorn::authoring {

namespace prj = store::prj;

void CurrentProject::clear() {
    *this = CurrentProject{};
    masterDrive.clear();
    installerName.clear();
    uninstallerText.clear();
    installDrive.clear();
    configSys.clear();
}

void CurrentProject::fillFrom(const store::Record& project, std::string_view homeDos) {
    name = std::string(project.text(prj::PRJNAME));
    sourceFileName = homeFileName(homeDos, name + ".SRC");
    disketteFileName = homeFileName(homeDos, name + ".DSK");
    targetPathFileName = homeFileName(homeDos, name + ".TGT");
    defaultDirectory = std::string(project.text(prj::DEFIDIR));
    description = std::string(project.text(prj::DESCRIPTION));
    shellGroup = std::string(project.text(prj::DEFSHELL));
    uninstall = static_cast<int>(project.number(prj::PUNSTALLER));
    masterDrive = std::string(project.text(prj::PDISKDIR));
    targetOs = std::string(project.text(prj::PINSTALLER));
    installerName = std::string(project.text(prj::DESTINSTNAME));
    uninstallerText = std::string(project.text(prj::UNINSTNAME));
    installDrive = std::string(project.text(prj::DEFINSTDRIVE));
    enhanced = static_cast<int>(project.number(prj::PLUSVER));
    autoexec = static_cast<int>(project.number(prj::MODAUTO));
    patch = static_cast<int>(project.number(prj::DOSPATCH));
    rebuild = static_cast<int>(project.number(prj::DOSREBUILD));
    unzip = static_cast<int>(project.number(prj::KVUNZIPPER));
    treeDeletion = static_cast<int>(project.number(prj::DOSDELDIR));
    configSys = std::to_string(project.number(prj::CONFILES));
    filesValue = static_cast<int>(project.number(prj::NUMCONFILES));
    language = std::string(project.text(prj::TLANG));
    DiskSpaceKb = 0;
}

std::string homeFileName(std::string_view homeDos, std::string_view fileName) {
    std::string name(homeDos);
    if (name.empty() || name.back() != '\\') name += '\\';
    name += fileName;
    return name;
}

}  // namespace vorn::authoring
