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

// A wireless output as the engine walks it after a load and when a whole schematic changes.
class IWirelessOutput {
public:
    virtual void DisconnectAll() = 0;
    virtual int CountServedInputs() const = 0;
    // Connects the inputs its record names.
    virtual void ResolveServedPaths() = 0;
    virtual void RematchWireless() = 0;

protected:
    ~IWirelessOutput() = default;
};

// A preset manager as the engine tells it that a preset's order or editing flag changed.
class IPresetProgramBroadcaster {
public:
    // Sends its program count and current program to its presets again.
    virtual void BroadcastProgramState(bool fromLoad) = 0;
    // The same after a preset's order or editing flag changed: a number outside the program range
    // on the current-program input leaves the current program as it is.
    virtual void RefreshProgramState() = 0;

protected:
    ~IPresetProgramBroadcaster() = default;
};

// The host MIDI input component as the engine hands it the host's MIDI (audio thread).
class IHostMidiInput {
public:
    virtual void PostHostMidi(const MidiMessage& message) = 0;

protected:
    ~IHostMidiInput() = default;
};
