#include "core/SynthListenerRegistries.h"

#include <cstddef>
#include <vector>

#include "core/CInst.h"
#include "core/ListenerRegistry.h"
#include "core/ProcessGlobals.h"
#include "core/SynthListeners.h"

void SynthListenerRegistries::AddAboutToCloseListener(IAboutToCloseListener* listener) {
    AddOnce(m_aboutToCloseListeners, listener);
}
void SynthListenerRegistries::RemoveAboutToCloseListener(IAboutToCloseListener* listener) {
    RemoveFirst(m_aboutToCloseListeners, listener);
}
void SynthListenerRegistries::AddAfterLoadListener(IAfterLoadListener* listener) {
    AddOnce(m_afterLoadListeners, listener);
}
void SynthListenerRegistries::RemoveAfterLoadListener(IAfterLoadListener* listener) {
    RemoveFirst(m_afterLoadListeners, listener);
}

void SynthListenerRegistries::NotifyAfterLoad() {
    for (IAfterLoadListener* listener : m_afterLoadListeners) listener->OnAfterLoad();
}

void SynthListenerRegistries::AddAudioDeviceListener(IAudioDeviceListener* listener) {
    AddOnce(m_audioDeviceListeners, listener);
}
void SynthListenerRegistries::RemoveAudioDeviceListener(IAudioDeviceListener* listener) {
    RemoveFirst(m_audioDeviceListeners, listener);
}
void SynthListenerRegistries::AddSampleRateListener(ISampleRateListener* listener) {
    AddOnce(m_sampleRateListeners, listener);
}
void SynthListenerRegistries::RemoveSampleRateListener(ISampleRateListener* listener) {
    RemoveFirst(m_sampleRateListeners, listener);
}
void SynthListenerRegistries::AddMainSoundProcessListener(IMainSoundProcessListener* listener) {
    AddOnce(m_mainSoundProcessListeners, listener);
}
void SynthListenerRegistries::RemoveMainSoundProcessListener(IMainSoundProcessListener* listener) {
    RemoveFirst(m_mainSoundProcessListeners, listener);
}

void SynthListenerRegistries::NotifyMainSoundProcessListeners() {
    for (IMainSoundProcessListener* listener : m_mainSoundProcessListeners) listener->OnMainSoundProcessChanged();
}

void SynthListenerRegistries::AddStreamEndPoint(IStreamEndPoint* endPoint) {
    CSingleLock audio(&AudioMutex, true);
    AddOnce(m_streamEndPoints, endPoint);
}

void SynthListenerRegistries::RemoveStreamEndPoint(IStreamEndPoint* endPoint) {
    CSingleLock audio(&AudioMutex, true);
    RemoveFirst(m_streamEndPoints, endPoint);
}

void SynthListenerRegistries::AddBufferedInput(IBufferedInput* input) {
    CSingleLock audio(&AudioMutex, true);
    AddOnce(m_bufferedInputs, input);
}

void SynthListenerRegistries::RemoveBufferedInput(IBufferedInput* input) {
    CSingleLock audio(&AudioMutex, true);
    RemoveFirst(m_bufferedInputs, input);
}

void SynthListenerRegistries::AddPreCompileListener(IPreCompileListener* listener) {
    AddOnce(m_preCompileListeners, listener);
}
void SynthListenerRegistries::RemovePreCompileListener(IPreCompileListener* listener) {
    RemoveFirst(m_preCompileListeners, listener);
}

void SynthListenerRegistries::AddRedrawTimerListener(IRedrawTimerListener* listener) {
    CSingleLock lock(&m_redrawTimerMutex, true);
    AddOnce(m_redrawTimerListeners, listener);
}

void SynthListenerRegistries::RemoveRedrawTimerListener(IRedrawTimerListener* listener) {
    CSingleLock lock(&m_redrawTimerMutex, true);
    RemoveFirst(m_redrawTimerListeners, listener);
}

void SynthListenerRegistries::TickRedrawTimerListeners() {
    CSingleLock lock(&m_redrawTimerMutex, true);
    for (std::size_t i = 0; i < m_redrawTimerListeners.size();) {
        if (m_redrawTimerListeners[i]->OnRedrawTimer())
            m_redrawTimerListeners.erase(m_redrawTimerListeners.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

void SynthListenerRegistries::AddMidiInputListener(IMidiInputListener* listener) {
    AddOnce(m_midiInputListeners, listener);
}
void SynthListenerRegistries::RemoveMidiInputListener(IMidiInputListener* listener) {
    RemoveFirst(m_midiInputListeners, listener);
}
void SynthListenerRegistries::AddMidiOutputListener(IMidiOutputListener* listener) {
    AddOnce(m_midiOutputListeners, listener);
}
void SynthListenerRegistries::RemoveMidiOutputListener(IMidiOutputListener* listener) {
    RemoveFirst(m_midiOutputListeners, listener);
}

bool SynthListenerRegistries::AddPresetManager(IPresetProgramBroadcaster* manager) {
    if (!manager) return false;
    m_presetManagers.push_back(manager);
    return true;
}

bool SynthListenerRegistries::RemovePresetManager(IPresetProgramBroadcaster* manager) {
    if (!manager) return false;
    m_presetManagers.remove(manager);
    return true;
}

void SynthListenerRegistries::AddWirelessOut(IWirelessOutput* output) { AddOnce(m_wirelessOuts, output); }
void SynthListenerRegistries::RemoveWirelessOut(IWirelessOutput* output) { RemoveFirst(m_wirelessOuts, output); }

void SynthListenerRegistries::AddVoicesToPoly(IPolySectionOwner* component) {
    CSingleLock audio(&AudioMutex, true);
    m_voicesToPoly.insert(component);
}

void SynthListenerRegistries::RemoveVoicesToPoly(IPolySectionOwner* component) {
    CSingleLock audio(&AudioMutex, true);
    m_voicesToPoly.erase(component);
}

bool SynthListenerRegistries::IsVoicesToPolyRegistered(IPolySectionOwner* component) const {
    // Asked by value outputs on whichever thread sends them.
    CSingleLock audio(&AudioMutex, true);
    return m_voicesToPoly.count(component) != 0;
}

void SynthListenerRegistries::RunOnLoaded() {
    for (CInst* component : m_loadedComponents) component->OnLoaded();
}

void SynthListenerRegistries::RemoveMouseCaptureComponent(CInst* component) {
    std::erase(m_mouseCaptureComponents, component);
}

// Listed once: a start while listed would send every change twice.
void SynthListenerRegistries::AddEditorOpenComponent(CInstVSTEditorOpen* component) {
    AddOnce(m_editorOpenComponents, component);
}
void SynthListenerRegistries::RemoveEditorOpenComponent(CInstVSTEditorOpen* component) {
    std::erase(m_editorOpenComponents, component);
}

// --- Walks

void SynthListenerRegistries::NotifyAudioDeviceListChanged() {
    for (IAudioDeviceListener* listener : m_audioDeviceListeners) listener->OnDeviceListChanged();
}

void SynthListenerRegistries::ResolveWirelessLinks() {
    // Resolving may re-match, which never adds or removes registered outputs.
    const std::vector<IWirelessOutput*> outputs(m_wirelessOuts.begin(), m_wirelessOuts.end());
    for (IWirelessOutput* output : outputs) output->ResolveServedPaths();
}

void SynthListenerRegistries::RematchAllWirelessOuts() {
    CSingleLock audio(&AudioMutex, true);
    const std::vector<IWirelessOutput*> outputs(m_wirelessOuts.begin(), m_wirelessOuts.end());
    for (IWirelessOutput* output : outputs) output->RematchWireless();
}

void SynthListenerRegistries::AllocateStreamEndPointOffsets(TriggerId passId, int* offset) {
    AssertHeld(AudioMutex);
    for (IStreamEndPoint* endPoint : m_streamEndPoints) endPoint->AllocateOffsets(passId, offset);
}

void SynthListenerRegistries::CompileStreamEndPoints(TriggerId passId, int stage, char* code, int* writePosition) {
    AssertHeld(AudioMutex);
    for (IStreamEndPoint* endPoint : m_streamEndPoints) endPoint->Compile(passId, stage, code, writePosition);
}

void SynthListenerRegistries::InitStreamEndPointData(TriggerId passId, CMonoSoundProcess* process) {
    AssertHeld(AudioMutex);
    for (IStreamEndPoint* endPoint : m_streamEndPoints) endPoint->InitData(passId, process);
}

void SynthListenerRegistries::NotifyStreamEndPointsBlockStart(int frames) {
    AssertHeld(AudioMutex);
    for (IStreamEndPoint* endPoint : m_streamEndPoints) endPoint->OnAsioBlockStart(frames);
}

void SynthListenerRegistries::NotifyStreamEndPointsBlockEnd(int frames) {
    AssertHeld(AudioMutex);
    for (IStreamEndPoint* endPoint : m_streamEndPoints) endPoint->OnAsioBlockEnd(frames);
}

void SynthListenerRegistries::TickBufferedInputs(int frames) {
    AssertHeld(AudioMutex);
    for (IBufferedInput* input : m_bufferedInputs) input->OnBlockStart(frames);
}
