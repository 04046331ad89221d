// The engine's MIDI device tables, the listeners attached to their slots, MIDI from devices and
// the host, and the host MIDI components.
#include "core/SynthMidiSlots.h"

#include <algorithm>

#include "core/CConnectorBase.h"
#include "core/CModuleContents.h"
#include "core/CSynth.h"
#include "core/ComponentCatalogue.h"
#include "core/ExternalEventScope.h"
#include "core/IModule.h"
#include "core/IVstPlugin.h"
#include "core/ProcessGlobals.h"
#include "core/SynthHostWrapper.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthListeners.h"
#include "platform/MidiDeviceLayer.h"
#include "platform/MidiMessage.h"

namespace {

constexpr int kHostMidiInputType = 6;
constexpr int kHostMidiOutputType = 331;
constexpr WORD kHostMidiX = 1;
constexpr WORD kHostMidiY = 10;

// Outside the plug-in run modes slot 0 is the PC keyboard and devices start at slot 1.
int FirstInputDeviceSlot() { return IsPluginRunMode() ? 0 : 1; }

// Counts slots, not devices, so the keyboard slot is included. With a first device slot of 1, 3
// devices give 4 slots, 150 devices are cut to 100 and give 101, and a negative device count gives
// 1.
int CappedSlotCount(int firstDeviceSlot, int devices) {
    return firstDeviceSlot + std::clamp(devices, 0, SynthMidiSlots::kMidiSlotCount - firstDeviceSlot);
}

// Takes a slot count, and writes to the end of the array so that entries past the count are
// blanked too. With a first slot of 1 and a count of 3, slots 1 and 2 take the names of devices 0
// and 1.
template <typename Slots, typename NameOf>
void FillDeviceSlots(Slots& slots, int firstDeviceSlot, int count, NameOf nameOf) {
    for (int s = firstDeviceSlot; s < SynthMidiSlots::kMidiSlotCount; ++s) {
        auto& slot = slots[static_cast<std::size_t>(s)];
        slot.name = s < count ? nameOf(s - firstDeviceSlot) : CString();
        slot.listener = nullptr;
        // A device with an empty name keeps its slot but cannot be attached, so the numbering of
        // the devices after it does not shift.
        slot.available = !slot.name.IsEmpty();
    }
}

template <typename Slots>
void ListSlotNames(const Slots& slots, int count, std::vector<CString>& names) {
    names.clear();
    for (int s = 0; s < count; ++s) {
        const auto& slot = slots[static_cast<std::size_t>(s)];
        // The placeholder keeps each list index equal to its slot number.
        names.push_back(slot.available ? slot.name : CString("<not available>"));
    }
}

template <typename Slots>
bool SlotIsFree(const Slots& slots, int count, int slot) {
    if (slot < 0 || slot >= count) return false;
    const auto& entry = slots[static_cast<std::size_t>(slot)];
    return !entry.listener && entry.available;
}

// Looks at every slot below the count, since one listener may hold several. The result tells the
// caller whether a notification is due, and this lock is gone by the time it is sent.
template <typename Slots, typename Listener>
bool ClearListenerEverywhere(Slots& slots, int count, Listener* listener) {
    // As SetInputHolder: a device thread reads the input holders under the audio mutex.
    CSingleLock audio(&AudioMutex, true);
    bool cleared = false;
    for (int s = 0; s < count; ++s) {
        auto& entry = slots[static_cast<std::size_t>(s)];
        if (entry.listener != listener) continue;
        entry.listener = nullptr;
        cleared = true;
    }
    return cleared;
}

// A device thread reads an input entry's holder under the audio mutex (SynthMidiSlots::ReceiveMidi).
void SetInputHolder(MidiDeviceSlot<IMidiInputListener>& entry, IMidiInputListener* listener) {
    CSingleLock audio(&AudioMutex, true);
    entry.listener = listener;
}

// Controller 120 on any channel, whatever its value.
bool IsAllSoundOffMessage(const MidiMessage& message) {
    return message.status == 0xB0 && message.data1 == 120 && !message.sysex;
}

}  // namespace

// --- Tables

SynthMidiSlots::SynthMidiSlots(CSynth& synth) : m_synth(synth) {
    FillMidiInputTable();
    FillMidiOutputTable();
}

// Empties every holder and forgets the host input component, without notifying a listener or
// deleting the component.
void SynthMidiSlots::FillMidiInputTable() {
    m_hostMidiInput = nullptr;
    m_hostMidiReceiver = nullptr;
    const int first = FirstInputDeviceSlot();
    if (first == 1) {
        auto& keyboard = m_midiInputSlots[0];
        keyboard.name = "PC Keyboard";
        keyboard.listener = nullptr;
        keyboard.available = true;
    }
    // The count must be set before the fill, which uses it to tell named slots from blank ones.
    m_midiInputCount = CappedSlotCount(first, GetMidiInputDeviceCount());
    FillDeviceSlots(m_midiInputSlots, first, m_midiInputCount, &GetMidiInputDeviceName);
}

// There is no keyboard entry here, so an output slot number is also the device number.
void SynthMidiSlots::FillMidiOutputTable() {
    m_hostMidiOutput = nullptr;
    m_midiOutputCount = CappedSlotCount(0, GetMidiOutputDeviceCount());
    FillDeviceSlots(m_midiOutputSlots, 0, m_midiOutputCount, &GetMidiOutputDeviceName);
}

void SynthMidiSlots::GetMidiInputNames(std::vector<CString>& names) const {
    ListSlotNames(m_midiInputSlots, m_midiInputCount, names);
}

void SynthMidiSlots::GetMidiOutputNames(std::vector<CString>& names) const {
    ListSlotNames(m_midiOutputSlots, m_midiOutputCount, names);
}

bool SynthMidiSlots::IsMidiInputFree(int slot) const { return SlotIsFree(m_midiInputSlots, m_midiInputCount, slot); }
bool SynthMidiSlots::IsMidiOutputFree(int slot) const { return SlotIsFree(m_midiOutputSlots, m_midiOutputCount, slot); }

// --- Attachment

bool SynthMidiSlots::AttachMidiInputListener(int slot, IMidiInputListener* listener) {
    if (!listener || slot < 0 || slot >= m_midiInputCount) return false;
    auto& entry = m_midiInputSlots[static_cast<std::size_t>(slot)];
    if (entry.listener == listener) return true;
    if (entry.listener || !entry.available) return false;
    // Slots are turned into device numbers by taking off the first device slot: outside the
    // plug-in modes slot 3 opens device 2.
    const int first = FirstInputDeviceSlot();
    // The PC keyboard opens no device.
    if (slot >= first && !OpenMidiInput(this, slot - first)) return false;
    // Set only after the device has opened, so a failed open leaves the slot free and nobody is
    // notified.
    SetInputHolder(entry, listener);
    NotifyMidiInputListeners();
    return true;
}

bool SynthMidiSlots::AttachMidiOutputListener(int slot, IMidiOutputListener* listener) {
    if (!listener || slot < 0 || slot >= m_midiOutputCount) return false;
    auto& entry = m_midiOutputSlots[static_cast<std::size_t>(slot)];
    if (entry.listener == listener) return true;
    if (entry.listener || !entry.available) return false;
    if (!OpenMidiOutput(slot)) return false;
    entry.listener = listener;
    NotifyMidiOutputListeners();
    return true;
}

bool SynthMidiSlots::DetachMidiInputListener(int slot, IMidiInputListener* listener) {
    if (!listener || slot < 0 || slot >= m_midiInputCount) return false;
    auto& entry = m_midiInputSlots[static_cast<std::size_t>(slot)];
    // Only the present holder can let go, so a late call from an earlier holder leaves the new one
    // in place.
    if (entry.listener != listener) return false;
    SetInputHolder(entry, nullptr);
    NotifyMidiInputListeners();
    return true;
}

bool SynthMidiSlots::DetachMidiOutputListener(int slot, IMidiOutputListener* listener) {
    if (!listener || slot < 0 || slot >= m_midiOutputCount) return false;
    auto& entry = m_midiOutputSlots[static_cast<std::size_t>(slot)];
    if (entry.listener != listener) return false;
    entry.listener = nullptr;
    NotifyMidiOutputListeners();
    return true;
}

bool SynthMidiSlots::DetachMidiInputListenerAll(IMidiInputListener* listener) {
    // Null has to be stopped first: it would match the free slots and report a release that did
    // not happen. However many slots are cleared, listeners are told once.
    if (!listener || !ClearListenerEverywhere(m_midiInputSlots, m_midiInputCount, listener)) return false;
    NotifyMidiInputListeners();
    return true;
}

bool SynthMidiSlots::DetachMidiOutputListenerAll(IMidiOutputListener* listener) {
    if (!listener || !ClearListenerEverywhere(m_midiOutputSlots, m_midiOutputCount, listener)) return false;
    NotifyMidiOutputListeners();
    return true;
}

void SynthMidiSlots::NotifyMidiInputListeners() {
    m_synth.Listeners().NotifyMidiInputDevicesChanged();
}

void SynthMidiSlots::NotifyMidiOutputListeners() {
    m_synth.Listeners().NotifyMidiOutputDevicesChanged();
}

// Starts at the first device slot, so a holder of the PC keyboard is kept without a device being
// opened.
void SynthMidiSlots::OpenAttachedMidiDevices() {
    const int first = FirstInputDeviceSlot();
    for (int s = first; s < m_midiInputCount; ++s) {
        auto& entry = m_midiInputSlots[static_cast<std::size_t>(s)];
        if (!entry.listener || OpenMidiInput(this, s - first)) continue;
        // Remembered before the call, because ReleaseDevice may detach the listener or lead to
        // another taking the slot. The compare afterwards clears the entry only if this listener
        // still has it.
        IMidiInputListener* listener = entry.listener;
        listener->ReleaseDevice(s);
        // A slot whose device did not open stays free, whatever the listener did.
        if (entry.listener == listener) SetInputHolder(entry, nullptr);
    }
    for (int s = 0; s < m_midiOutputCount; ++s) {
        auto& entry = m_midiOutputSlots[static_cast<std::size_t>(s)];
        if (!entry.listener || OpenMidiOutput(s)) continue;
        IMidiOutputListener* listener = entry.listener;
        listener->ReleaseDevice(s);
        if (entry.listener == listener) entry.listener = nullptr;
    }
}

// --- Sending and receiving

bool SynthMidiSlots::SendMidiOut(int slot, const MidiMessage& message) {
    if (slot < 0 || slot >= m_midiOutputCount) return false;
    return SendMidiOutput(slot, message);
}

void SynthMidiSlots::ReceiveMidi(int device, MidiMessage* message) {
    // A negative device would otherwise land on the PC keyboard's slot.
    if (!message || device < 0 || device >= m_midiInputCount) return;
    const int slot = device + FirstInputDeviceSlot();
    // The first check was made on the device number, so the shifted slot needs its own. With a
    // keyboard and 3 devices the count is 4: device 3 passes the first check, becomes slot 4 and
    // is dropped here.
    if (slot >= m_midiInputCount) return;
    // Declared ahead of the lock, so it spans the whole delivery and ends after the mutex is
    // released.
    ExternalEventScope delivery(true);
    // Done even when the slot has no listener, and the message is still handed on afterwards.
    if (IsAllSoundOffMessage(*message)) m_synth.AllSoundOff();
    // The GUI thread changes the holders under the audio mutex. Held through the hand-on as well,
    // so the holder cannot let go of the entry (and be deleted) while it takes the message; the
    // holders only post it on.
    CSingleLock audio(&AudioMutex, true);
    if (IMidiInputListener* listener = m_midiInputSlots[static_cast<std::size_t>(slot)].listener)
        listener->OnMidiMessage(message);
}

// --- Host MIDI

void SynthMidiSlots::ConnectHostMidiInput(CConnectorBase* pin, const CString& name) {
    CInstCustom* root = m_synth.GetRootModule();
    // The component is made on the first successful call; later calls reuse it, ignore the name
    // and add only a link.
    if (!m_hostMidiInput) {
        std::unique_ptr<CInst> made = GetComponentCatalogue().create(kHostMidiInputType, &m_synth, root, kHostMidiX, kHostMidiY);
        auto* receiver = dynamic_cast<IHostMidiInput*>(made.get());
        // Covers a failed creation as well, since casting null gives null. Both members stay null,
        // so a later call tries again.
        if (!receiver) return;
        made->SetLabel(name);
        // The raw pointers are taken while made still owns the component, because the move below
        // leaves it empty.
        m_hostMidiInput = made.get();
        m_hostMidiReceiver = receiver;
        AsModule(*root).GetContents().AddComponent(std::move(made));
    }
    // The host component is the first end here and the second in ConnectHostMidiOutput. A null pin
    // leaves the component created but unlinked.
    if (pin) AsModule(*root).LinkPins(m_hostMidiInput, pin->GetOwner(), 0, pin->GetIndex());
}

void SynthMidiSlots::ConnectHostMidiOutput(CConnectorBase* pin, const CString& name) {
    CInstCustom* root = m_synth.GetRootModule();
    if (!m_hostMidiOutput) {
        std::unique_ptr<CInst> made = GetComponentCatalogue().create(kHostMidiOutputType, &m_synth, root, kHostMidiX, kHostMidiY);
        if (!made) return;
        made->SetLabel(name);
        m_hostMidiOutput = made.get();
        AsModule(*root).GetContents().AddComponent(std::move(made));
    }
    if (pin) AsModule(*root).LinkPins(pin->GetOwner(), m_hostMidiOutput, pin->GetIndex(), 0);
}

void SynthMidiSlots::ClearVstMidiInput(CInst* component) {
    if (!component || m_hostMidiInput != component) return;
    // Both pointers name the same object and must go together, or ReceiveHostMidi would post to a
    // component that has been given up.
    m_hostMidiInput = nullptr;
    m_hostMidiReceiver = nullptr;
}

void SynthMidiSlots::ClearVstMidiOutput(CInst* component) {
    if (component && m_hostMidiOutput == component) m_hostMidiOutput = nullptr;
}

// Takes no part in the slot tables: the message goes straight to the host input component, and
// without one it has no effect beyond a possible AllSoundOff.
void SynthMidiSlots::ReceiveHostMidi(const MidiMessage& message) {
    ExternalEventScope delivery(false);
    if (IsAllSoundOffMessage(message)) m_synth.AllSoundOff();
    if (m_hostMidiReceiver) m_hostMidiReceiver->PostHostMidi(message);
}

void SynthMidiSlots::SendMidiToHost(const MidiMessage& message) {
    if (IVstPlugin* wrapper = m_synth.HostWrapper().GetPluginWrapper()) wrapper->SendMidi(message);
}
