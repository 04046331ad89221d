#include "core/CInstKeyDown.h"

#include "core/CSynth.h"

CInstKeyDown::~CInstKeyDown() {
    if (CSynth* synth = GetSynth()) synth->RemoveKeyDownComponent(this);
}

void CInstKeyDown::Register(CSynth& synth) { synth.AddKeyDownComponent(this); }
void CInstKeyDown::Unregister(CSynth& synth) { synth.RemoveKeyDownComponent(this); }
