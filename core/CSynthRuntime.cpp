/*
 * Finds functions in external libraries through a cache keyed by path, and hands the trigger-limit
 * mode on to the links. The first lookup of a path opens the library from disk and later ones
 * reuse its entry; images already in memory enter the same map, so one lookup serves both kinds.
 * Unloading takes an entry out again once the components naming it have reset their outputs.
 */
#include "core/CSynthRuntime.h"

#include <ctime>

#include "core/CLink.h"
#include "core/CModuleContents.h"
#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "core/IExternalLibraryCaller.h"
#include "core/IModule.h"
#include "core/ProcessGlobals.h"
#include "core/SynthSessionState.h"

CSynthRuntime::CSynthRuntime(CSynth* synth) : m_startTime(std::time(nullptr)), m_synth(synth) {
    SetTriggerLimitMode(GetPreferences().m_triggerLimit);
}

CSynthRuntime::~CSynthRuntime() = default;

void CSynthRuntime::SetTriggerLimitMode(int mode) {
    m_triggerLimitMode = mode;
    // A static call that names no engine: the runtime that sets its mode last decides for the
    // links.
    CLink::ApplyTriggerLimitMode(mode);
}

void* CSynthRuntime::GetExternalDllFunction(const CString& path, const CString& function, bool& loaded,
                                            ExternalLibraryHandle::Kind* kind) {
    auto entry = m_dllCache.find(path);
    if (entry == m_dllCache.end()) {
        const CString schematicFolder = m_synth ? m_synth->Session().GetSchematicFolder() : CString();
        if (void* library = OpenExternalDiskLibrary(path, schematicFolder)) {
            ExternalLibraryHandle handle;
            handle.kind = ExternalLibraryHandle::Kind::DiskLibrary;
            handle.diskLibrary = library;
            entry = m_dllCache.emplace(path, handle).first;
        }
    }
    // loaded can be true while the result is null: the library is there but lacks the function.
    // kind is left untouched when loading failed.
    loaded = entry != m_dllCache.end();
    if (loaded && kind) *kind = entry->second.kind;
    return loaded ? FindExternalLibraryFunction(entry->second, function) : nullptr;
}

void CSynthRuntime::UnloadExternalDll(const CString& path, CSynth* synth) {
    if (IsExportedRunMode()) return;
    auto entry = m_dllCache.find(path);
    if (entry == m_dllCache.end()) return;
    if (!synth) synth = m_synth;
    // The components first: their held outputs may wrap memory of the library.
    std::vector<CInst*> components;
    if (synth && synth->GetRootModule())
        AsModule(*synth->GetRootModule()).GetContents().FindComponentsByType(components, IExternalLibraryCaller::kTypeId);
    for (CInst* component : components) {
        auto* caller = dynamic_cast<IExternalLibraryCaller*>(component);
        // Matched by the path as spelled, like the cache key.
        if (caller && caller->GetDllName() == path) caller->ResetOutputs();
    }
    // Images from memory belong to the memory loader.
    if (entry->second.kind == ExternalLibraryHandle::Kind::DiskLibrary)
        CloseExternalDiskLibrary(entry->second.diskLibrary);
    // Erased last, because the handle closed above is read through this entry.
    m_dllCache.erase(entry);
}

void CSynthRuntime::AddMappedModule(const CString& path, IMappedModule* image) {
    ExternalLibraryHandle handle;
    handle.kind = ExternalLibraryHandle::Kind::MappedImage;
    handle.mappedImage = image;
    // Lookups of this path now find the entry and never try the disk.
    m_dllCache[path] = handle;
}
