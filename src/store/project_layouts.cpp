/*
 * Describes each keyed file of a project manager's home directory for the store: its label, its
 * fields in order with their types and text widths, and its keys with their components. Each
 * layout is a function-local static built on its first call and shared after that, so the
 * references returned stay valid for the rest of the program. Records, the schema and the engine
 * reach fields and keys by the header's enum values as indexes, so each list here must follow its
 * enum's order.
 */
#include "store/project_layouts.h"

namespace vorn::store {
namespace {

// Only text fields carry a width; the number helpers give 0, which fitText never needs because
// only String fields pass through it.
constexpr Field text(std::string_view name, int width) { return {name, FieldType::String, width}; }
constexpr Field byte(std::string_view name) { return {name, FieldType::Byte, 0}; }
constexpr Field shortNumber(std::string_view name) { return {name, FieldType::Short, 0}; }
constexpr Field longNumber(std::string_view name) { return {name, FieldType::Long, 0}; }
constexpr Field real(std::string_view name) { return {name, FieldType::Real, 0}; }

}  // namespace

const FileLayout& prjconfLayout() {
    // Field positions must follow prj::Field and key positions prj::Key: PRJKEY's component
    // prj::PINSTALLER is index 4, so it names the fifth field listed, PRJ:PINSTALLER.
    static const FileLayout layout{
        "prjconf",
        {text("PRJ:PRJNAME", 8), text("PRJ:DEFIDIR", 40), text("PRJ:DESCRIPTION", 28), text("PRJ:DEFSHELL", 28),
         text("PRJ:PINSTALLER", 3), byte("PRJ:PUNSTALLER"), text("PRJ:PDISKDIR", 1), text("PRJ:DESTINSTNAME", 11),
         text("PRJ:UNINSTNAME", 29), text("PRJ:DEFINSTDRIVE", 1), byte("PRJ:PLUSVER"), byte("PRJ:MODAUTO"),
         byte("PRJ:DOSPATCH"), byte("PRJ:DOSREBUILD"), byte("PRJ:KVUNZIPPER"), byte("PRJ:CONFILES"),
         shortNumber("PRJ:NUMCONFILES"), byte("PRJ:DOSDELDIR"), text("PRJ:TLANG", 3)},
        {{"PRJ:PRJKEY", "prj:prjkey", {prj::PINSTALLER}},
         {"PRJ:LANGKEY", "prj:langkey", {prj::TLANG}},
         {"PRJ:UNIQPRJ", "prj:uniqprj", {prj::PRJNAME}, true}},
    };
    return layout;
}

const FileLayout& multsetfLayout() {
    // Key components are msf::Field values used as indexes into this field list, so NO_DUPSKEY
    // combines the fields at positions FPATH and FNAME; reordering the fields without the enum
    // would silently key on other fields.
    static const FileLayout layout{
        "MULTSETF",
        {text("MSF:FNAME", 12),
         // Widened from 40: directories on this host are often longer.
         text("MSF:FPATH", 260), real("MSF:FSIZE"), longNumber("MSF:DSIZE"), text("MSF:FILEPROMPT", 3),
         shortNumber("MSF:FDISK"), text("MSF:DISKLABEL", 48), shortNumber("MSF:FDSET"), text("MSF:DESTNAME", 28),
         text("MSF:FTYTPE", 10), text("MSF:SYSFILE", 3), text("MSF:PMTEXT", 28), text("MSF:DNAME", 128),
         text("MSF:FSTATUS", 8), longNumber("MSF:UNZSIZE"), text("MSF:NAMETOPATCH", 12), text("MSF:SHELLPARAMS", 40),
         byte("MSF:LFNSUP"), text("MSF:LONGFILENAME", 128)},
        {{"MSF:BY_FNAME", "MSF:By_fname", {msf::FNAME}, false, true},
         {"MSF:BY_DEST", "MSF:By_dest", {msf::FDSET}},
         {"MSF:BY_DISK", "MSF:By_disk", {msf::FDISK}},
         {"MSF:PM_KEY", "MSF:Pm_key", {msf::FTYTPE}},
         {"MSF:NO_DUPSKEY", "MSF:No_dupskey", {msf::FPATH, msf::FNAME}, true},
         {"MSF:GENKEY", "MSF:Genkey", {msf::FDISK, msf::FNAME}}},
    };
    return layout;
}

const FileLayout& multsetdLayout() {
    static const FileLayout layout{
        "MULTSETD",
        {shortNumber("MSD:FDISK"), text("MSD:DISKLABEL", 48)},
        {{"MSD:FDISK_NUM", "MSD:Fdisk_num", {msd::FDISK}, true}},
    };
    return layout;
}

const FileLayout& multsetpLayout() {
    static const FileLayout layout{
        "MULTSETP",
        {shortNumber("MSP:FDSET"), text("MSP:DESTNAME", 28)},
        {{"MSP:FDSET_KEY", "MSP:Fdset_key", {msp::FDSET}, true}},
    };
    return layout;
}

const FileLayout& tgtlangsLayout() {
    static const FileLayout layout{
        "TGTLANGS",
        {text("TGT:TLANG", 3)},
        {{"TGT:TLUNIQ", "TGT:Tluniq", {tgt::TLANG}, true}},
    };
    return layout;
}

const FileLayout& usertoolsLayout() {
    static const FileLayout layout{
        "Usertools",
        {text("USE:MENUNAME", 20), text("USE:TOOLPATH", 100), byte("USE:COMLINARG")},
        {{"USE:TOOLSET", "USE:Toolset", {use::TOOLPATH}},
         {"USE:UNIQTOOL", "tool unique key", {use::MENUNAME, use::TOOLPATH}, true},
         {"USE:TOOLNAME", "USE:Toolname", {use::MENUNAME}}},
    };
    return layout;
}

}  // namespace vorn::store
