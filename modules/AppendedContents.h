#pragma once
// What the files appended to a module file hold once read: the schematic streams and the DLL
// images loaded from memory.
#include <map>
#include <memory>
#include <vector>

#include "modules/MappedModule.h"
#include "platform/mfc/CFile.h"
#include "platform/mfc/CString.h"

struct AppendedContents {
    // Unscrambled, each rewound, in reading order: the entry written last comes first.
    std::vector<std::unique_ptr<CMemFile>> schematicStreams;
    // By entry name, compared case-sensitively; null where the image did not load.
    std::map<CString, MappedModulePtr> memoryModules;
};
