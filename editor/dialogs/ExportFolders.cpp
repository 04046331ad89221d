/*
 * Tidies and chooses the target folders of the exports.
 */
#include "editor/dialogs/ExportFolders.h"

#include "window/IDialogService.h"

void RemoveTrailingBackslash(CString& folder) {
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] == '\\') folder = folder.Left(folder.GetLength() - 1);
}

bool BrowseForFolder(HWND owner, const CString& title, CString& folder) {
    // The chooser works on a copy, so a cancelled or empty choice leaves the caller's folder
    // untouched.
    CString chosen = folder;
    if (!GetDialogService().ChooseFolder(owner, title, chosen) || chosen.IsEmpty()) return false;
    folder = chosen;
    return true;
}
