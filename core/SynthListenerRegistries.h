#pragma once
// The engine's registries: who is told of closing, loading, devices, sample rates, recompiles,
// audio blocks, window timer ticks and MIDI device lists, and the components it walks (loaded,
// mouse-capturing, editor-state, preset managers, wireless outputs, voices-to-poly). Nothing here
// is owned. Adding is once only and removing takes the first entry (ListenerRegistry.h), apart from
// the loaded, mouse-capture and editor-open components and the preset managers, as each says.
// GUI thread, apart from: the stream end points, buffered inputs and voices-to-poly components,
// which the audio thread walks, change only under the audio mutex and every walk over them holds
// it (AssertHeld); the redraw-timer listeners, under their own leaf mutex.
#include <cstdint>
#include <list>
#include <set>
#include <vector>

#include "core/ListenerRegistry.h"
#include "platform/win32/Sync.h"

class CInst;
class CInstVSTEditorOpen;
class CMonoSoundProcess;
class IAboutToCloseListener;
class IAfterLoadListener;
class IAudioDeviceListener;
class IBufferedInput;
class IMainSoundProcessListener;
class IMidiInputListener;
class IMidiOutputListener;
class IPolySectionOwner;
class IPreCompileListener;
class IPresetProgramBroadcaster;
class IRedrawTimerListener;
class ISampleRateListener;
class IStreamEndPoint;
class IWirelessOutput;

using TriggerId = std::uint32_t;

class SynthListenerRegistries {
public:
    SynthListenerRegistries() = default;
    SynthListenerRegistries(const SynthListenerRegistries&) = delete;
    SynthListenerRegistries& operator=(const SynthListenerRegistries&) = delete;

    void AddAboutToCloseListener(IAboutToCloseListener* listener);
    void RemoveAboutToCloseListener(IAboutToCloseListener* listener);
    void AddAfterLoadListener(IAfterLoadListener* listener);
    void RemoveAfterLoadListener(IAfterLoadListener* listener);
    void NotifyAfterLoad();
    void AddAudioDeviceListener(IAudioDeviceListener* listener);
    void RemoveAudioDeviceListener(IAudioDeviceListener* listener);
    void AddSampleRateListener(ISampleRateListener* listener);
    void RemoveSampleRateListener(ISampleRateListener* listener);
    void AddMainSoundProcessListener(IMainSoundProcessListener* listener);
    void RemoveMainSoundProcessListener(IMainSoundProcessListener* listener);
    void NotifyMainSoundProcessListeners();
    // These four take the audio mutex.
    void AddStreamEndPoint(IStreamEndPoint* endPoint);
    void RemoveStreamEndPoint(IStreamEndPoint* endPoint);
    void AddBufferedInput(IBufferedInput* input);
    void RemoveBufferedInput(IBufferedInput* input);
    void AddPreCompileListener(IPreCompileListener* listener);
    void RemovePreCompileListener(IPreCompileListener* listener);
    void AddRedrawTimerListener(IRedrawTimerListener* listener);
    void RemoveRedrawTimerListener(IRedrawTimerListener* listener);
    // A listener that answers true is removed at once; the walk goes on with the next one.
    void TickRedrawTimerListeners();
    void AddMidiInputListener(IMidiInputListener* listener);
    void RemoveMidiInputListener(IMidiInputListener* listener);
    void AddMidiOutputListener(IMidiOutputListener* listener);
    void RemoveMidiOutputListener(IMidiOutputListener* listener);
    // Preset managers may be listed twice; a removal takes every entry. False for null.
    bool AddPresetManager(IPresetProgramBroadcaster* manager);
    bool RemovePresetManager(IPresetProgramBroadcaster* manager);
    void AddWirelessOut(IWirelessOutput* output);
    void RemoveWirelessOut(IWirelessOutput* output);
    // These three take the audio mutex.
    void AddVoicesToPoly(IPolySectionOwner* component);
    void RemoveVoicesToPoly(IPolySectionOwner* component);
    bool IsVoicesToPolyRegistered(IPolySectionOwner* component) const;
    // Components created while the loading flag is set join this list.
    void AddLoadedComponent(CInst* component) { m_loadedComponents.push_back(component); }
    void ClearLoadedComponents() { m_loadedComponents.clear(); }
    // OnLoaded of every component created while loading; the caller empties the list.
    void RunOnLoaded();
    void AddMouseCaptureComponent(CInst* component) { m_mouseCaptureComponents.push_back(component); }
    // Takes the component off the list without asking it to release anything.
    void RemoveMouseCaptureComponent(CInst* component);
    void ClearMouseCaptureComponents() { m_mouseCaptureComponents.clear(); }
    // The started editor-state components, each listed once.
    void AddEditorOpenComponent(CInstVSTEditorOpen* component);
    void RemoveEditorOpenComponent(CInstVSTEditorOpen* component);

    // --- Walks: each registered one in turn, with the same arguments
    // These six with the audio mutex held.
    void AllocateStreamEndPointOffsets(TriggerId passId, int* offset);
    void CompileStreamEndPoints(TriggerId passId, int stage, char* code, int* writePosition);
    void InitStreamEndPointData(TriggerId passId, CMonoSoundProcess* process);
    void NotifyStreamEndPointsBlockStart(int frames);
    void NotifyStreamEndPointsBlockEnd(int frames);
    void TickBufferedInputs(int frames);
    void NotifyAudioDeviceListChanged();
    // The listener walks below tolerate changes of their own list (ListenerList).
    void NotifyAboutToClose();
    // Whether any about-to-close listener is still busy, asked in list order up to the first.
    bool IsAnyAboutToCloseListenerBusy();
    void NotifyAudioStateChanged();
    void NotifySampleRateChanged();
    void NotifyPreCompile();
    void NotifyMidiInputDevicesChanged();
    void NotifyMidiOutputDevicesChanged();
    // After a plug-in schematic was read, with the loading flag still set: every registered
    // output connects the inputs its record names, in registration order.
    void ResolveWirelessLinks();
    // Every registered output matches again; takes the audio mutex.
    void RematchAllWirelessOuts();

    const std::vector<IAboutToCloseListener*>& GetAboutToCloseListeners() const { return m_aboutToCloseListeners.Items(); }
    const std::vector<IAfterLoadListener*>& GetAfterLoadListeners() const { return m_afterLoadListeners.Items(); }
    const std::vector<IAudioDeviceListener*>& GetAudioDeviceListeners() const { return m_audioDeviceListeners.Items(); }
    const std::vector<ISampleRateListener*>& GetSampleRateListeners() const { return m_sampleRateListeners.Items(); }
    const std::vector<IMainSoundProcessListener*>& GetMainSoundProcessListeners() const {
        return m_mainSoundProcessListeners;
    }
    const std::vector<IStreamEndPoint*>& GetStreamEndPoints() const { return m_streamEndPoints; }
    const std::vector<IBufferedInput*>& GetBufferedInputs() const { return m_bufferedInputs; }
    const std::vector<IPreCompileListener*>& GetPreCompileListeners() const { return m_preCompileListeners.Items(); }
    const std::vector<IRedrawTimerListener*>& GetRedrawTimerListeners() const { return m_redrawTimerListeners; }
    const std::vector<IMidiInputListener*>& GetMidiInputListeners() const { return m_midiInputListeners.Items(); }
    const std::vector<IMidiOutputListener*>& GetMidiOutputListeners() const { return m_midiOutputListeners.Items(); }
    const std::list<IPresetProgramBroadcaster*>& GetPresetManagers() const { return m_presetManagers; }
    const std::list<IWirelessOutput*>& GetWirelessOuts() const { return m_wirelessOuts; }
    const std::set<IPolySectionOwner*>& GetVoicesToPoly() const { return m_voicesToPoly; }
    const std::vector<CInst*>& GetLoadedComponents() const { return m_loadedComponents; }
    const std::vector<CInst*>& GetMouseCaptureComponents() const { return m_mouseCaptureComponents; }
    const std::vector<CInstVSTEditorOpen*>& GetEditorOpenComponents() const { return m_editorOpenComponents; }

private:
    ListenerList<IAboutToCloseListener> m_aboutToCloseListeners;
    ListenerList<IAfterLoadListener> m_afterLoadListeners;
    ListenerList<IAudioDeviceListener> m_audioDeviceListeners;
    ListenerList<ISampleRateListener> m_sampleRateListeners;
    std::vector<IMainSoundProcessListener*> m_mainSoundProcessListeners;
    std::vector<IStreamEndPoint*> m_streamEndPoints;
    std::vector<IBufferedInput*> m_bufferedInputs;
    ListenerList<IPreCompileListener> m_preCompileListeners;
    CMutex m_redrawTimerMutex;
    std::vector<IRedrawTimerListener*> m_redrawTimerListeners;
    ListenerList<IMidiInputListener> m_midiInputListeners;
    ListenerList<IMidiOutputListener> m_midiOutputListeners;
    std::list<IPresetProgramBroadcaster*> m_presetManagers;
    std::list<IWirelessOutput*> m_wirelessOuts;
    std::set<IPolySectionOwner*> m_voicesToPoly;
    std::vector<CInst*> m_loadedComponents;
    std::vector<CInst*> m_mouseCaptureComponents;
    std::vector<CInstVSTEditorOpen*> m_editorOpenComponents;
};
