#pragma once
// The toolbox's own files in the per-user data folder: "recent.dat" and the tag files in "Tags".
// Each is written whole under a temporary name and moved into place, so a failed write leaves the
// file that was there.
#include <functional>
#include <memory>
#include <vector>

#include "platform/mfc/CString.h"

class CArchive;
class CGOToolboxItem;

CString GetRecentItemsFilePath();
CString GetTagsFolder();

// Creates the file's folder and its parents; false, with the old file kept, when the folder or
// the file cannot be made or written, or the writer raised an archive or file error.
bool WriteArchiveFileAtomically(const CString& path, const std::function<void(CArchive&)>& write);

// The distinct non-empty tags of the catalogue's module items and of the component types'
// symbols, in byte-wise order.
std::vector<CString> CollectToolboxTags(const std::vector<std::unique_ptr<CGOToolboxItem>>& items);

// One file per distinct non-empty tag of the catalogue's module items and of the component types'
// symbols, listing the modules (by path) and types that carry it; then the files of tags that no
// longer exist are deleted. A file that cannot be written keeps its old content.
void WriteTagFiles(const std::vector<std::unique_ptr<CGOToolboxItem>>& items);
