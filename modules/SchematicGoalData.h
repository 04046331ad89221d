#pragma once
// The goal list stored at the head of a schematic, read without loading the schematic: one
// "name,0" or "name,1,seconds" text per goal.
#include <vector>

#include "platform/mfc/CString.h"

class CArchive;

// Empty below format version 136. A truncated list raises the archive error.
std::vector<CString> ReadGoalDataFromArchive(CArchive& ar);
// Empty for a file that is missing or cannot be opened. A ZIP file is read through the schematic
// container; one that cannot be unpacked raises the archive error, as a truncated plain file does.
std::vector<CString> ReadSchematicGoalData(const CString& path);
