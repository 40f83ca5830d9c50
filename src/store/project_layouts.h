// The keyed files of a project manager's home directory: their layouts, with field and key
// numbers named as the records name them (msf::FNAME is MSF:FNAME).
#pragma once

#include "store/layout.h"

namespace vorn::store {

// prjconf: the projects (QUILLMOR.PRJ).
namespace prj {
enum Field : int {
    PRJNAME,
    DEFIDIR,
    DESCRIPTION,
    DEFSHELL,
    PINSTALLER,
    PUNSTALLER,
    PDISKDIR,
    DESTINSTNAME,
    UNINSTNAME,
    DEFINSTDRIVE,
    PLUSVER,
    MODAUTO,
    DOSPATCH,
    DOSREBUILD,
    KVUNZIPPER,
    CONFILES,
    NUMCONFILES,
    DOSDELDIR,
    TLANG,
};
enum Key : int { PRJKEY, LANGKEY, UNIQPRJ };
}  // namespace prj

// MULTSETF: the source files of one project (NAME.SRC).
namespace msf {
enum Field : int {
    FNAME,
    FPATH,
    FSIZE,
    DSIZE,
    FILEPROMPT,
    FDISK,
    DISKLABEL,
    FDSET,
    DESTNAME,
    FTYTPE,
    SYSFILE,
    PMTEXT,
    DNAME,
    FSTATUS,
    UNZSIZE,
    NAMETOPATCH,
    SHELLPARAMS,
    LFNSUP,
    LONGFILENAME,
};
enum Key : int { BY_FNAME, BY_DEST, BY_DISK, PM_KEY, NO_DUPSKEY, GENKEY };
}  // namespace msf

// MULTSETD: the distribution diskettes of one project (NAME.DSK).
namespace msd {
enum Field : int { FDISK, DISKLABEL };
enum Key : int { FDISK_NUM };
}  // namespace msd

// MULTSETP: the target paths of one project (NAME.TGT).
namespace msp {
enum Field : int { FDSET, DESTNAME };
enum Key : int { FDSET_KEY };
}  // namespace msp

// TGTLANGS: the installable target languages (PLUGIN.LGS).
namespace tgt {
enum Field : int { TLANG };
enum Key : int { TLUNIQ };
}  // namespace tgt

// Usertools: the user tools of the Tools menu (USERDEF.TLS).
namespace use {
enum Field : int { MENUNAME, TOOLPATH, COMLINARG };
enum Key : int { TOOLSET, UNIQTOOL, TOOLNAME };
}  // namespace use

const FileLayout& prjconfLayout();
const FileLayout& multsetfLayout();
const FileLayout& multsetdLayout();
const FileLayout& multsetpLayout();
const FileLayout& tgtlangsLayout();
const FileLayout& usertoolsLayout();

// Width of the records of the two line files (INSTALL.ISC, DISKBLDR.ISC).
inline constexpr int kScriptLineWidth = 120;

}  // namespace vorn::store
