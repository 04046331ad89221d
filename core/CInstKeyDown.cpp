#include "core/CInstKeyDown.h"

#include "core/CSynth.h"

CInstKeyDown::~CInstKeyDown() {
    if (CSynth* synth = GetSynth()) synth->RemoveKeyDownComponent(this);
}

CString CInstKeyDown::GetCaption() {
    CString text;
    text.LoadString(22633);
    return text;
}

CString CInstKeyDown::GetDescription() {
    CString text;
    text.LoadString(22632);
    return text;
}

void CInstKeyDown::Register(CSynth& synth) { synth.AddKeyDownComponent(this); }
void CInstKeyDown::Unregister(CSynth& synth) { synth.RemoveKeyDownComponent(this); }
