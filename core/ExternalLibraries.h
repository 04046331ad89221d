#pragma once
// The libraries that external-DLL components call into. A library is either a shared object
// opened from disk or a DLL image loaded from memory out of the data appended to an exported
// plug-in; the handle says which, so a lookup never has to guess.
//
// A relative name is never handed to the dynamic loader as it is, which would search the current
// folder and the system paths: it is resolved against the schematic's folder and the folder of
// this library, so no file planted elsewhere can be run.
#include <vector>

#include "platform/mfc/CString.h"

// A DLL image loaded from memory; the memory loader implements it.
class IMappedModule {
public:
    virtual ~IMappedModule() = default;
    // Null when the image exports no such function.
    virtual void* GetProcAddress(const char* name) = 0;
};

struct ExternalLibraryHandle {
    enum class Kind { DiskLibrary, MappedImage };
    Kind kind = Kind::DiskLibrary;
    void* diskLibrary = nullptr;          // Kind::DiskLibrary: the dynamic loader's handle
    IMappedModule* mappedImage = nullptr;  // Kind::MappedImage: not owned
};

// The files a stored DLL path may name, in the order they are tried: an absolute path as it is; a
// relative one inside the schematic folder (when given) and then inside this library's folder;
// in the exported run modes 1 to 3 also the bare file name beside this library.
std::vector<CString> ExternalDllCandidates(const CString& path, const CString& schematicFolder);

// Opens the first candidate that loads; null when none does (a missing file, or one that is no
// shared object for this machine, as a Windows DLL).
void* OpenExternalDiskLibrary(const CString& path, const CString& schematicFolder);
void CloseExternalDiskLibrary(void* library);
// Null for a null or empty handle and for a missing function.
void* FindExternalLibraryFunction(const ExternalLibraryHandle& handle, const char* function);

// True when a candidate file exists.
bool ExternalDllFileExists(const CString& path, const CString& schematicFolder = CString());
// Opens the library, looks for the function and closes the library again.
bool ExternalDllHasFunction(const CString& path, const CString& function,
                            const CString& schematicFolder = CString());
