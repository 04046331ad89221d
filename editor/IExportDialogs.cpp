/*
 * Holds the one installed dialogs pointer. The overwrite question reads the preference first, so a
 * warning switched off answers true even while no dialogs are installed to ask with.
 */
#include "editor/IExportDialogs.h"

#include "core/CPreferences.h"

namespace {

IExportDialogs* InstalledDialogs = nullptr;

}  // namespace

void SetExportDialogs(IExportDialogs* dialogs) { InstalledDialogs = dialogs; }

IExportDialogs* GetExportDialogs() { return InstalledDialogs; }

bool ConfirmOverwriteFile(const CString& path) {
    CPreferences& preferences = GetPreferences();
    if (!preferences.m_warnOverwrites) return true;
    if (!InstalledDialogs) return false;
    const OverwriteAnswer answer = InstalledDialogs->AskOverwrite(path);
    if (answer.dontAskAgain) preferences.m_warnOverwrites = false;
    return answer.overwrite;
}
