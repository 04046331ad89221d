#include "core/CInstKeyUp.h"

#include "core/CSynth.h"

CInstKeyUp::~CInstKeyUp() {
    if (CSynth* synth = GetSynth()) synth->RemoveKeyUpComponent(this);
}

CString CInstKeyUp::GetCaption() {
    CString text;
    text.LoadString(22640);
    return text;
}

CString CInstKeyUp::GetDescription() {
    CString text;
    text.LoadString(22639);
    return text;
}

void CInstKeyUp::Register(CSynth& synth) { synth.AddKeyUpComponent(this); }
void CInstKeyUp::Unregister(CSynth& synth) { synth.RemoveKeyUpComponent(this); }
