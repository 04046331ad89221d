/*
 * Turns a stored library path into an ordered list of absolute candidates, then opens, tests or
 * searches them. Opening and the existence check share that list, so both look in the same places.
 * Function lookup goes through a handle that stands for either a loader library or an image mapped
 * from memory.
 */
#include "core/ExternalLibraries.h"

#include <dlfcn.h>

#include "core/ProcessGlobals.h"
#include "platform/FileUtils.h"
#include "platform/Paths.h"

namespace {

// A leading backslash counts as well, since stored paths may use either separator; the empty test
// comes first because path[0] needs a character.
bool IsAbsolutePath(const CString& path) { return !path.IsEmpty() && (path[0] == '/' || path[0] == '\\'); }

CString JoinPath(const CString& folder, const CString& name) {
    CString joined = folder;
    // Adds a separator only where none ends the folder: "/a" and "/a/" joined with "b" both give
    // "/a/b". An empty folder gives the name alone.
    if (!joined.IsEmpty() && joined[joined.GetLength() - 1] != '/' && joined[joined.GetLength() - 1] != '\\')
        joined += "/";
    joined += name;
    return joined;
}

// A linear search is enough for a list of at most three candidates, and it keeps their order.
void AddOnceTo(std::vector<CString>& list, const CString& path) {
    for (const CString& existing : list)
        if (existing == path) return;
    list.push_back(path);
}

// The plug-in shell records the library's own path; before it has, the loaded engine's folder.
CString ThisLibraryFolder() {
    CString folder = GetOwnModuleFolder();
    return folder.IsEmpty() ? qm::ApplicationFolder() : folder;
}

}  // namespace

std::vector<CString> ExternalDllCandidates(const CString& path, const CString& schematicFolder) {
    std::vector<CString> candidates;
    if (path.IsEmpty()) return candidates;
    const CString libraryFolder = ThisLibraryFolder();
    if (IsAbsolutePath(path)) {
        candidates.push_back(path);
    } else {
        // A folder that is empty or itself relative adds no candidate, so the result never depends
        // on the current folder.
        if (IsAbsolutePath(schematicFolder)) AddOnceTo(candidates, JoinPath(schematicFolder, path));
        if (IsAbsolutePath(libraryFolder)) AddOnceTo(candidates, JoinPath(libraryFolder, path));
    }
    // With the library in /p, "sub/a.so" gives /p/sub/a.so and then /p/a.so; for plain "a.so" both
    // are equal and the second is dropped.
    if (IsExportedRunMode() && IsAbsolutePath(libraryFolder))
        AddOnceTo(candidates, JoinPath(libraryFolder, GetFileNamePart(path)));
    return candidates;
}

void* OpenExternalDiskLibrary(const CString& path, const CString& schematicFolder) {
    for (const CString& candidate : ExternalDllCandidates(path, schematicFolder)) {
        const std::string native = qm::ToNativePath(candidate);
        // Every candidate is absolute, so the loader searches nothing.
        if (native.empty() || native[0] != '/') continue;
        // RTLD_NOW makes a library with unresolved symbols fail here, where the next candidate can
        // still be tried, and not at a later call. RTLD_LOCAL keeps its symbols from serving
        // libraries loaded afterwards.
        if (void* library = dlopen(native.c_str(), RTLD_NOW | RTLD_LOCAL)) return library;
    }
    return nullptr;
}

// Takes null, so the result of a failed open can be passed on unchecked.
void CloseExternalDiskLibrary(void* library) {
    if (library) dlclose(library);
}

void* FindExternalLibraryFunction(const ExternalLibraryHandle& handle, const char* function) {
    if (!function) return nullptr;
    switch (handle.kind) {
    case ExternalLibraryHandle::Kind::DiskLibrary:
        // The null test matters: glibc reads a null handle as RTLD_DEFAULT and would search the
        // whole process.
        return handle.diskLibrary ? dlsym(handle.diskLibrary, function) : nullptr;
    case ExternalLibraryHandle::Kind::MappedImage:
        return handle.mappedImage ? handle.mappedImage->GetProcAddress(function) : nullptr;
    }
    return nullptr;
}

// Tests for the file alone; one that exists may still fail to load.
bool ExternalDllFileExists(const CString& path, const CString& schematicFolder) {
    for (const CString& candidate : ExternalDllCandidates(path, schematicFolder))
        if (qm::FileExists(candidate)) return true;
    return false;
}

// Actually loads the library, which runs its initialisers if it was not loaded yet, so this costs
// more than the existence check.
bool ExternalDllHasFunction(const CString& path, const CString& function, const CString& schematicFolder) {
    void* library = OpenExternalDiskLibrary(path, schematicFolder);
    if (!library) return false;
    const bool found = dlsym(library, function) != nullptr;
    // Releases only the reference taken above; a library also opened elsewhere stays loaded.
    dlclose(library);
    return found;
}
