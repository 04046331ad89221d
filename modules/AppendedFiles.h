#pragma once
// Reading the files appended to a module file, from its end: the directory, then each entry by the
// last four characters of its name, case-sensitively: ".qms" a scrambled schematic stream, ".dll" a
// DLL image loaded from memory, anything else (".inf" among them) nothing.
#include <vector>

#include "modules/AppendedContents.h"
#include "modules/AppendedFileEntry.h"
#include "platform/mfc/CString.h"

class CFile;

// Empty contents when the file cannot be opened or its directory is refused.
AppendedContents ReadAppendedFiles(const CString& modulePath);
// Fills the entries, last-written first. False, with the entries left empty, when the magic is
// missing, the count is not positive, or any record or payload lies outside the file; a name ends
// at its first NUL byte.
bool ReadAppendedDirectory(CFile& file, std::vector<AppendedFileEntry>& entries);
// Reads one payload and acts on its kind.
void LoadAppendedEntry(CFile& file, const AppendedFileEntry& entry, AppendedContents& contents);
