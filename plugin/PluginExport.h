#pragma once
// The exporters: a module written as its header archive and appended as "mod.qms" (with, on
// request, the DLLs of its external-DLL components) to a copy of a template from the application
// folder, the VST 2 plug-in library or the stand-alone program. Nothing is compiled. The target is
// only ever replaced by renaming a finished file into place, so a host that has the old plug-in
// loaded keeps running and a failed export leaves the old target and no temporary file.
#include "platform/mfc/CString.h"

class AppendedFileList;
class CExeExportSettings;
class CInstCustom;
class CVst3ExportSettings;
class CVstExportSettings;

// Each answers true when the target was written. A cancel in the progress dialog answers false
// and says nothing; any other failure shows the exporter's failure message. Only 64-bit targets
// can be made here: a 32-bit one fails and writes nothing.
bool ExportVst2Plugin(CInstCustom& module, const CString& targetPath, const CVstExportSettings& settings, bool is64Bit);
// No VST 3 template is built, so this fails unless one is put in the application folder.
bool ExportVst3Plugin(CInstCustom& module, const CString& targetPath, const CVst3ExportSettings& settings, bool is64Bit);
bool ExportExecutable(CInstCustom& module, const CString& targetPath, const CExeExportSettings& settings, bool is64Bit);

// Adds the file of every external-DLL component without a stored image whose file loads from
// memory; the others (a missing file, a shared object) are named in one message, and the export
// goes on: an exported plug-in also finds a shared object beside itself.
void ExportExternalDlls(CInstCustom& module, AppendedFileList& list);

// True when the target may be written: no file there, or the overwrite question agreed. A file
// that cannot be read is reported and refused. Whether a file is in use cannot be seen here, and
// need not be: it is replaced by a rename, never written over.
bool ConfirmExecutableTarget(const CString& path);
bool ConfirmPluginTarget(const CString& path);
