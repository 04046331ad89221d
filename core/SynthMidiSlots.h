#pragma once
// The engine's MIDI: the device tables and the listeners holding their slots, MIDI from devices
// and the host, the host MIDI components, and the schematic window's keys (the key components and
// the PC keyboard playing slot 0). The tables are filled once at construction from the devices
// present then. GUI thread, apart from ReceiveMidi (the device layer's thread) and the host MIDI
// calls (the host's audio thread); a device thread reads an input slot's holder under the audio
// mutex, so holders change only under it.
#include <array>
#include <vector>

#include "platform/MidiDeviceLayer.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WindowTypes.h"

class CConnectorBase;
class CInst;
class CInstKeyDown;
class CInstKeyUp;
class CSynth;
class IHostMidiInput;
class IMidiInputListener;
class IMidiOutputListener;
class MidiMessage;

// One entry of the engine's MIDI input or output table.
template <typename Listener>
struct MidiDeviceSlot {
    CString name;
    Listener* listener = nullptr;  // the listener holding the device; not owned
    bool available = false;
};

class SynthMidiSlots : public IMIDIInReceiver {
public:
    static constexpr int kMidiSlotCount = 101;
    using MidiInputSlots = std::array<MidiDeviceSlot<IMidiInputListener>, kMidiSlotCount>;
    using MidiOutputSlots = std::array<MidiDeviceSlot<IMidiOutputListener>, kMidiSlotCount>;

    explicit SynthMidiSlots(CSynth& synth);
    SynthMidiSlots(const SynthMidiSlots&) = delete;
    SynthMidiSlots& operator=(const SynthMidiSlots&) = delete;

    // --- Device tables. Outside the plug-in run modes input slot 0 is the PC keyboard and slot s
    // is device s - 1.
    void FillMidiInputTable();
    void FillMidiOutputTable();
    int GetMidiInputCount() const { return m_midiInputCount; }
    int GetMidiOutputCount() const { return m_midiOutputCount; }
    // One entry per slot below the count; a slot without a device name lists as "<not available>".
    void GetMidiInputNames(std::vector<CString>& names) const;
    void GetMidiOutputNames(std::vector<CString>& names) const;
    bool IsMidiInputFree(int slot) const;
    bool IsMidiOutputFree(int slot) const;
    const MidiInputSlots& GetMidiInputSlots() const { return m_midiInputSlots; }
    const MidiOutputSlots& GetMidiOutputSlots() const { return m_midiOutputSlots; }
    // True also when the listener holds the slot already (then nobody is notified again).
    bool AttachMidiInputListener(int slot, IMidiInputListener* listener);
    bool AttachMidiOutputListener(int slot, IMidiOutputListener* listener);
    // The device stays open.
    bool DetachMidiInputListener(int slot, IMidiInputListener* listener);
    bool DetachMidiOutputListener(int slot, IMidiOutputListener* listener);
    bool DetachMidiInputListenerAll(IMidiInputListener* listener);
    bool DetachMidiOutputListenerAll(IMidiOutputListener* listener);
    void NotifyMidiInputListeners();
    void NotifyMidiOutputListeners();
    // Plug-in start: a listener whose device does not open is told to release its slot.
    void OpenAttachedMidiDevices();
    bool SendMidiOut(int slot, const MidiMessage& message);
    // On the device layer's thread; a device beyond the table is ignored.
    void ReceiveMidi(int device, MidiMessage* message) override;

    // --- PC keyboard and key components: the schematic window's keys
    bool IsPcKeyboardMidiActive() const;
    void TogglePcKeyboardMidi();
    void OnKeyDown(UINT virtualKey, UINT repeatCount, UINT flags);
    void OnKeyUp(UINT virtualKey, UINT repeatCount, UINT flags);
    void AddKeyDownComponent(CInstKeyDown* component);
    void RemoveKeyDownComponent(CInstKeyDown* component);
    void AddKeyUpComponent(CInstKeyUp* component);
    void RemoveKeyUpComponent(CInstKeyUp* component);
    const std::vector<CInstKeyDown*>& GetKeyDownComponents() const { return m_keyDownComponents; }
    const std::vector<CInstKeyUp*>& GetKeyUpComponents() const { return m_keyUpComponents; }

    // --- Host MIDI (plug-in): the pin is a MIDI connector of the top module
    void ConnectHostMidiInput(CConnectorBase* pin, const CString& name);
    void ConnectHostMidiOutput(CConnectorBase* pin, const CString& name);
    bool HasVstMidiInput() const { return m_hostMidiInput != nullptr; }
    bool HasVstMidiOutput() const { return m_hostMidiOutput != nullptr; }
    CInst* GetVstMidiInput() const { return m_hostMidiInput; }  // a CInstMidiVstInput
    CInst* GetVstMidiOutput() const { return m_hostMidiOutput; }
    // Forget the component only when it is the one held.
    void ClearVstMidiInput(CInst* component);
    void ClearVstMidiOutput(CInst* component);
    // On the host's audio thread.
    void ReceiveHostMidi(const MidiMessage& message);
    void SendMidiToHost(const MidiMessage& message);

private:
    CSynth& m_synth;
    MidiInputSlots m_midiInputSlots;
    MidiOutputSlots m_midiOutputSlots;
    int m_midiInputCount = 0;
    int m_midiOutputCount = 0;
    CInst* m_hostMidiInput = nullptr;
    IHostMidiInput* m_hostMidiReceiver = nullptr;  // the same component
    CInst* m_hostMidiOutput = nullptr;  // a CInstMidiVstOutput
    std::vector<CInstKeyDown*> m_keyDownComponents;
    std::vector<CInstKeyUp*> m_keyUpComponents;
    // By virtual-key code: a key held down plays no further note until it is released.
    std::array<bool, 256> m_keysDown{};
};
