/*
 * Keeps the lists of those the engine must call back and walks them when something happens. An
 * object is added, is called in each matching walk, and must be removed before it is destroyed,
 * since the lists hold plain pointers. Three kinds of protection are in use: ListenerList for
 * lists that may change during their own walk, the audio mutex for what the audio thread walks,
 * and a separate mutex for the redraw timer. The remaining lists have no guard and rely on being
 * used from one thread.
 */
#include "core/SynthListenerRegistries.h"

#include <cstddef>
#include <vector>

#include "core/CInst.h"
#include "core/ListenerRegistry.h"
#include "core/ProcessGlobals.h"
#include "core/SynthListeners.h"

void SynthListenerRegistries::AddAboutToCloseListener(IAboutToCloseListener* listener) {
    m_aboutToCloseListeners.Add(listener);
}
void SynthListenerRegistries::RemoveAboutToCloseListener(IAboutToCloseListener* listener) {
    m_aboutToCloseListeners.Remove(listener);
}
void SynthListenerRegistries::AddAfterLoadListener(IAfterLoadListener* listener) {
    m_afterLoadListeners.Add(listener);
}
void SynthListenerRegistries::RemoveAfterLoadListener(IAfterLoadListener* listener) {
    m_afterLoadListeners.Remove(listener);
}

void SynthListenerRegistries::NotifyAfterLoad() {
    m_afterLoadListeners.ForEach([](IAfterLoadListener* listener) { listener->OnAfterLoad(); });
}

void SynthListenerRegistries::AddAudioDeviceListener(IAudioDeviceListener* listener) {
    m_audioDeviceListeners.Add(listener);
}
void SynthListenerRegistries::RemoveAudioDeviceListener(IAudioDeviceListener* listener) {
    m_audioDeviceListeners.Remove(listener);
}
void SynthListenerRegistries::AddSampleRateListener(ISampleRateListener* listener) {
    m_sampleRateListeners.Add(listener);
}
void SynthListenerRegistries::RemoveSampleRateListener(ISampleRateListener* listener) {
    m_sampleRateListeners.Remove(listener);
}
// Kept in a plain vector through AddOnce and RemoveFirst, not in a ListenerList, which matters for
// the walk below.
void SynthListenerRegistries::AddMainSoundProcessListener(IMainSoundProcessListener* listener) {
    AddOnce(m_mainSoundProcessListeners, listener);
}
void SynthListenerRegistries::RemoveMainSoundProcessListener(IMainSoundProcessListener* listener) {
    RemoveFirst(m_mainSoundProcessListeners, listener);
}

// Walks the vector itself, so OnMainSoundProcessChanged must not add or remove a listener of this
// kind: that would invalidate the loop's iterators.
void SynthListenerRegistries::NotifyMainSoundProcessListeners() {
    for (IMainSoundProcessListener* listener : m_mainSoundProcessListeners) listener->OnMainSoundProcessChanged();
}

// The lock makes a change wait until a walk in progress has ended, as those walks run with the
// same mutex held. The buffered inputs below follow the same rule.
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
    m_preCompileListeners.Add(listener);
}
void SynthListenerRegistries::RemovePreCompileListener(IPreCompileListener* listener) {
    m_preCompileListeners.Remove(listener);
}

// Uses its own mutex, so adding or removing a timer listener does not wait for an audio block to
// finish.
void SynthListenerRegistries::AddRedrawTimerListener(IRedrawTimerListener* listener) {
    CSingleLock lock(&m_redrawTimerMutex, true);
    AddOnce(m_redrawTimerListeners, listener);
}

void SynthListenerRegistries::RemoveRedrawTimerListener(IRedrawTimerListener* listener) {
    CSingleLock lock(&m_redrawTimerMutex, true);
    RemoveFirst(m_redrawTimerListeners, listener);
}

// The mutex stays held during the callbacks, so another thread that adds or removes a listener
// waits for the whole tick.
void SynthListenerRegistries::TickRedrawTimerListeners() {
    CSingleLock lock(&m_redrawTimerMutex, true);
    for (std::size_t i = 0; i < m_redrawTimerListeners.size();) {
        // After an erase the index stays put, because the next listener has moved into the freed
        // place. With A, B, C and A answering true, B moves to index 0 and is called next;
        // advancing as well would skip it.
        if (m_redrawTimerListeners[i]->OnRedrawTimer())
            m_redrawTimerListeners.erase(m_redrawTimerListeners.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

void SynthListenerRegistries::AddMidiInputListener(IMidiInputListener* listener) {
    m_midiInputListeners.Add(listener);
}
void SynthListenerRegistries::RemoveMidiInputListener(IMidiInputListener* listener) {
    m_midiInputListeners.Remove(listener);
}
void SynthListenerRegistries::AddMidiOutputListener(IMidiOutputListener* listener) {
    m_midiOutputListeners.Add(listener);
}
void SynthListenerRegistries::RemoveMidiOutputListener(IMidiOutputListener* listener) {
    m_midiOutputListeners.Remove(listener);
}

// Appends without looking for an earlier entry, so a manager added twice is listed twice.
bool SynthListenerRegistries::AddPresetManager(IPresetProgramBroadcaster* manager) {
    if (!manager) return false;
    m_presetManagers.push_back(manager);
    return true;
}

// The result tells only that the pointer was not null: removing a manager that is not listed also
// answers true.
bool SynthListenerRegistries::RemovePresetManager(IPresetProgramBroadcaster* manager) {
    if (!manager) return false;
    m_presetManagers.remove(manager);
    return true;
}

void SynthListenerRegistries::AddWirelessOut(IWirelessOutput* output) { AddOnce(m_wirelessOuts, output); }
void SynthListenerRegistries::RemoveWirelessOut(IWirelessOutput* output) { RemoveFirst(m_wirelessOuts, output); }

// The set makes a second add of the same component harmless, and one removal is then enough. It
// orders by pointer, so a walk over it does not follow the order of registration.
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

// Leaves the list filled, so a second run without ClearLoadedComponents calls OnLoaded again on
// the same components. OnLoaded must not add to this list, as growing the vector would invalidate
// the loop.
void SynthListenerRegistries::RunOnLoaded() {
    for (CInst* component : m_loadedComponents) component->OnLoaded();
}

// Takes out every entry of the component, since AddMouseCaptureComponent appends without checking
// for one already there.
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
    m_audioDeviceListeners.ForEach([](IAudioDeviceListener* listener) { listener->OnDeviceListChanged(); });
}

void SynthListenerRegistries::NotifyAboutToClose() {
    m_aboutToCloseListeners.ForEach([](IAboutToCloseListener* listener) { listener->OnAboutToClose(); });
}

bool SynthListenerRegistries::IsAnyAboutToCloseListenerBusy() {
    return m_aboutToCloseListeners.AnyOf([](IAboutToCloseListener* listener) { return listener->IsBusy(); });
}

// Walks the same list as NotifyAudioDeviceListChanged; one registration brings a listener both
// events.
void SynthListenerRegistries::NotifyAudioStateChanged() {
    m_audioDeviceListeners.ForEach([](IAudioDeviceListener* listener) { listener->OnAudioStateChanged(); });
}

void SynthListenerRegistries::NotifySampleRateChanged() {
    m_sampleRateListeners.ForEach([](ISampleRateListener* listener) { listener->OnSampleRateChanged(); });
}

void SynthListenerRegistries::NotifyPreCompile() {
    m_preCompileListeners.ForEach([](IPreCompileListener* listener) { listener->OnPreCompile(); });
}

void SynthListenerRegistries::NotifyMidiInputDevicesChanged() {
    m_midiInputListeners.ForEach([](IMidiInputListener* listener) { listener->OnDeviceListChanged(); });
}

void SynthListenerRegistries::NotifyMidiOutputDevicesChanged() {
    m_midiOutputListeners.ForEach([](IMidiOutputListener* listener) { listener->OnDeviceListChanged(); });
}

// The copy fixes who is called, but it holds plain pointers, so the outputs must stay alive until
// the walk ends. Unlike RematchAllWirelessOuts, this takes no lock.
void SynthListenerRegistries::ResolveWirelessLinks() {
    // Resolving may re-match, which never adds or removes registered outputs.
    const std::vector<IWirelessOutput*> outputs(m_wirelessOuts.begin(), m_wirelessOuts.end());
    for (IWirelessOutput* output : outputs) output->ResolveServedPaths();
}

// One lock covers the whole walk, so code that needs the audio mutex waits until the last output
// has matched and does not see some outputs matched and others not.
void SynthListenerRegistries::RematchAllWirelessOuts() {
    CSingleLock audio(&AudioMutex, true);
    const std::vector<IWirelessOutput*> outputs(m_wirelessOuts.begin(), m_wirelessOuts.end());
    for (IWirelessOutput* output : outputs) output->RematchWireless();
}

// All end points share one offset, so each starts where the one before stopped, in registration
// order: if it comes in as 64 and the first end point advances it by 16, the second starts at 80.
void SynthListenerRegistries::AllocateStreamEndPointOffsets(TriggerId passId, int* offset) {
    AssertHeld(AudioMutex);
    for (IStreamEndPoint* endPoint : m_streamEndPoints) endPoint->AllocateOffsets(passId, offset);
}

// The write position is shared in the same way, which puts the end points' code for the stage one
// after another in the buffer. The buffer's size is not passed on, so the caller must provide
// enough room.
void SynthListenerRegistries::CompileStreamEndPoints(TriggerId passId, int stage, char* code, int* writePosition) {
    AssertHeld(AudioMutex);
    for (IStreamEndPoint* endPoint : m_streamEndPoints) endPoint->Compile(passId, stage, code, writePosition);
}

void SynthListenerRegistries::InitStreamEndPointData(TriggerId passId, CMonoSoundProcess* process) {
    AssertHeld(AudioMutex);
    for (IStreamEndPoint* endPoint : m_streamEndPoints) endPoint->InitData(passId, process);
}

// The caller must hold the audio mutex across the call; it is asserted here, not taken. The same
// goes for the block end and the buffered inputs below.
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
