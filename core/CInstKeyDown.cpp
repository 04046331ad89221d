/*
 * Binds the shared key-event body to the engine's key-down list; the destructor leaves the list
 * itself, because a base destructor could no longer reach the Unregister override.
 */
#include "core/CInstKeyDown.h"

#include "core/CSynth.h"
#include "core/SynthMidiSlots.h"

CInstKeyDown::~CInstKeyDown() {
    if (CSynth* synth = GetSynth()) synth->Midi().RemoveKeyDownComponent(this);
}

void CInstKeyDown::Register(CSynth& synth) { synth.Midi().AddKeyDownComponent(this); }
void CInstKeyDown::Unregister(CSynth& synth) { synth.Midi().RemoveKeyDownComponent(this); }
