#pragma once
// The interfaces through which components and devices register with their engine to be told of
// closing, loading, devices, sample rates, recompiles, audio blocks, window timer ticks and MIDI.
// Each operation's base does nothing or answers false, so a listener overrides only what it uses.
// The engine never owns a listener; every listener unregisters before it goes away.
#include "core/CInst.h"

class IVoices;
class MidiMessage;
struct PolySectionContext;

class IAboutToCloseListener {
public:
    virtual ~IAboutToCloseListener() = default;
    virtual void OnAboutToClose() {}
    // While any listener answers true the engine keeps pumping timer messages before it closes.
    virtual bool IsBusy() { return false; }
};

class IAfterLoadListener {
public:
    virtual ~IAfterLoadListener() = default;
    virtual void OnAfterLoad() {}
};

class IAudioDeviceListener {
public:
    virtual ~IAudioDeviceListener() = default;
    virtual void OnDeviceListChanged() {}
    virtual void OnAudioStateChanged() {}
};

class ISampleRateListener {
public:
    virtual ~ISampleRateListener() = default;
    virtual void OnSampleRateChanged() {}
};

class IPreCompileListener {
public:
    virtual ~IPreCompileListener() = default;
    virtual void OnPreCompile() {}
};

class IMainSoundProcessListener {
public:
    virtual ~IMainSoundProcessListener() = default;
    virtual void OnMainSoundProcessChanged() {}
};

class IBufferedInput {
public:
    virtual ~IBufferedInput() = default;
    virtual void OnBlockStart(int frames) { (void)frames; }
};

class IStreamEndPoint {
public:
    virtual ~IStreamEndPoint() = default;
    // Appends the end point's code of the stage at code + *writePosition, advancing it.
    virtual void Compile(TriggerId passId, int stage, char* code, int* writePosition) {
        (void)passId, (void)stage, (void)code, (void)writePosition;
    }
    virtual void AllocateOffsets(TriggerId passId, int* offset) { (void)passId, (void)offset; }
    virtual void InitData(TriggerId passId, CMonoSoundProcess* process) { (void)passId, (void)process; }
    virtual void OnBlockEnd(int frames) { (void)frames; }
    virtual void OnAsioBlockStart(int frames) { (void)frames; }
    virtual void OnAsioBlockEnd(int frames) { (void)frames; }
};

class IRedrawTimerListener {
public:
    virtual ~IRedrawTimerListener() = default;
    // True: remove me from the registry.
    virtual bool OnRedrawTimer() { return false; }
};

class IMidiInputListener {
public:
    virtual ~IMidiInputListener() = default;
    virtual void OnMidiMessage(MidiMessage* message) { (void)message; }
    virtual void OnDeviceListChanged() {}
    virtual void TakeDevice(int slot) { (void)slot; }
    virtual void ReleaseDevice(int slot) { (void)slot; }
};

class IMidiOutputListener {
public:
    virtual ~IMidiOutputListener() = default;
    virtual void OnDeviceListChanged() {}
    virtual void TakeDevice(int slot) { (void)slot; }
    virtual void ReleaseDevice(int slot) { (void)slot; }
};

// What the engine asks of a voices-to-poly component: its poly section rebuilt fully or in code
// only, and its voices dropped.
class IPolySectionOwner {
public:
    virtual ~IPolySectionOwner() = default;
    virtual void RebuildPolySection(TriggerId passId) { (void)passId; }
    virtual void RecompilePolySection(TriggerId passId) { (void)passId; }
    virtual void ClearVoices() {}
    // The starter is going away: its voices stop at once and it is told nothing more.
    virtual void DropVoicesOf(IVoices* starter) { (void)starter; }
    // After every audio block: voices that have finished sounding go.
    virtual void RetireFinishedVoices() {}
    // The float into the four lanes at the offset of every voice's data area, and of the template
    // area when the offset lies inside it.
    virtual void WritePolyValue(std::int32_t polyOffset, float value) {
        (void)polyOffset;
        (void)value;
    }
};
