#pragma once
// What the plug-in keeps once per process: the schematic read from the library's appended data
// until an instance consumes it, the DLL images appended beside it, and the count of instances
// made. Guarded by one mutex, since hosts may create instances from several threads.
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "modules/MappedModule.h"
#include "platform/mfc/CFile.h"
#include "platform/mfc/CString.h"

class IMappedModule;

struct PluginProcessState {
    // Held by the entry point from reading the appended data until the instance is made.
    std::recursive_mutex mutex;
    // Present and unread while set.
    std::unique_ptr<CMemFile> schematicStream;
    // The library file the unread schematic came from; empty when it was put in place otherwise.
    CString schematicSource;
    // The images of the last read; every image ever loaded stays alive, as engines refer to them.
    std::map<CString, IMappedModule*> appendedDlls;
    std::vector<MappedModulePtr> keptImages;
    int instanceCount = 0;
};

PluginProcessState& GetPluginProcessState();
