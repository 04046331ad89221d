// The schematic window's keys: the key components, and the PC keyboard playing MIDI slot 0.
#include "core/CInstKeyDown.h"
#include "core/CInstKeyUp.h"
#include "core/CModuleContents.h"
#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "core/IModule.h"
#include "core/ListenerRegistry.h"
#include "core/PcKeyboard.h"
#include "core/ProcessGlobals.h"
#include "core/SynthListeners.h"
#include "core/SynthMidiSlots.h"
#include "platform/MidiMessage.h"

namespace {

// Presses and releases both come through here with 127 as the last data byte. The message is a
// local, so it lasts only for the call.
void SendPcKeyboardNote(IMidiInputListener& listener, int status, int note) {
    MidiMessage message;
    message.InitShort(status, GetPreferences().m_pcKeyboardMidiChannel, note, 127);
    listener.OnMidiMessage(&message);
}

}  // namespace

// The run mode is tested because in the plug-in slot 0 belongs to a device.
bool SynthMidiSlots::IsPcKeyboardMidiActive() const { return !IsPluginRunMode() && m_midiInputSlots[0].listener; }

void SynthMidiSlots::TogglePcKeyboardMidi() {
    if (IsPluginRunMode()) return;
    if (IMidiInputListener* listener = m_midiInputSlots[0].listener) {
        // Switching off asks the holder to release the slot; the entry is not cleared here.
        listener->ReleaseDevice(0);
        return;
    }
    AsModule(*m_synth.GetRootModule()).GetContents().SelectPcKeyboardMidiInput();
}

void SynthMidiSlots::OnKeyDown(UINT virtualKey, UINT repeatCount, UINT flags) {
    // By index: a component's outputs may register or remove key components meanwhile.
    for (std::size_t i = 0; i < m_keyDownComponents.size(); ++i)
        m_keyDownComponents[i]->OnKeyEvent(virtualKey, repeatCount, flags);
    // Key components have been served in any run mode by now; only the notes stop here. A code of
    // 256 or more would index past m_keysDown.
    if (IsPluginRunMode() || virtualKey >= m_keysDown.size()) return;
    // Auto-repeat plays no note.
    if (m_keysDown[virtualKey]) return;
    // Marked even if no note follows, so a listener attached while the key is held does not get a
    // note from auto-repeat.
    m_keysDown[virtualKey] = true;
    IMidiInputListener* listener = m_midiInputSlots[0].listener;
    const int note = PcKeyboardNote(virtualKey);
    if (listener && note >= 0) SendPcKeyboardNote(*listener, 0x90, note);
}

void SynthMidiSlots::OnKeyUp(UINT virtualKey, UINT repeatCount, UINT flags) {
    for (std::size_t i = 0; i < m_keyUpComponents.size(); ++i)
        m_keyUpComponents[i]->OnKeyEvent(virtualKey, repeatCount, flags);
    // A key-up without a recorded press sends no note.
    if (IsPluginRunMode() || virtualKey >= m_keysDown.size() || !m_keysDown[virtualKey]) return;
    IMidiInputListener* listener = m_midiInputSlots[0].listener;
    const int note = PcKeyboardNote(virtualKey);
    if (listener && note >= 0) SendPcKeyboardNote(*listener, 0x80, note);
    // Cleared even without a listener or note, or the key would stay silent from then on.
    m_keysDown[virtualKey] = false;
}

void SynthMidiSlots::AddKeyDownComponent(CInstKeyDown* component) { AddOnce(m_keyDownComponents, component); }
void SynthMidiSlots::RemoveKeyDownComponent(CInstKeyDown* component) { RemoveFirst(m_keyDownComponents, component); }
void SynthMidiSlots::AddKeyUpComponent(CInstKeyUp* component) { AddOnce(m_keyUpComponents, component); }
void SynthMidiSlots::RemoveKeyUpComponent(CInstKeyUp* component) { RemoveFirst(m_keyUpComponents, component); }
