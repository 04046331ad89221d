#include "core/CInstKeyUp.h"

#include "core/CSynth.h"

CInstKeyUp::~CInstKeyUp() {
    if (CSynth* synth = GetSynth()) synth->RemoveKeyUpComponent(this);
}

void CInstKeyUp::Register(CSynth& synth) { synth.AddKeyUpComponent(this); }
void CInstKeyUp::Unregister(CSynth& synth) { synth.RemoveKeyUpComponent(this); }
