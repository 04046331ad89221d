#pragma once
// The engine's run-time half: what changes while the schematic runs rather than its structure.
// The trigger-limit mode with the link limits it sets, the host transport's play state, the
// all-sound-off latch, the queued rectangle redraws and their mutex, flags other subsystems raise
// during their work, the engine's start time and the cache of external libraries.
#include <cstdint>
#include <list>
#include <map>
#include <vector>

#include "core/ExternalLibraries.h"
#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/mfc/CString.h"
#include "platform/win32/Sync.h"

class CInst;
class CInstIsPlayingBool;
class CSynth;

class CSynthRuntime {
public:
    // The engine is asked for the schematic folder when a relative library path is resolved; null
    // resolves beside this library only. The trigger-limit mode comes from the preferences.
    explicit CSynthRuntime(CSynth* synth = nullptr);
    // Libraries stay loaded: the cache never frees them itself.
    ~CSynthRuntime();
    CSynthRuntime(const CSynthRuntime&) = delete;
    CSynthRuntime& operator=(const CSynthRuntime&) = delete;

    // Mode 1 allows deep link chains (limit 1000, margin 10); any other mode shallow ones (20, 1).
    void SetTriggerLimitMode(int mode);
    int GetTriggerLimitMode() const { return m_triggerLimitMode; }

    // --- External libraries
    // The function's address or null; loaded tells whether the path gave a library. A library that
    // loads is cached under the path exactly as given; one that fails is tried again next time.
    // kind, when asked, says which sort of library answered (the two are called differently).
    void* GetExternalDllFunction(const CString& path, const CString& function, bool& loaded,
                                 ExternalLibraryHandle::Kind* kind = nullptr);
    // Only in the editing environment: closes the cached library, forgets it, and resets the
    // outputs of every external-DLL component of the engine (the given one, else the owner) that
    // names the path.
    void UnloadExternalDll(const CString& path, CSynth* synth);
    // A DLL image from the data appended to an exported plug-in, cached under its stored name.
    void AddMappedModule(const CString& path, IMappedModule* image);
    bool IsExternalDllCached(const CString& path) const { return m_dllCache.count(path) != 0; }

    // --- Host transport
    // Under the audio mutex. A change clears the all-sound-off latch, marks every play-state
    // component and posts each one with an engine a value event for output 1 (2 playing, 0 stopped).
    void SetPlayState(bool playing);
    // Under the audio mutex: every play-state component's OnAllSoundOff.
    void FireAllSoundOff();

    // Set while a voices-to-poly component rebuilds its poly section: value outputs then report
    // their offset inside the voice data.
    bool IsPolyPass() const { return m_polyPass; }
    void SetPolyPass(bool polyPass) { m_polyPass = polyPass; }

    bool m_presetChange = false;
    CMutex m_redrawMutex;
    // Set while the plug-in shell reads the root module: nothing is queued for redraw meanwhile.
    bool m_reading = false;
    std::list<CInstIsPlayingBool*> m_playStateComponents;
    bool m_allSoundOffLatch = false;
    // Guarded by m_redrawMutex, as is the engine's set of whole-component redraws.
    std::map<CInst*, std::vector<Gdiplus::RectF>> m_rectangleRedraws;
    bool m_propertyPanelFlag = false;
    std::vector<void*> m_navigationList;
    // Seconds since 1970 at construction.
    std::int64_t m_startTime;
    bool m_windowFlag = false;
    bool m_playing = false;
    // The components whose kinds the toolbox shows for this engine, and whether it shows them.
    std::vector<CInst*> m_toolboxComponents;
    bool m_toolboxListShown = false;

private:
    CSynth* m_synth;
    int m_triggerLimitMode = 0;
    bool m_polyPass = false;
    std::map<CString, ExternalLibraryHandle> m_dllCache;
};
