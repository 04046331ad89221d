#include "components/io/devices/CInstIOComponentTickerBase.h"

CInstIOComponentTickerBase::CInstIOComponentTickerBase(std::int16_t typeId, CSynth* synth, CInstCustom* parent,
                                                       WORD x, WORD y)
    : CInstTicker10(typeId, synth, parent, x, y) {}

// The subscription stays: unlike a plain ticker, a deleted or stopped device component is ticked
// on, its tick quiet while its device is closed.
void CInstIOComponentTickerBase::DetachLinks() {
    CInst::DetachLinks();
    Stop();
    UnregisterFromModule();
}

void CInstIOComponentTickerBase::ReattachLinks() {
    CInst::ReattachLinks();
    Start();
    RegisterWithModule();
}

void CInstIOComponentTickerBase::Stop() {}

void CInstIOComponentTickerBase::Start() {}

bool CInstIOComponentTickerBase::IsIOComponent() { return true; }
