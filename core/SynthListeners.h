#pragma once
// The interfaces through which components and devices register with their engine to be told of
// closing, loading, devices, sample rates, recompiles, audio blocks, window timer ticks and MIDI.
// Each operation's base does nothing or answers false, so a listener overrides only what it uses.
// The engine never owns a listener; every listener unregisters before it goes away.
// The engine-wide listeners remember the engine they were made for (null without one) and register
// with it through Register and Unregister, which do nothing without an engine; registering twice or
// unregistering an absent listener changes nothing (core/ListenerRegistry.h).
#include "core/CInst.h"

class IComponentEngine;
class IVoices;
class MidiMessage;
struct PolySectionContext;

class IAboutToCloseListener {
public:
    explicit IAboutToCloseListener(IComponentEngine* owner = nullptr) : m_owner(owner) {}
    virtual ~IAboutToCloseListener() = default;
    void Register();
    void Unregister();
    virtual void OnAboutToClose() {}
    // While any listener answers true the engine keeps pumping timer messages before it closes.
    virtual bool IsBusy() { return false; }

private:
    IComponentEngine* m_owner;
};

class IAfterLoadListener {
public:
    explicit IAfterLoadListener(IComponentEngine* owner = nullptr) : m_owner(owner) {}
    virtual ~IAfterLoadListener() = default;
    void Register();
    void Unregister();
    virtual void OnAfterLoad() {}

private:
    IComponentEngine* m_owner;
};

class IAudioDeviceListener {
public:
    explicit IAudioDeviceListener(IComponentEngine* owner = nullptr) : m_owner(owner) {}
    virtual ~IAudioDeviceListener() = default;
    void Register();
    void Unregister();
    virtual void OnDeviceListChanged() {}
    virtual void OnAudioStateChanged() {}

private:
    IComponentEngine* m_owner;
};

class ISampleRateListener {
public:
    explicit ISampleRateListener(IComponentEngine* owner = nullptr) : m_owner(owner) {}
    virtual ~ISampleRateListener() = default;
    // Then tells itself once, so that it starts from the current rate.
    void Register();
    void Unregister();
    virtual void OnSampleRateChanged() {}

private:
    IComponentEngine* m_owner;
};

class IPreCompileListener {
public:
    explicit IPreCompileListener(IComponentEngine* owner = nullptr) : m_owner(owner) {}
    virtual ~IPreCompileListener() = default;
    void Register();
    void Unregister();
    virtual void OnPreCompile() {}

private:
    IComponentEngine* m_owner;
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
    explicit IMidiInputListener(IComponentEngine* owner = nullptr) : m_owner(owner) {}
    virtual ~IMidiInputListener() = default;
    void Register();
    void Unregister();
    virtual void OnMidiMessage(MidiMessage* message) { (void)message; }
    virtual void OnDeviceListChanged() {}
    virtual void TakeDevice(int slot) { (void)slot; }
    virtual void ReleaseDevice(int slot) { (void)slot; }

private:
    IComponentEngine* m_owner;
};

class IMidiOutputListener {
public:
    explicit IMidiOutputListener(IComponentEngine* owner = nullptr) : m_owner(owner) {}
    virtual ~IMidiOutputListener() = default;
    void Register();
    void Unregister();
    virtual void OnDeviceListChanged() {}
    virtual void TakeDevice(int slot) { (void)slot; }
    virtual void ReleaseDevice(int slot) { (void)slot; }

private:
    IComponentEngine* m_owner;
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
