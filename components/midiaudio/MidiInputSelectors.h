#pragma once
// What the engine asks of the MIDI input selectors (type 144): taking the PC keyboard, MIDI input
// device 0. The selectors' subsystem installs itself once per process; until one is installed
// there are no selectors to tell and the call does nothing.
// PENDING(MIDI input selectors): the selectors' subsystem installs itself.
class CInst;

class IMidiInputSelectors {
public:
    virtual ~IMidiInputSelectors() = default;
    virtual void TakeDevice0(CInst& selector) = 0;
};

// Not owned; null removes them.
void SetMidiInputSelectors(IMidiInputSelectors* selectors);
IMidiInputSelectors* GetMidiInputSelectors();
