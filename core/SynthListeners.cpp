/*
 * Connects each engine-wide listener to the registry of the engine it was made for. Register and
 * Unregister reach that registry through m_owner, a plain pointer, so the engine must still exist
 * when a listener unregisters.
 */
#include "core/SynthListeners.h"

#include "core/IComponentEngine.h"
#include "core/SynthListenerRegistries.h"

void IAboutToCloseListener::Register() {
    if (m_owner) m_owner->Listeners().AddAboutToCloseListener(this);
}
void IAboutToCloseListener::Unregister() {
    if (m_owner) m_owner->Listeners().RemoveAboutToCloseListener(this);
}

void IAfterLoadListener::Register() {
    if (m_owner) m_owner->Listeners().AddAfterLoadListener(this);
}
void IAfterLoadListener::Unregister() {
    if (m_owner) m_owner->Listeners().RemoveAfterLoadListener(this);
}

void IAudioDeviceListener::Register() {
    if (m_owner) m_owner->Listeners().AddAudioDeviceListener(this);
}
void IAudioDeviceListener::Unregister() {
    if (m_owner) m_owner->Listeners().RemoveAudioDeviceListener(this);
}

// A second call adds no second entry but does call OnSampleRateChanged again.
void ISampleRateListener::Register() {
    if (!m_owner) return;
    m_owner->Listeners().AddSampleRateListener(this);
    // The call is virtual: if Register runs inside a constructor, it reaches only the override of
    // the class being constructed, not one further derived. Whatever that override uses must be
    // set up before Register.
    OnSampleRateChanged();
}
void ISampleRateListener::Unregister() {
    if (m_owner) m_owner->Listeners().RemoveSampleRateListener(this);
}

void IPreCompileListener::Register() {
    if (m_owner) m_owner->Listeners().AddPreCompileListener(this);
}
void IPreCompileListener::Unregister() {
    if (m_owner) m_owner->Listeners().RemovePreCompileListener(this);
}

void IMidiInputListener::Register() {
    if (m_owner) m_owner->Listeners().AddMidiInputListener(this);
}
void IMidiInputListener::Unregister() {
    if (m_owner) m_owner->Listeners().RemoveMidiInputListener(this);
}

void IMidiOutputListener::Register() {
    if (m_owner) m_owner->Listeners().AddMidiOutputListener(this);
}
void IMidiOutputListener::Unregister() {
    if (m_owner) m_owner->Listeners().RemoveMidiOutputListener(this);
}
