/*
 * Binds the shared key-event body to the engine's key-up list; the destructor leaves the list
 * itself, because a base destructor could no longer reach the Unregister override.
 */
#include "core/CInstKeyUp.h"

#include "core/CSynth.h"
#include "core/SynthMidiSlots.h"

CInstKeyUp::~CInstKeyUp() {
    if (CSynth* synth = GetSynth()) synth->Midi().RemoveKeyUpComponent(this);
}

void CInstKeyUp::Register(CSynth& synth) { synth.Midi().AddKeyUpComponent(this); }
void CInstKeyUp::Unregister(CSynth& synth) { synth.Midi().RemoveKeyUpComponent(this); }
