#pragma once
// What the export dialogs do with their target folders.
#include "platform/mfc/CString.h"
#include "platform/win32/Types.h"

// Removes one trailing backslash, nothing else.
void RemoveTrailingBackslash(CString& folder);
// The service's folder chooser, starting at the folder; a cancelled choice leaves it as it was.
// True when a folder was chosen.
bool BrowseForFolder(HWND owner, const CString& title, CString& folder);
